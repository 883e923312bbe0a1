/*
 * Converts values between CoreFoundation and Foundation, singly or as whole property-list trees.
 * The single-value bridges differ in who owns the result: NSBridgeToNS returns autoreleased
 * objects, CFBridgingRetain hands the caller a reference to release, and CFBridgingRelease uses up
 * the reference it is given. The tree converters recurse through arrays and dictionaries and are
 * all or nothing: one element that cannot be converted makes the whole result null.
 */
#include <Foundation/NSBridge.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSDictionary.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSMutableDictionary.h>

#include <CoreFoundation/CFRef.h>

#include <vector>

NSString* NSBridgeToNS(CFStringRef string)
{
    // The reference from alloc passes to the autorelease pool, so a caller that keeps the result
    // beyond the pool must retain it.
    return string ? NSAutorelease(NSString::alloc()->initWithCFString(string)) : nil;
}

NSURL* NSBridgeToNS(CFURLRef url) { return url ? NSAutorelease(NSURL::alloc()->initWithCFURL(url)) : nil; }

NSNumber* NSBridgeToNS(CFNumberRef number)
{
    return number ? NSAutorelease(NSNumber::alloc()->initWithCFValue(number)) : nil;
}

NSNumber* NSBridgeToNS(CFBooleanRef boolean)
{
    return boolean ? NSAutorelease(NSNumber::alloc()->initWithCFValue(boolean)) : nil;
}

CFStringRef CFBridgingRetain(NSString* string)
{
    CFStringRef cf = NSBridgeToCF(string);
    // The extra reference belongs to the caller, who balances it with CFRelease or
    // CFBridgingRelease.
    return cf ? static_cast<CFStringRef>(CFRetain(cf)) : nullptr;
}

CFURLRef CFBridgingRetain(NSURL* url)
{
    CFURLRef cf = NSBridgeToCF(url);
    return cf ? static_cast<CFURLRef>(CFRetain(cf)) : nullptr;
}

CFTypeRef CFBridgingRetain(NSNumber* number)
{
    CFTypeRef cf = NSBridgeToCF(number);
    return cf ? CFRetain(cf) : nullptr;
}

NSString* CFBridgingRelease(CFStringRef adopted)
{
    // The conversion runs before the release below, which may free the string it reads from.
    NSString* made = NSBridgeToNS(adopted);
    if (adopted) CFRelease(adopted);
    return made;
}

NSURL* CFBridgingRelease(CFURLRef adopted)
{
    NSURL* made = NSBridgeToNS(adopted);
    if (adopted) CFRelease(adopted);
    return made;
}

NSNumber* CFBridgingRelease(CFNumberRef adopted)
{
    NSNumber* made = NSBridgeToNS(adopted);
    if (adopted) CFRelease(adopted);
    return made;
}

namespace {

// The root is depth 0, so 257 nested levels are accepted and one more fails the whole conversion.
// The limit also stops the recursion on a container that holds itself.
constexpr int kMaxDepth = 256;

// A non-null result carries one reference that the caller must release, whichever branch made it.
CFPropertyListRef CreateFrom(id object, int depth)
{
    if (!object || depth > kMaxDepth) return nullptr;
    if (auto* string = dynamic_cast<NSString*>(object))
        return CFStringCreateCopy(kCFAllocatorDefault, string->cfString());
    // Retaining the wrapped value gives the caller the same ownership as the string copy above.
    if (auto* number = dynamic_cast<NSNumber*>(object)) return CFRetain(number->cfValue());
    if (auto* array = dynamic_cast<NSArray*>(object)) {
        CFMutableArrayRef made = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        for (id element : *array) {
            // The holder drops this reference at the end of each pass; the array keeps its own
            // through its callbacks.
            CFRef<CFPropertyListRef> value(CreateFrom(element, depth + 1));
            if (!value) {
                CFRelease(made);
                return nullptr;
            }
            CFArrayAppendValue(made, value.get());
        }
        return made;
    }
    if (auto* dictionary = dynamic_cast<NSDictionary*>(object)) {
        CFMutableDictionaryRef made = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
        for (const auto& [key, element] : *dictionary) {
            // Only string keys are accepted. Any other key leaves value null, which fails the
            // conversion below and also guarantees that stringKey is set once that check has
            // passed.
            auto* stringKey = dynamic_cast<NSString*>(key);
            CFRef<CFPropertyListRef> value(stringKey ? CreateFrom(element, depth + 1) : nullptr);
            if (!value) {
                CFRelease(made);
                return nullptr;
            }
            CFDictionarySetValue(made, stringKey->cfString(), value.get());
        }
        return made;
    }
    return nullptr;
}

id ObjectFrom(CFPropertyListRef plist, int depth)
{
    // Types not tested for below, such as CFData and CFDate, end as nil too, so a single date
    // inside a dictionary makes the whole dictionary nil.
    if (!plist || depth > kMaxDepth) return nil;
    CFTypeID type = CFGetTypeID(plist);
    if (type == CFStringGetTypeID()) return NSBridgeToNS(static_cast<CFStringRef>(plist));
    if (type == CFNumberGetTypeID()) return NSBridgeToNS(static_cast<CFNumberRef>(plist));
    if (type == CFBooleanGetTypeID()) return NSBridgeToNS(static_cast<CFBooleanRef>(plist));
    if (type == CFArrayGetTypeID()) {
        auto array = static_cast<CFArrayRef>(plist);
        NSMutableArray* made = NSMutableArray::array();
        for (CFIndex i = 0, n = CFArrayGetCount(array); i < n; ++i) {
            id element = ObjectFrom(CFArrayGetValueAtIndex(array, i), depth + 1);
            if (!element) return nil;
            made->addObject(element);
        }
        return made;
    }
    if (type == CFDictionaryGetTypeID()) {
        auto dictionary = static_cast<CFDictionaryRef>(plist);
        CFIndex n = CFDictionaryGetCount(dictionary);
        std::vector<const void*> keys(static_cast<std::size_t>(n)), values(static_cast<std::size_t>(n));
        // The keys and values are borrowed from the dictionary, so none of them is released here.
        CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
        NSMutableDictionary* made = NSMutableDictionary::dictionary();
        for (CFIndex i = 0; i < n; ++i) {
            id key = ObjectFrom(keys[static_cast<std::size_t>(i)], depth + 1);
            id value = ObjectFrom(values[static_cast<std::size_t>(i)], depth + 1);
            if (!key || !value) return nil;
            made->setObject(value, key);
        }
        return made;
    }
    return nil;
}

} // namespace

CFPropertyListRef NSCreatePropertyListFromObject(id object) { return CreateFrom(object, 0); }

id NSObjectFromPropertyList(CFPropertyListRef plist) { return ObjectFrom(plist, 0); }
