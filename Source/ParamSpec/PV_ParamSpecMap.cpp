/*
 * Holds a table of parameters as parallel columns and turns their values into display text.
 * AddSpec appends one row to every column, so a row's index is its place in the order of calls;
 * lookups check the index and throw when it is past the end. Conversions go to the row's
 * PV_ParamSpec. The display methods convert first, then CreateDisplayString picks scale, digits
 * and suffix from the unit code and hands the caller a new string.
 */
#include "PV_ParamSpecMap.h"

#include <CoreFoundation/CFRef.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// The index is unsigned, so a negative number passed by a caller arrives as a huge one and is
// caught by the same test.
template <typename Column> void CheckIndex(const Column& column, UInt32 index, const char* what)
{
    if (index >= column.size())
        throw std::out_of_range(std::string("PV_ParamSpecMap::") + what + ": index " +
                                std::to_string(index) + " past the table's " +
                                std::to_string(column.size()) + " rows");
}

// What one display string shows: a number with at most maxFractionDigits, then a suffix.
struct DisplayValue {
    // The suffix is borrowed from the map's constant strings and is not released here.
    float value = 0.0f;
    SInt32 maxFractionDigits = 0;
    CFStringRef suffix = nullptr;
    bool plusSign = false;
};

// Decibel displays show two fraction digits within 10 dB of unity, one beyond.
SInt32 DecibelDigits(float dB) { return (dB >= -10.0f && dB <= 10.0f) ? 2 : 1; }

// The sustain-level display: 1.5e-5 times 66666.67 to the value spans the same
// 96.5 dB as the sustain rows' law-1 curve of -3, with 1 at 0 dB.
constexpr float kSustainFloor = 1.5e-5f;
constexpr float kSustainSpan = 66666.67f;

} // namespace

// Adds no rows: a virtual call made here would reach the empty AddParameters below, not the
// derived one. The derived table therefore calls AddParameters in its own constructor.
PV_ParamSpecMap::PV_ParamSpecMap()
    : mMsString(CFSTR("ms")),
      mSecString(CFSTR("sec")),
      mHzString(CFSTR("Hz")),
      mKHzString(CFSTR("kHz")),
      mDbString(CFSTR("db")),
      mPercentString(CFSTR("%")),
      mXString(CFSTR("x")),
      mPlusString(CFSTR("+")),
      mEmptyString(CFSTR(""))
{
}

PV_ParamSpecMap::~PV_ParamSpecMap() = default;

void PV_ParamSpecMap::AddParameters() {}

// The columns and count must grow together, since one index serves them all. Running AddParameters
// twice would append the whole table again.
void PV_ParamSpecMap::AddSpec(float min, float max, float preset, float curve, bool automate, bool realtime,
                              SInt32 mapping, UInt32 unit, SInt8 destination, const char* name)
{
    PV_ParamSpec spec;
    // Redefine also derives the coefficients, so the spec is ready to map before it is copied into
    // the table.
    spec.Redefine(min, max, preset, curve, mapping, name);
    mSpecs.push_back(spec);
    mRealTime.push_back(realtime);
    mDestination.push_back(destination);
    mAutomate.push_back(automate);
    mUnit.push_back(unit);
    count += 1;
}

const PV_ParamSpec& PV_ParamSpecMap::Spec(UInt32 index) const
{
    CheckIndex(mSpecs, index, "spec");
    return mSpecs[index];
}

float PV_ParamSpecMap::Min(UInt32 index) const { return Spec(index).Min(); }
float PV_ParamSpecMap::Max(UInt32 index) const { return Spec(index).Max(); }
float PV_ParamSpecMap::Preset(UInt32 index) const { return Spec(index).Preset(); }
float PV_ParamSpecMap::Curve(UInt32 index) const { return Spec(index).Curve(); }
// Gives the law in effect, which can differ from the one passed to AddSpec: a row added as law 1
// with curve 0 reports 0, linear.
SInt32 PV_ParamSpecMap::Mapping(UInt32 index) const { return Spec(index).Mapping(); }
const char* PV_ParamSpecMap::Name(UInt32 index) const { return Spec(index).Name(); }

bool PV_ParamSpecMap::Automate(UInt32 index) const
{
    CheckIndex(mAutomate, index, "Automate");
    return mAutomate[index];
}

