// Passing Foundation objects where Core Foundation ones are expected and back, for
// strings, numbers and URLs (the Foundation object wraps the Core Foundation one, so
// no text or value is copied), and property lists (converted).
//
// Ownership follows the name:
// - NSBridgeToCF answers the backing object under the Get rule: valid while the
//   Foundation object lives; the caller does not release it.
// - NSBridgeToNS answers an autoreleased Foundation object that holds its own
//   reference; the caller keeps owning what it passed.
// - CFBridgingRetain answers a +1 reference that the caller releases with CFRelease.
// - CFBridgingRelease takes over the caller's +1 reference (a Create/Copy result) and
//   answers an autoreleased Foundation object.
#pragma once

#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>

#include <CoreFoundation/CoreFoundation.h>

inline CFStringRef NSBridgeToCF(NSString* string) noexcept { return string ? string->cfString() : nullptr; }
inline CFURLRef NSBridgeToCF(NSURL* url) noexcept { return url ? url->cfURL() : nullptr; }
// A CFNumberRef, or a CFBooleanRef for a boolean.
inline CFTypeRef NSBridgeToCF(NSNumber* number) noexcept { return number ? number->cfValue() : nullptr; }

NSString* NSBridgeToNS(CFStringRef string);   // nil for null
NSURL* NSBridgeToNS(CFURLRef url);            // nil for null
NSNumber* NSBridgeToNS(CFNumberRef number);   // nil for null
NSNumber* NSBridgeToNS(CFBooleanRef boolean); // nil for null

CFStringRef CFBridgingRetain(NSString* string);
CFURLRef CFBridgingRetain(NSURL* url);
CFTypeRef CFBridgingRetain(NSNumber* number);

NSString* CFBridgingRelease(CFStringRef adopted);
NSURL* CFBridgingRelease(CFURLRef adopted);
NSNumber* CFBridgingRelease(CFNumberRef adopted);

// A new Core Foundation property list (Create rule) from strings, numbers, arrays
// and dictionaries with string keys; null when the object holds anything else.
CFPropertyListRef NSCreatePropertyListFromObject(id object);
// An autoreleased Foundation object from a property list (strings, numbers,
// booleans, arrays, dictionaries); nil for null or data (which has no Foundation
// counterpart here).
id NSObjectFromPropertyList(CFPropertyListRef plist);
