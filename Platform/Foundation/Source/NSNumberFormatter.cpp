/*
 * Turns numbers into text through a CFNumberFormatter that each object owns in mFormatter. init()
 * copies the process-wide default behavior and creates the first formatter by way of
 * setNumberStyle(). The digit and grouping accessors keep no copies of their own but read and
 * write properties on that Core Foundation object, and stringFromNumber() formats with whatever
 * they hold at the time. Changing the style replaces the formatter, and the properties set so far
 * go with it, so the style has to be chosen before digits and grouping.
 */
#include <Foundation/NSNumberFormatter.h>

#include <Foundation/NSBridge.h>
#include <Foundation/NSNumber.h>

#include <CoreFoundation/CFRef.h>

#include <atomic>

namespace {
// Atomic so that threads can read and change the default without a lock. init() copies the value,
// so a later change does not reach formatters that already exist.
std::atomic<NSNumberFormatterBehavior> gDefaultBehavior{NSNumberFormatterBehavior10_4};
// Digit counts beyond this make no sense for a double and would only cost memory.
constexpr NSUInteger kMaxDigits = 340;
} // namespace

NSNumberFormatterBehavior NSNumberFormatter::defaultFormatterBehavior() { return gDefaultBehavior.load(); }

void NSNumberFormatter::setDefaultFormatterBehavior(NSNumberFormatterBehavior behavior)
{
    // "Default" would only refer back to this same setting, so it is resolved to 10_4 before the
    // store and readers get a concrete behavior.
    gDefaultBehavior.store(behavior == NSNumberFormatterBehaviorDefault ? NSNumberFormatterBehavior10_4 : behavior);
}

NSNumberFormatter* NSNumberFormatter::init()
{
    if (!super::init()) return nil;
    mBehavior = defaultFormatterBehavior();
    setNumberStyle(NSNumberFormatterNoStyle);
    return this;
}

void NSNumberFormatter::dealloc()
{
    if (mFormatter) CFRelease(mFormatter);
    mFormatter = nullptr;
    super::dealloc();
}

void NSNumberFormatter::setNumberStyle(NSNumberFormatterStyle style)
{
    // mFormatter owns one reference, which has to be given up before the pointer is overwritten.
    // The test covers a first call, when there is no formatter yet.
    if (mFormatter) CFRelease(mFormatter);
    mStyle = style;
    mFormatter = CFNumberFormatterCreate(kCFAllocatorDefault, nullptr,
                                         style == NSNumberFormatterDecimalStyle ? kCFNumberFormatterDecimalStyle
                                                                                : kCFNumberFormatterNoStyle);
}

void NSNumberFormatter::setDigits(CFStringRef key, NSUInteger count)
{
    // Clamped before the cast: a huge unsigned count becomes 340, where a plain cast could turn it
    // into a negative SInt64.
    auto value = static_cast<SInt64>(count > kMaxDigits ? kMaxDigits : count);
    CFRef<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value));
    CFNumberFormatterSetProperty(mFormatter, key, number.get());
}

NSUInteger NSNumberFormatter::digits(CFStringRef key) const
{
    CFRef<CFTypeRef> value(CFNumberFormatterCopyProperty(mFormatter, key));
    SInt64 count = 0;
    // A property that is absent or not a number reads as 0. So does a negative one, which would
    // wrap to a huge count in the unsigned result.
    if (value && CFGetTypeID(value.get()) == CFNumberGetTypeID())
        CFNumberGetValue(static_cast<CFNumberRef>(value.get()), kCFNumberSInt64Type, &count);
    return count < 0 ? 0 : static_cast<NSUInteger>(count);
}

NSUInteger NSNumberFormatter::minimumIntegerDigits() const { return digits(kCFNumberFormatterMinIntegerDigits); }
void NSNumberFormatter::setMinimumIntegerDigits(NSUInteger count) { setDigits(kCFNumberFormatterMinIntegerDigits, count); }
NSUInteger NSNumberFormatter::minimumFractionDigits() const { return digits(kCFNumberFormatterMinFractionDigits); }
void NSNumberFormatter::setMinimumFractionDigits(NSUInteger count)
{
    setDigits(kCFNumberFormatterMinFractionDigits, count);
}
NSUInteger NSNumberFormatter::maximumFractionDigits() const { return digits(kCFNumberFormatterMaxFractionDigits); }
void NSNumberFormatter::setMaximumFractionDigits(NSUInteger count)
{
    setDigits(kCFNumberFormatterMaxFractionDigits, count);
}

BOOL NSNumberFormatter::usesGroupingSeparator() const
{
    CFRef<CFTypeRef> value(CFNumberFormatterCopyProperty(mFormatter, kCFNumberFormatterUseGroupingSeparator));
    // The type is checked before the cast because CFBooleanGetValue accepts only a CFBoolean.
    return value && CFGetTypeID(value.get()) == CFBooleanGetTypeID() &&
           CFBooleanGetValue(static_cast<CFBooleanRef>(value.get()));
}

void NSNumberFormatter::setUsesGroupingSeparator(BOOL uses)
{
    CFNumberFormatterSetProperty(mFormatter, kCFNumberFormatterUseGroupingSeparator,
                                 uses ? kCFBooleanTrue : kCFBooleanFalse);
}

NSString* NSNumberFormatter::stringFromNumber(NSNumber* number) const
{
    if (!number) return nil;
    CFStringRef text = nullptr;
    if (number->isFloatType()) {
        text = CFNumberFormatterCreateStringWithNumber(kCFAllocatorDefault, mFormatter,
                                                       static_cast<CFNumberRef>(number->cfValue()));
    } else {
        // Core Foundation's integer path leaves out the minimum fraction digits
        // ("7" where "7.00" is due), so integers that a double holds exactly go
        // through the real path.
        long long integer = number->longLongValue();
        // Up to 2^53 every integer has an exact double. 9007199254740993 (2^53 + 1) would round to
        // 9007199254740992, so values of that size stay on the integer path and keep their last
        // digit.
        constexpr long long kExactInDouble = 1LL << 53;
        if (integer < kExactInDouble && integer > -kExactInDouble) {
            double value = static_cast<double>(integer);
            text = CFNumberFormatterCreateStringWithValue(kCFAllocatorDefault, mFormatter, kCFNumberDoubleType, &value);
        } else {
            text = CFNumberFormatterCreateStringWithValue(kCFAllocatorDefault, mFormatter, kCFNumberLongLongType, &integer);
        }
    }
    // The Create functions return a string the caller owns; CFBridgingRelease passes that
    // ownership on, so nothing is released here.
    return text ? CFBridgingRelease(text) : nil;
}
