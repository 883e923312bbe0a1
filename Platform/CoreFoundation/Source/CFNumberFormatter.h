// The generic locale and the decimal number formatter: a point as decimal separator,
// a comma grouping thousands, rounding half-even on the exact binary value.
#pragma once

#include "CFObject.h"

#include <mutex>
#include <string>

struct __CFLocale final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeLocale;
    constexpr __CFLocale() : Object(kTypeID, ImmortalTag{}) {}
    std::string Describe() const override { return "<CFLocale generic>"; }
};

struct __CFNumberFormatter final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeNumberFormatter;

    explicit __CFNumberFormatter(CFNumberFormatterStyle style);

    void SetProperty(CFStringRef key, CFTypeRef value);
    CFTypeRef CopyProperty(CFStringRef key) const;
    std::string FormatReal(double value) const;
    std::string FormatInteger(SInt64 value) const;

private:
    struct Settings {
        CFIndex maxFractionDigits;
        CFIndex minFractionDigits;
        CFIndex minIntegerDigits;
        bool grouping;
    };
    Settings Current() const;
    static std::string Finish(std::string integerDigits, std::string fractionDigits, bool negative,
                              const Settings& settings);

    mutable std::mutex mMutex; // settings may be read while another thread sets them
    Settings mSettings;
};
