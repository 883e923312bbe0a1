// Temporary: entry points still to be written, answering null/false so that users link.
#include <CoreFoundation/CoreFoundation.h>

#include "CFString.h"

// The text of these keys is the Info.plist entry name itself, not the name of the constant.
const CFStringRef kCFBundleIdentifierKey = CFSTR("CFBundleIdentifier");
const CFStringRef kCFBundleExecutableKey = CFSTR("CFBundleExecutable");
const CFStringRef kCFBundleNameKey = CFSTR("CFBundleName");
const CFStringRef kCFBundleVersionKey = CFSTR("CFBundleVersion");
// Answers with the ID set aside for bundles in the shared TypeID list, so it stays distinct from
// the other types.
CFTypeID CFBundleGetTypeID() { return CFInternal::kTypeBundle; }
// Null means that the caller received no reference and has nothing to release.
CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef) { return nullptr; }
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef) { return nullptr; }
CFBundleRef CFBundleCopyBundleContainingAddress(const void*) { return nullptr; }
CFStringRef CFBundleGetIdentifier(CFBundleRef) { return nullptr; }
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef) { return nullptr; }
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef, CFStringRef) { return nullptr; }
CFURLRef CFBundleCopyBundleURL(CFBundleRef) { return nullptr; }
CFURLRef CFBundleCopyExecutableURL(CFBundleRef) { return nullptr; }
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef) { return nullptr; }
CFURLRef CFBundleCopyResourceURL(CFBundleRef, CFStringRef, CFStringRef, CFStringRef) { return nullptr; }
Boolean CFBundleLoadExecutable(CFBundleRef) { return false; }
// Agrees with the load call above: a load that reports failure leaves the bundle not loaded.
Boolean CFBundleIsExecutableLoaded(CFBundleRef) { return false; }
void* CFBundleGetFunctionPointerForName(CFBundleRef, CFStringRef) { return nullptr; }
void* CFBundleGetDataPointerForName(CFBundleRef, CFStringRef) { return nullptr; }

const CFStringRef kCFPreferencesCurrentApplication = CFSTR("kCFPreferencesCurrentApplication");
CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef, CFStringRef) { return nullptr; }
// The value is neither retained nor stored, so it stays entirely the caller's.
void CFPreferencesSetAppValue(CFStringRef, CFPropertyListRef, CFStringRef) {}
// False tells the caller that nothing was saved.
Boolean CFPreferencesAppSynchronize(CFStringRef) { return false; }