bool PV_ParamSpecMap::RealTime(UInt32 index) const
{
    CheckIndex(mRealTime, index, "RealTime");
    return mRealTime[index];
}

UInt32 PV_ParamSpecMap::Unit(UInt32 index) const
{
    CheckIndex(mUnit, index, "Unit");
    return mUnit[index];
}

SInt8 PV_ParamSpecMap::Destination(UInt32 index) const
{
    CheckIndex(mDestination, index, "Destination");
    return mDestination[index];
}

float PV_ParamSpecMap::Map(UInt32 index, float linear) const { return Spec(index).Map(linear); }

float PV_ParamSpecMap::Map(UInt32 index, float linear, float* out) const
{
    return Spec(index).Map(linear, out);
}

float PV_ParamSpecMap::UnMap(UInt32 index, float mapped) const { return Spec(index).UnMap(mapped); }

float PV_ParamSpecMap::UnMap(UInt32 index, float mapped, float* out) const
{
    return Spec(index).UnMap(mapped, out);
}

// Returns the mapped value even when no string is wanted or formatting fails. A bad index throws
// before outString is written.
float PV_ParamSpecMap::MapLinearValueCreatingDisplayString(UInt32 index, float linear,
                                                           CFStringRef* outString) const
{
    const PV_ParamSpec& spec = Spec(index);
    const UInt32 unit = Unit(index);
    const float mapped = spec.Map(linear);
    // Both position and value are passed on, because some units show one and some the other; the
    // range serves the percent units 13 and 14.
    CreateDisplayString(outString, spec.Min(), spec.Max(), linear, mapped, unit);
    return mapped;
}

float PV_ParamSpecMap::UnMapValueCreatingDisplayString(UInt32 index, float mapped,
                                                       CFStringRef* outString) const
{
    const PV_ParamSpec& spec = Spec(index);
    const UInt32 unit = Unit(index);
    const float linear = spec.UnMap(mapped);
    // The value is shown as given, not mapped again from the position, so text does not pick up
    // rounding from the round trip.
    CreateDisplayString(outString, spec.Min(), spec.Max(), linear, mapped, unit);
    return linear;
}

void PV_ParamSpecMap::CreateDisplayString(CFStringRef* outString, float linear, float mapped,
                                          UInt32 unit) const
{
    // Assumes the range 0 to 1. Unit 14 has no span above 1 then and shows 0, so a row with that
    // unit needs the overload that takes its real range.
    CreateDisplayString(outString, 0.0f, 1.0f, linear, mapped, unit);
}

