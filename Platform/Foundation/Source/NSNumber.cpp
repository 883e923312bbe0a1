/*
 * Wraps a CFNumber as an object with conversions, comparison and hashing. The initializers create
 * or retain a CFNumber and hand it to adopt, which owns it until it is replaced or dealloc runs.
 * Reading methods first ask whether the stored type is floating point and then go through
 * longLongValue or doubleValue. Booleans are stored as the integers 1 and 0, with a flag that
 * restores their type in cfValue.
 */
#include <Foundation/NSNumber.h>

#include <Foundation/NSString.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

CFNumberRef MakeInteger(long long value) { return CFNumberCreate(kCFAllocatorDefault, kCFNumberLongLongType, &value); }
CFNumberRef MakeDouble(double value) { return CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &value); }
CFNumberRef MakeFloat(float value) { return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloatType, &value); }

} // namespace

// Makes compare: reachable by selector.
NSClassTable<NSNumber> NSNumber::classTable() { return {.methods = {{"compare:", &NSNumber::compare}}}; }

NSNumber* NSNumber::numberWithBool(BOOL value) { return NSAutorelease(alloc()->initWithBool(value)); }
NSNumber* NSNumber::numberWithInt(int value) { return NSAutorelease(alloc()->initWithInt(value)); }
NSNumber* NSNumber::numberWithUnsignedInt(unsigned value)
{
    // Going through initWithInt instead would turn 4294967295 into -1.
    return NSAutorelease(alloc()->initWithInteger(static_cast<NSInteger>(value)));
}
NSNumber* NSNumber::numberWithInteger(NSInteger value) { return NSAutorelease(alloc()->initWithInteger(value)); }
NSNumber* NSNumber::numberWithLongLong(long long value) { return NSAutorelease(alloc()->initWithInteger(value)); }
NSNumber* NSNumber::numberWithFloat(float value) { return NSAutorelease(alloc()->initWithFloat(value)); }
NSNumber* NSNumber::numberWithDouble(double value) { return NSAutorelease(alloc()->initWithDouble(value)); }

// Takes over the caller's reference without retaining it. Passing null just drops the current
// number.
void NSNumber::adopt(CFNumberRef number) noexcept
{
    if (mNumber) CFRelease(mNumber);
    mNumber = number;
}

NSNumber* NSNumber::initWithBool(BOOL value)
{
    adopt(MakeInteger(value ? 1 : 0));
    // Without this flag, cfValue would hand out the number 1 or 0 where a CFBoolean is expected.
    mIsBoolean = true;
    return this;
}

NSNumber* NSNumber::initWithInt(int value) { return initWithInteger(value); }

NSNumber* NSNumber::initWithInteger(NSInteger value)
{
    adopt(MakeInteger(value));
    return this;
}

NSNumber* NSNumber::initWithFloat(float value)
{
    adopt(MakeFloat(value));
    return this;
}

NSNumber* NSNumber::initWithDouble(double value)
{
    adopt(MakeDouble(value));
    return this;
}

NSNumber* NSNumber::initWithCFValue(CFTypeRef value)
{
    if (value && CFGetTypeID(value) == CFBooleanGetTypeID())
        return initWithBool(CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0);
    if (value && CFGetTypeID(value) == CFNumberGetTypeID()) {
        // The caller keeps its own reference, and this retain supplies the one that adopt takes
        // over.
        CFRetain(value);
        adopt(static_cast<CFNumberRef>(value));
        return this;
    }
    // Neither a boolean nor a number: the object gives itself up, so callers must use the returned
    // pointer and not the one from alloc.
    release();
    return nil;
}

void NSNumber::dealloc()
{
    adopt(nullptr);
    super::dealloc();
}

CFTypeRef NSNumber::cfValue() const noexcept
{
    // The result is not retained for the caller. It is null if no number was set.
    if (mIsBoolean) return boolValue() ? kCFBooleanTrue : kCFBooleanFalse;
    return mNumber;
}

BOOL NSNumber::isFloatType() const { return mNumber && CFNumberIsFloatType(mNumber); }

double NSNumber::doubleValue() const
{
    double value = 0;
    if (mNumber) CFNumberGetValue(mNumber, kCFNumberDoubleType, &value);
    return value;
}

long long NSNumber::longLongValue() const
{
    if (isFloatType()) {
        double value = doubleValue();
        // Casting a double outside the range of long long is undefined, so NaN and infinities give
        // 0 and large values are clamped. The limit is 2^63, one more than INT64_MAX.
        if (!std::isfinite(value)) return 0;
        if (value >= 9.2233720368547758e18) return INT64_MAX;
        if (value <= -9.2233720368547758e18) return INT64_MIN;
        return static_cast<long long>(value); // truncates toward zero
    }
    long long value = 0;
    if (mNumber) CFNumberGetValue(mNumber, kCFNumberLongLongType, &value);
    return value;
}

// Floating-point values are tested as doubles, since 0.5 would truncate to 0 and read as false.
BOOL NSNumber::boolValue() const { return isFloatType() ? doubleValue() != 0.0 : longLongValue() != 0; }
// Keeps only the low 32 bits, so 4294967297 becomes 1.
int NSNumber::intValue() const { return static_cast<int>(longLongValue()); }
unsigned NSNumber::unsignedIntValue() const { return static_cast<unsigned>(longLongValue()); }
NSInteger NSNumber::integerValue() const { return longLongValue(); }
float NSNumber::floatValue() const { return static_cast<float>(doubleValue()); }

NSString* NSNumber::stringValue() const
{
    // Sixteen significant digits without trailing zeros: the double 0.1 prints as 0.1 and 2.0 as
    // 2. A stored float shows its rounding, so 0.1f prints as 0.1000000014901161.
    if (isFloatType()) return NSString::stringWithFormat("%0.16g", doubleValue());
    return NSString::stringWithFormat("%lld", longLongValue());
}

NSComparisonResult NSNumber::compare(NSNumber* other) const
{
    // A number sorts after nil.
    if (!other) return NSOrderedDescending;
    // Two integers are compared exactly. As doubles, 9007199254740993 and 9007199254740992 would
    // come out equal.
    if (!isFloatType() && !other->isFloatType()) {
        long long a = longLongValue(), b = other->longLongValue();
        return a < b ? NSOrderedAscending : a > b ? NSOrderedDescending : NSOrderedSame;
    }
    double a = doubleValue(), b = other->doubleValue();
    return a < b ? NSOrderedAscending : a > b ? NSOrderedDescending : NSOrderedSame;
}

BOOL NSNumber::isEqualToNumber(NSNumber* other) const { return other && compare(other) == NSOrderedSame; }

BOOL NSNumber::isEqual(id other) const
{
    // The cast gives null for nil and for objects of other classes, which are then unequal.
    auto* number = dynamic_cast<NSNumber*>(other);
    return number && isEqualToNumber(number);
}

NSUInteger NSNumber::hash() const
{
    // Equal values hash alike whatever their type: 2 and 2.0 are equal.
    double value = doubleValue();
    // Whole values below 9e15 fit a double exactly and hash as integers, so 2 and 2.0 both give 2.
    // Fractions such as 2.5 and larger values hash as doubles. Large integers that round to the
    // same double share a hash, which is allowed for unequal values.
    if (value == std::floor(value) && std::fabs(value) < 9e15) return static_cast<NSUInteger>(static_cast<long long>(value));
    return std::hash<double>()(value);
}
