// CFNumber holds a signed 64-bit integer or a real (stored as created: Float32 or
// Float64); CFBoolean is one of two process-wide objects.
#pragma once

#include "CFObject.h"

struct __CFNumber final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeNumber;

    explicit __CFNumber(SInt64 value)
        : Object(kTypeID), mType(kCFNumberSInt64Type), mInteger(value) {}
    __CFNumber(double value, CFNumberType type) : Object(kTypeID), mType(type), mReal(value) {}

    bool IsFloat() const noexcept { return mType != kCFNumberSInt64Type; }
    CFNumberType StoredType() const noexcept { return mType; }
    SInt64 Integer() const noexcept { return mInteger; }
    double Real() const noexcept { return mReal; } // a Float32 number's value, widened exactly
    double AsDouble() const noexcept { return IsFloat() ? mReal : static_cast<double>(mInteger); }

    // Exact comparison across integers and reals; NaN sorts below every number and
    // equals itself.
    CFComparisonResult Compare(const __CFNumber& other) const noexcept;

    bool Equal(const Object& other) const override;
    CFHashCode Hash() const override;
    std::string Describe() const override;

private:
    CFNumberType mType;
    SInt64 mInteger = 0;
    double mReal = 0;
};

struct __CFBoolean final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeBoolean;
    constexpr explicit __CFBoolean(bool value) : Object(kTypeID, ImmortalTag{}), mValue(value) {}
    bool Value() const noexcept { return mValue; }
    CFHashCode Hash() const override { return mValue ? 1 : 0; }
    std::string Describe() const override { return mValue ? "true" : "false"; }

private:
    bool mValue;
};

namespace CFInternal {
// Shortest text that reads back as the same double ("0.1", "-0", "1e+300").
std::string ShortestReal(double value);
} // namespace CFInternal
