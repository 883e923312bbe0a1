// Number to text on a Core Foundation number formatter in the generic locale (point
// decimal, comma grouping, whatever the process locale says). Only the 10.4
// behaviour exists: the 10.0 behaviour is accepted as a setting and formats the same.
#pragma once

#include <Foundation/NSObject.h>

#include <CoreFoundation/CoreFoundation.h>

class NSNumber;

enum NSNumberFormatterBehavior : NSUInteger {
    NSNumberFormatterBehaviorDefault = 0,
    NSNumberFormatterBehavior10_0 = 1000,
    NSNumberFormatterBehavior10_4 = 1040,
};

enum NSNumberFormatterStyle : NSUInteger {
    NSNumberFormatterNoStyle = 0,
    NSNumberFormatterDecimalStyle = 1,
};

class NSNumberFormatter : public NSSubclass<NSNumberFormatter, NSObject> {
public:
    static NSNumberFormatterBehavior defaultFormatterBehavior();
    static void setDefaultFormatterBehavior(NSNumberFormatterBehavior behavior);

    // No style: no fraction digits, no grouping, at least one integer digit.
    NSNumberFormatter* init() override;

    NSNumberFormatterBehavior formatterBehavior() const noexcept { return mBehavior; }
    void setFormatterBehavior(NSNumberFormatterBehavior behavior) noexcept { mBehavior = behavior; }
    NSNumberFormatterStyle numberStyle() const noexcept { return mStyle; }
    // Resets the digit and grouping settings to the style's.
    void setNumberStyle(NSNumberFormatterStyle style);

    NSUInteger minimumIntegerDigits() const;
    void setMinimumIntegerDigits(NSUInteger digits);
    NSUInteger minimumFractionDigits() const;
    void setMinimumFractionDigits(NSUInteger digits);
    NSUInteger maximumFractionDigits() const;
    void setMaximumFractionDigits(NSUInteger digits);
    BOOL usesGroupingSeparator() const;
    void setUsesGroupingSeparator(BOOL uses);

    // Autoreleased; nil for nil. Rounds half to even on the number's exact value.
    NSString* stringFromNumber(NSNumber* number) const;

protected:
    void dealloc() override;

private:
    void setDigits(CFStringRef key, NSUInteger digits);
    NSUInteger digits(CFStringRef key) const;

    CFNumberFormatterRef mFormatter = nullptr; // owned
    NSNumberFormatterBehavior mBehavior = NSNumberFormatterBehavior10_4;
    NSNumberFormatterStyle mStyle = NSNumberFormatterNoStyle;
};
