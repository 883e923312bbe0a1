/*
 * Builds error objects for functions that report failure through an optional out pointer, and lets
 * callers read them back. The readers give 0 or null when the reference is not an error.
 */
#include "CFError.h"

#include "CFString.h"

using namespace CFInternal;

const CFStringRef kCFErrorDomainCocoa = CFSTR("NSCocoaErrorDomain");
const CFStringRef kCFErrorDomainPOSIX = CFSTR("NSPOSIXErrorDomain");

// The caller owns the stored error. With a null out no object is made.
void __CFError::Report(CFErrorRef* out, CFStringRef domain, CFIndex code, std::string description) {
    if (out)
        *out = new __CFError(domain, code, std::move(description));
}

std::string __CFError::Describe() const {
    return "Error Domain=" + StringText(mDomain) + " Code=" + std::to_string(mCode) + " \"" +
           mDescription + "\"";
}

CFTypeID CFErrorGetTypeID() {
    return kTypeError;
}

CFIndex CFErrorGetCode(CFErrorRef err) {
    const __CFError* e = As<__CFError>(err);
    return e ? e->Code() : 0;
}

CFStringRef CFErrorGetDomain(CFErrorRef err) {
    const __CFError* e = As<__CFError>(err);
    return e ? e->Domain() : nullptr;
}

// Makes a new string on each call, which the caller must release, whereas CFErrorGetDomain hands
// out the error's own pointer.
CFStringRef CFErrorCopyDescription(CFErrorRef err) {
    const __CFError* e = As<__CFError>(err);
    return e ? __CFString::Create(e->Description()) : nullptr;
}