// The caller owns the string and must release it. It stays null if a formatting object cannot be
// created, so test it before use.
void PV_ParamSpecMap::CreateDisplayString(CFStringRef* outString, float min, float max, float linear,
                                          float mapped, UInt32 unit) const
{
    if (!outString) return;
    *outString = nullptr;

    DisplayValue shown;
    shown.value = mapped;
    switch (unit) {
    case 0:
        shown.maxFractionDigits = 2;
        break;
    case 2:
        shown.maxFractionDigits = mapped < 10.0f ? 2 : 1;
        shown.suffix = mXString;
        break;
    case 5:
        shown.value = mapped * 100.0f;
        shown.suffix = mPercentString;
        break;
    case 6:
        // The value is in seconds: 0.005 shows as 5 ms, 0.25 as 250 ms, 2.5 as 2.5 sec.
        if (static_cast<double>(mapped) < 0.01) {
            shown = {mapped * 1000.0f, 2, mMsString};
        } else if (mapped < 1.0f) {
            shown = {mapped * 1000.0f, 0, mMsString};
        } else if (mapped < 10.0f) {
            shown = {mapped, 2, mSecString};
        } else {
            shown = {mapped, 1, mSecString};
        }
        break;
    case 7:
        if (mapped < 20.0f) {
            shown = {mapped, 2, mHzString};
        } else if (mapped < 1000.0f) {
            shown = {mapped, 1, mHzString};
        } else if (mapped < 10000.0f) {
            shown = {mapped * 0.001f, 2, mKHzString};
        } else {
            shown = {mapped * 0.001f, 1, mKHzString};
        }
        break;
    case 8:
    case 11:
        // The value is a linear gain: 1 shows 0 and 0.1 shows -20. A gain of 0 gives minus
        // infinity, which takes the branch without fraction digits.
        shown.value = 20.0f * std::log10(mapped);
        shown.maxFractionDigits = shown.value < -99.0f ? 0 : DecibelDigits(shown.value);
        shown.suffix = mDbString;
        break;
    case 9: {
        // Mapped 1 comes out at about 0 dB, 0.5 at about -48.2 and 0 at about -96.5.
        const float level = static_cast<float>(
            static_cast<double>(kSustainFloor) *
            std::pow(static_cast<double>(kSustainSpan), static_cast<double>(mapped)));
        shown.value = 20.0f * std::log10(level);
        shown.maxFractionDigits = DecibelDigits(shown.value);
        shown.suffix = mDbString;
        break;
    }
    case 10:
        // The value is already in decibels, so no logarithm is taken.
        shown.maxFractionDigits = DecibelDigits(mapped);
        shown.suffix = mDbString;
        break;
    case 12:
    case 15:
        // Shows the control position, not the value: range 1 to 100 with curve 1 maps position 0.5
        // to about 38.4, yet the text says 50%.
        shown.value = linear * 100.0f;
        shown.suffix = mPercentString;
        break;
    case 13: {
        // Percent of the range: a bipolar range shows -100% to +100%, a unipolar one from 0.
        const float range = max - min;
        shown.value = 0.0f;
        if (range != 0.0f) {
            // With range -12 to 12, a value of 6 is 25% of the full width and is doubled to 50%.
            // With 0 to 4, a value of 1 stays at 25%.
            shown.value = mapped / range * 100.0f;
            if (max == std::fabs(min)) shown.value *= 2.0f;
        }
        shown.suffix = mPercentString;
        break;
    }
    case 14: {
        // Percent of the way to the largest factor of a bipolar ratio, up positive and down negative.
        const float span = max - 1.0f;
        shown.value = 0.0f;
        if (span != 0.0f) {
            // With a maximum of 4, a factor of 4 gives 3 / 3, or +100%, and 0.25 gives -3 / 3, or
            // -100%; a factor of 1 shows 0.
            const float toward = mapped < 1.0f ? 1.0f - 1.0f / mapped : mapped - 1.0f;
            shown.value = toward / span * 100.0f;
        }
        shown.suffix = mPercentString;
        shown.plusSign = true;
        break;
    }
    case 16:
        // The centre is 0: position 0.75 shows +50% and 0.25 shows -50%.
        shown.value = (linear - 0.5f) * 200.0f;
        shown.suffix = mPercentString;
        shown.plusSign = true;
        break;
    default: // 1, 3, 4 and every code above 16: a whole number
        break;
    }

    // The formatter and the pieces belong to this call alone.
    CFRef<CFNumberFormatterRef> formatter(
        CFNumberFormatterCreate(kCFAllocatorDefault, nullptr, kCFNumberFormatterDecimalStyle));
    // The type code must match the field behind the pointer, here SInt32; the value below is
    // likewise passed as Float32.
    CFRef<CFNumberRef> digits(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &shown.maxFractionDigits));
    if (!formatter || !digits) return;
    CFNumberFormatterSetProperty(formatter.get(), kCFNumberFormatterMaxFractionDigits, digits.get());
    CFRef<CFStringRef> number(CFNumberFormatterCreateStringWithValue(kCFAllocatorDefault, formatter.get(),
                                                                     kCFNumberFloat32Type, &shown.value));
    // Three places cover the longest text: plus sign, number and suffix.
    CFRef<CFMutableArrayRef> pieces(CFArrayCreateMutable(kCFAllocatorDefault, 3, &kCFTypeArrayCallBacks));
    if (!number || !pieces) return;
    // Negative numbers get their minus from the formatter, and 0 gets no sign.
    if (shown.plusSign && shown.value > 0.0f) CFArrayAppendValue(pieces.get(), mPlusString);
    CFArrayAppendValue(pieces.get(), number.get());
    if (shown.suffix) CFArrayAppendValue(pieces.get(), shown.suffix);
    *outString = CFStringCreateByCombiningStrings(kCFAllocatorDefault, pieces.get(), mEmptyString);
}
