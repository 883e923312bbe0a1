/*
 * Turns numbers into decimal text for the public CFNumberFormatter calls. Those functions check
 * types with As and hand over to the formatter object. FormatReal and FormatInteger copy the
 * settings once through Current, split the value into a sign, integer digits and fraction digits,
 * and pass these to Finish, which trims, pads and groups them. The mutex covers only the settings,
 * so a change made on another thread affects later calls and never half of one result.
 */
#include "CFNumberFormatter.h"

#include "CFNumber.h"
#include "CFString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

using namespace CFInternal;

namespace {
// Constant-initialised, so the locale can be handed out before any dynamic initialiser has run.
constinit const __CFLocale gGenericLocale;
// Beyond this many fraction digits every double's expansion has ended.
constexpr CFIndex kMaxFractionDigits = 1100;
// Bounds the zero padding that a caller can request from Finish; larger requests are clamped to
// it.
constexpr CFIndex kMaxIntegerDigits = 400;
} // namespace

const CFStringRef kCFNumberFormatterMaxFractionDigits =
    CFSTR("kCFNumberFormatterMaxFractionDigits");
const CFStringRef kCFNumberFormatterMinFractionDigits =
    CFSTR("kCFNumberFormatterMinFractionDigits");
const CFStringRef kCFNumberFormatterMinIntegerDigits = CFSTR("kCFNumberFormatterMinIntegerDigits");
const CFStringRef kCFNumberFormatterUseGroupingSeparator =
    CFSTR("kCFNumberFormatterUseGroupingSeparator");

// Settings are listed as maximum fraction, minimum fraction, minimum integer digits and grouping.
// The decimal style therefore turns 1234.5678 into "1,234.568", and the other style turns it into
// "1235".
__CFNumberFormatter::__CFNumberFormatter(CFNumberFormatterStyle style)
    : Object(kTypeID),
      mSettings(style == kCFNumberFormatterDecimalStyle ? Settings{3, 0, 1, true}
                                                        : Settings{0, 0, 1, false}) {}

__CFNumberFormatter::Settings __CFNumberFormatter::Current() const {
    std::lock_guard lock(mMutex);
    return mSettings;
}

// A value of the wrong type leaves the settings as they were, and so does an unknown key. The lock
// is held throughout because the two fraction limits must change together.
void __CFNumberFormatter::SetProperty(CFStringRef key, CFTypeRef value) {
    std::lock_guard lock(mMutex);
    if (CFEqual(key, kCFNumberFormatterUseGroupingSeparator)) {
        if (As<__CFBoolean>(value))
            mSettings.grouping = CFBooleanGetValue(static_cast<CFBooleanRef>(value));
        return;
    }
    CFIndex count = 0;
    if (!As<__CFNumber>(value))
        return;
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberCFIndexType, &count);
    if (CFEqual(key, kCFNumberFormatterMaxFractionDigits)) {
        // Keeps minimum <= maximum by letting the newest setting win: with limits 2 and 3, setting
        // the maximum to 1 lowers the minimum to 1 as well.
        mSettings.maxFractionDigits = std::clamp<CFIndex>(count, 0, kMaxFractionDigits);
        mSettings.minFractionDigits =
            std::min(mSettings.minFractionDigits, mSettings.maxFractionDigits);
    } else if (CFEqual(key, kCFNumberFormatterMinFractionDigits)) {
        // The same rule from the other side: with a maximum of 3, setting the minimum to 5 raises
        // the maximum to 5.
        mSettings.minFractionDigits = std::clamp<CFIndex>(count, 0, kMaxFractionDigits);
        mSettings.maxFractionDigits =
            std::max(mSettings.minFractionDigits, mSettings.maxFractionDigits);
    } else if (CFEqual(key, kCFNumberFormatterMinIntegerDigits)) {
        mSettings.minIntegerDigits = std::clamp<CFIndex>(count, 0, kMaxIntegerDigits);
    }
}

// The caller owns the result. The shared booleans need no retain because they are immortal, while
// a count comes back as a new number; an unknown key gives null.
CFTypeRef __CFNumberFormatter::CopyProperty(CFStringRef key) const {
    Settings settings = Current();
    if (CFEqual(key, kCFNumberFormatterUseGroupingSeparator))
        return settings.grouping ? kCFBooleanTrue : kCFBooleanFalse;
    CFIndex count;
    if (CFEqual(key, kCFNumberFormatterMaxFractionDigits))
        count = settings.maxFractionDigits;
    else if (CFEqual(key, kCFNumberFormatterMinFractionDigits))
        count = settings.minFractionDigits;
    else if (CFEqual(key, kCFNumberFormatterMinIntegerDigits))
        count = settings.minIntegerDigits;
    else
        return nullptr;
    return CFNumberCreate(nullptr, kCFNumberCFIndexType, &count);
}

