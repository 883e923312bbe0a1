// CFError: a domain, a code and a description for the user.
#pragma once

#include "CFObject.h"

#include <string>

struct __CFError final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeError;

    __CFError(CFStringRef domain, CFIndex code, std::string description)
        : Object(kTypeID), mDomain(domain), mCode(code), mDescription(std::move(description)) {}

    // Stores a new error through out when out is not null.
    static void Report(CFErrorRef* out, CFStringRef domain, CFIndex code, std::string description);

    CFStringRef Domain() const noexcept { return mDomain; } // a constant string
    CFIndex Code() const noexcept { return mCode; }
    const std::string& Description() const noexcept { return mDescription; }
    std::string Describe() const override;

private:
    CFStringRef mDomain;
    CFIndex mCode;
    std::string mDescription;
};
