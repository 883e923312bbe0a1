// A boxed number or boolean on a Core Foundation number (booleans answer the shared
// kCFBooleanTrue / kCFBooleanFalse when bridged). Factories are autoreleased.
#pragma once

#include <Foundation/NSObject.h>

#include <CoreFoundation/CoreFoundation.h>

class NSNumber : public NSSubclass<NSNumber, NSObject> {
public:
    NSNumber() noexcept = default;
    static NSClassTable<NSNumber> classTable(); // compare:

    static NSNumber* numberWithBool(BOOL value);
    static NSNumber* numberWithInt(int value);
    static NSNumber* numberWithUnsignedInt(unsigned value);
    static NSNumber* numberWithInteger(NSInteger value);
    static NSNumber* numberWithLongLong(long long value);
    static NSNumber* numberWithFloat(float value);
    static NSNumber* numberWithDouble(double value);

    NSNumber* initWithBool(BOOL value);
    NSNumber* initWithInt(int value);
    NSNumber* initWithInteger(NSInteger value);
    NSNumber* initWithFloat(float value);
    NSNumber* initWithDouble(double value);
    // From a CFNumber or CFBoolean (retained); nil (the object released) for anything else.
    NSNumber* initWithCFValue(CFTypeRef value);

    BOOL boolValue() const;
    int intValue() const;
    unsigned unsignedIntValue() const;
    NSInteger integerValue() const;
    long long longLongValue() const;
    float floatValue() const;
    double doubleValue() const;
    NSString* stringValue() const; // autoreleased: integers as "12", reals as "%0.16g", booleans as "1"/"0"

    BOOL isBoolean() const noexcept { return mIsBoolean; }
    BOOL isFloatType() const;
    NSComparisonResult compare(NSNumber* other) const;
    BOOL isEqualToNumber(NSNumber* other) const;
    BOOL isEqual(id other) const override;
    NSUInteger hash() const override;
    NSString* description() override { return stringValue(); }
    id copyWithZone(NSZone*) override { return retain(); }

    // The backing value: a CFNumberRef, or a CFBooleanRef for booleans (Get rule).
    CFTypeRef cfValue() const noexcept;

protected:
    void dealloc() override;

private:
    void adopt(CFNumberRef number) noexcept;

    CFNumberRef mNumber = nullptr; // owned
    bool mIsBoolean = false;
};