std::string __CFNumberFormatter::Finish(std::string integerDigits, std::string fractionDigits,
                                        bool negative, const Settings& settings) {
    // Only zeros beyond the minimum go: "500" becomes "5" at minimum 0 and "50" at minimum 2.
    while (static_cast<CFIndex>(fractionDigits.size()) > settings.minFractionDigits &&
           !fractionDigits.empty() && fractionDigits.back() == '0')
        fractionDigits.pop_back();
    // Whole numbers (and short fractions) still show the minimum fraction digits.
    if (static_cast<CFIndex>(fractionDigits.size()) < settings.minFractionDigits)
        fractionDigits.append(
            static_cast<std::size_t>(settings.minFractionDigits) - fractionDigits.size(), '0');
    // Leading zeros beyond the minimum integer digits go ("0.5" keeps its zero at 1).
    std::size_t firstSignificant = integerDigits.find_first_not_of('0');
    // A value of zero has no significant digit, so all its digits are erased here and the padding
    // below puts back as many as the settings ask for.
    if (firstSignificant == std::string::npos)
        firstSignificant = integerDigits.size();
    integerDigits.erase(0, firstSignificant);
    if (static_cast<CFIndex>(integerDigits.size()) < settings.minIntegerDigits)
        integerDigits.insert(
            0, static_cast<std::size_t>(settings.minIntegerDigits) - integerDigits.size(), '0');
    // A value that rounds to zero prints without a minus sign.
    const bool allZero = integerDigits.find_first_not_of('0') == std::string::npos &&
                         fractionDigits.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (negative && !allZero)
        out += '-';
    if (settings.grouping && integerDigits.size() > 3) {
        // The first group takes what is left over after groups of three: "1234567" gives a lead of
        // 1 and "1,234,567". For "123456" the remainder is 0, so the lead becomes 3 to avoid a
        // leading comma. Padding zeros are grouped too.
        std::size_t lead = integerDigits.size() % 3;
        if (lead == 0)
            lead = 3;
        out.append(integerDigits, 0, lead);
        for (std::size_t i = lead; i < integerDigits.size(); i += 3) {
            out += ',';
            out.append(integerDigits, i, 3);
        }
    } else {
        out += integerDigits;
    }
    if (!fractionDigits.empty()) {
        out += '.';
        out += fractionDigits;
    }
    // Reached with a minimum of 0 integer digits and no fraction left, where zero would otherwise
    // print as nothing.
    if (out.empty() || out == "-")
        out += '0';
    return out;
}

std::string __CFNumberFormatter::FormatReal(double value) const {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-\u221E" : "\u221E";
    // The largest double has 309 integer digits, so 330 characters beyond the fraction digits
    // leave room for the point as well, and the conversion cannot run out of space.
    Settings settings = Current();
    // to_chars rounds the exact binary value half-even and ignores the process locale.
    std::vector<char> text(static_cast<std::size_t>(330 + settings.maxFractionDigits));
    auto result =
        std::to_chars(text.data(), text.data() + text.size(), std::fabs(value),
                      std::chars_format::fixed, static_cast<int>(settings.maxFractionDigits));
    std::string digits(text.data(), result.ptr);
    // With 0 fraction digits to_chars writes no point; substr with npos then takes the whole text
    // as integer digits.
    std::size_t point = digits.find('.');
    std::string integerDigits = digits.substr(0, point);
    std::string fractionDigits =
        point == std::string::npos ? std::string() : digits.substr(point + 1);
    // The sign was removed by fabs and travels separately, so that Finish can drop it when the
    // rounded digits are all zero, as for -0.4 at 0 fraction digits.
    return Finish(std::move(integerDigits), std::move(fractionDigits), std::signbit(value),
                  settings);
}

std::string __CFNumberFormatter::FormatInteger(SInt64 value) const {
    Settings settings = Current();
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    std::string digits(text, result.ptr);
    // The minus is cut from the text instead of negating the value, because the smallest SInt64
    // has no positive counterpart.
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        digits.erase(0, 1);
    return Finish(std::move(digits), std::string(), negative, settings);
}

CFTypeID CFLocaleGetTypeID() {
    return kTypeLocale;
}
CFLocaleRef CFLocaleGetSystem() {
    return &gGenericLocale;
}
// No retain is needed for this copy: the locale is immortal and ignores the caller's release.
CFLocaleRef CFLocaleCopyCurrent() {
    return &gGenericLocale;
}

CFTypeID CFNumberFormatterGetTypeID() {
    return kTypeNumberFormatter;
}

CFNumberFormatterRef CFNumberFormatterCreate(CFAllocatorRef, CFLocaleRef,
                                             CFNumberFormatterStyle style) {
    if (style != kCFNumberFormatterNoStyle && style != kCFNumberFormatterDecimalStyle)
        return nullptr;
    return new __CFNumberFormatter(style);
}

void CFNumberFormatterSetProperty(CFNumberFormatterRef formatter, CFStringRef key,
                                  CFTypeRef value) {
    if (__CFNumberFormatter* f = AsMutable<__CFNumberFormatter>(formatter))
        f->SetProperty(key, value);
}

CFTypeRef CFNumberFormatterCopyProperty(CFNumberFormatterRef formatter, CFStringRef key) {
    const __CFNumberFormatter* f = As<__CFNumberFormatter>(formatter);
    return f ? f->CopyProperty(key) : nullptr;
}

CFStringRef CFNumberFormatterCreateStringWithNumber(CFAllocatorRef, CFNumberFormatterRef formatter,
                                                    CFNumberRef number) {
    const __CFNumberFormatter* f = As<__CFNumberFormatter>(formatter);
    const __CFNumber* n = As<__CFNumber>(number);
    if (!f || !n)
        return nullptr;
    return __CFString::Create(n->IsFloat() ? f->FormatReal(n->Real())
                                           : f->FormatInteger(n->Integer()));
}

CFStringRef CFNumberFormatterCreateStringWithValue(CFAllocatorRef, CFNumberFormatterRef formatter,
                                                   CFNumberType numberType, const void* valuePtr) {
    // The temporary number lets raw values share the type dispatch above; it is released once the
    // text exists.
    CFNumberRef number = CFNumberCreate(nullptr, numberType, valuePtr);
    if (!number)
        return nullptr;
    CFStringRef result = CFNumberFormatterCreateStringWithNumber(nullptr, formatter, number);
    CFRelease(number);
    return result;
}
