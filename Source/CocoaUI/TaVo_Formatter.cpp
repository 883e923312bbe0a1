/*
 * Turns a parameter value into a number string and a separate unit symbol. formatHelpValue picks a
 * rule by unit code; the rule leaves its number and decimal count in members and writes the symbol
 * at once, then a shared ending cleans up the number, adds a plus sign where asked and creates the
 * string. The rules depend on the output pointers and defaults that formatHelpValue sets first, so
 * they work only inside such a call, and one object can format only one value at a time.
 */
#include "TaVo_Formatter.h"

#include "TaVo_ControllerClasses.h"

#include <Foundation/NSNumber.h>
#include <Foundation/NSNumberFormatter.h>
#include <Foundation/NSString.h>

#include <cmath>

namespace {

// The lowest level shown, in decibels: the system's silence floor.
constexpr float kSilenceDecibels = -200.0f;
// The range of the sustain level's exponential law, as the envelope tables give it.
constexpr float kSustainFloorGain = 1.5e-5f;

// Sets the process-wide default formatter behaviour for the life of the object and
// restores the previous one however the scope ends.
class FormatterBehaviorScope {
public:
    explicit FormatterBehaviorScope(NSNumberFormatterBehavior behavior)
        : mPrevious(NSNumberFormatter::defaultFormatterBehavior())
    {
        if (mPrevious != behavior) NSNumberFormatter::setDefaultFormatterBehavior(behavior);
    }
    ~FormatterBehaviorScope()
    {
        if (NSNumberFormatter::defaultFormatterBehavior() != mPrevious)
            NSNumberFormatter::setDefaultFormatterBehavior(mPrevious);
    }
    // A copy would restore the previous behaviour a second time, when its own scope ends.
    FormatterBehaviorScope(const FormatterBehaviorScope&) = delete;
    FormatterBehaviorScope& operator=(const FormatterBehaviorScope&) = delete;

private:
    NSNumberFormatterBehavior mPrevious;
};

// A gain of 1 gives 0 dB and 0.5 about -6.02 dB. Zero gives minus infinity and a negative gain
// NaN, so the callers check the result.
float Decibels(float gain) { return 20.0f * std::log10(gain); }

} // namespace

TaVo_Formatter* TaVo_Formatter::init()
{
    if (!NSObject::init()) return nil;
    {
        // The process-wide default is changed only while the formatter is created; the inner block
        // ends the scope right after.
        FormatterBehaviorScope behavior(NSNumberFormatterBehavior10_4);
        formatter = NSNumberFormatter::allocInit();
    }
    formatter->setFormatterBehavior(NSNumberFormatterBehavior10_4);
    // With at least one integer digit, 0.5 shows as "0.5", not ".5". With no minimum of decimals,
    // trailing zeros drop: 2.50 shows as "2.5".
    formatter->setMinimumIntegerDigits(1);
    formatter->setMinimumFractionDigits(0);
    value = 0.0f;
    places = 2;
    return this;
}

void TaVo_Formatter::dealloc()
{
    NSRelease(formatter);
    formatter = nil;
    NSObject::dealloc();
}

void TaVo_Formatter::formatHelpValue(CFStringRef* outValue, CFStringRef* outSymbol, float mapped, float linear,
                                     float min, float max, NSUInteger unit)
{
    helpValue = outValue;
    helpSymbol = outSymbol;
    // Some rules set no decimal count, such as whole milliseconds and whole hertz, and rely on
    // this zero.
    places = 0;
    switch (unit) {
    case 0:
        makePlainString(mapped, 2);
        break;
    case 2:
        makeMultiplicationString(mapped);
        break;
    case 4:
        makeMIDIVelocityString(mapped);
        break;
    case 5:
        makePanString(mapped);
        break;
    case 6:
        makeTimeString(mapped);
        break;
    case 7:
        makeFrequencyString(mapped);
        break;
    case 8:
    case 11:
        makeDecibelFullScaleAbsString(mapped);
        break;
    case 9:
        makeDecibelFullScaleExpString(mapped);
        break;
    case 10:
        makeDecibelGainString(mapped);
        break;
    case 12:
    case 15:
        makePercentString(linear);
        break;
    case 13:
        makePercentString(mapped, min, max);
        break;
    case 14:
        // Puts a ratio on a scale symmetric about 1. With max 4, a ratio of 4 becomes 3 of 3, or
        // 100 %, and 0.25 becomes 1 - 4 = -3, or -100 %. A ratio of 0 gives minus infinity, which
        // the ending shows as 0.
        makePercentString(mapped < 1.0f ? 1.0f - 1.0f / mapped : mapped - 1.0f, 0.0f, max - 1.0f);
        prependSymbol = YES;
        break;
    case 16:
        makeBipolarString(linear);
        prependSymbol = YES;
        break;
    default: // 1, 3 and the codes above 16
        makePlainString(mapped, 0);
        break;
    }

    if (!std::isfinite(value)) value = 0.0f;
    if (value == 0.0f) value = 0.0f; // no "-0"
    formatter->setMaximumFractionDigits(static_cast<NSUInteger>(places));
    NSString* number = formatter->stringFromNumber(NSNumber::numberWithFloat(value));
    if (prependSymbol && value > 0.0f) number = NSString::stringWithFormat("+%@", number);
    // The flag is a member, so left set it would put a plus on the next value of another unit.
    prependSymbol = NO;
    if (helpValue) *helpValue = CFStringCreateCopy(kCFAllocatorDefault, number->cfString());
    // The pointers refer to the caller's variables, which may not outlive this call.
    helpValue = nullptr;
    helpSymbol = nullptr;
}

// Each call creates a string that the caller must release, so a rule has to call this exactly once
// on each path; a second call would overwrite the first string and leak it.
void TaVo_Formatter::setSymbol(const char* symbol)
{
    if (helpSymbol) *helpSymbol = CFStringCreateWithCString(kCFAllocatorDefault, symbol, kCFStringEncodingUTF8);
}

NSInteger TaVo_Formatter::decibelPlaces(float decibels) { return decibels >= -10.0f && decibels <= 10.0f ? 2 : 1; }

void TaVo_Formatter::makePlainString(float mapped, NSInteger fractionDigits)
{
    value = mapped;
    places = fractionDigits;
    setSymbol("");
}

void TaVo_Formatter::makeMultiplicationString(float mapped)
{
    value = mapped;
    places = mapped < 10.0f ? 2 : 1;
    setSymbol("x");
}

void TaVo_Formatter::makeMIDIVelocityString(float mapped)
{
    value = std::trunc(mapped);
    places = 0;
    setSymbol("");
}

void TaVo_Formatter::makePanString(float mapped)
{
    value = mapped * 100.0f;
    places = 0;
    setSymbol(value <= 0.0f ? "% Left" : "% Right");
}

// Takes seconds. 0.005 shows as 5 ms, 0.25 as 250 ms, 2.5 as 2.5 sec and 12.34 as 12.3 sec.
void TaVo_Formatter::makeTimeString(float mapped)
{
    if (mapped == 0.0f) {
        value = 0.0f;
        setSymbol("ms");
    } else if (static_cast<double>(mapped) < 0.01) {
        value = mapped * 1000.0f;
        places = 2;
        setSymbol("ms");
    } else if (mapped < 1.0f) {
        // Truncating keeps the number below 1000: 0.9999 shows as 999 ms, not as 1000 ms.
        value = std::trunc(mapped * 1000.0f);
        setSymbol("ms");
    } else if (mapped < 10.0f) {
        value = mapped;
        places = 2;
        setSymbol("sec");
    } else {
        value = mapped;
        places = 1;
        setSymbol("sec");
    }
}

// Takes hertz: 440.6 shows as 440 hz, 1530 as 1.53 khz and 12340 as 12.3 khz.
void TaVo_Formatter::makeFrequencyString(float mapped)
{
    if (mapped < 20.0f) {
        value = mapped;
        places = 2;
        setSymbol("hz");
    } else if (mapped < 1000.0f) {
        value = std::trunc(mapped);
        setSymbol("hz");
    } else if (mapped < 10000.0f) {
        value = mapped / 1000.0f;
        places = 2;
        setSymbol("khz");
    } else {
        value = mapped / 1000.0f;
        places = 1;
        setSymbol("khz");
    }
}

void TaVo_Formatter::makeDecibelFullScaleAbsString(float mapped)
{
    value = Decibels(mapped);
    if (!std::isfinite(value)) value = kSilenceDecibels;
    // Very low levels drop their decimals, so a gain of 0 reads -200.
    places = value < -99.0f ? 0 : decibelPlaces(value);
    setSymbol("db");
}

void TaVo_Formatter::makeDecibelFullScaleExpString(float mapped)
{
    // The floor gain is itself about -96.5 dB, so levels within the law's range never reach the
    // -99 dB below which the rule above drops decimals.
    value = Decibels(lin2exp(mapped, 0.0f, 1.0f, kSustainFloorGain, 1.0f));
    if (!std::isfinite(value)) value = kSilenceDecibels;
    places = decibelPlaces(value);
    setSymbol("db");
}

void TaVo_Formatter::makeDecibelGainString(float mapped)
{
    // The value is already in decibels, so no logarithm is taken. One that is not finite becomes 0
    // in the shared ending, not the silence floor.
    value = mapped;
    places = decibelPlaces(mapped);
    setSymbol("db");
}

void TaVo_Formatter::makePercentString(float linear)
{
    value = std::trunc(linear * 100.0f);
    places = 0;
    setSymbol("%");
}

void TaVo_Formatter::makePercentString(float mapped, float minVal, float maxVal)
{
    const float range = maxVal - minVal;
    value = range != 0.0f ? std::trunc(mapped / range * 100.0f) : 0.0f;
    // A range symmetric about zero is twice as wide as its largest value. For -1 to 1, 0.5 is
    // first 25 % of the range and doubles to 50 %.
    if (maxVal == std::fabs(minVal)) value *= 2.0f;
    places = 0;
    setSymbol("%");
}

void TaVo_Formatter::makeBipolarString(float linear)
{
    // The middle position is zero: 0.5 gives 0, 0.75 gives 50 and 0 gives -100.
    value = (linear - 0.5f) * 200.0f;
    places = 0;
    setSymbol("%");
}
