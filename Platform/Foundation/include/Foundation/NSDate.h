// A point in time: seconds since 2001-01-01 00:00:00 UTC (the Core Foundation
// absolute time).
#pragma once

#include <Foundation/NSObject.h>

class NSDate : public NSSubclass<NSDate, NSObject> {
public:
    // The argument of compare: travels as id and is cast back when called by selector: nil arrives
    // as null, an object that is no NSDate raises NSInvalidArgumentException.
    static NSClassTable<NSDate> classTable(); // compare:
    // Autoreleased.
    static NSDate* date();
    static NSDate* dateWithTimeIntervalSinceNow(NSTimeInterval seconds);
    static NSDate* dateWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds);
    static NSDate* distantFuture();
    static NSDate* distantPast();
    static NSTimeInterval timeIntervalSinceReferenceDateNow();

    NSDate* init() override; // now
    NSDate* initWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds);

    NSTimeInterval timeIntervalSinceReferenceDate() const noexcept { return mTime; }
    NSTimeInterval timeIntervalSinceNow() const;
    NSTimeInterval timeIntervalSinceDate(NSDate* other) const;
    NSComparisonResult compare(NSDate* other) const;
    NSDate* earlierDate(NSDate* other);
    NSDate* laterDate(NSDate* other);
    BOOL isEqual(id other) const override;
    NSUInteger hash() const override;
    NSString* description() override;
    // Shares the receiver instead of duplicating it, which holds as long as only the init methods
    // set mTime; the caller owns the added reference.
    id copyWithZone(NSZone*) override { return retain(); }

private:
    // Negative before the reference date; 86400 is 2001-01-02 00:00:00 UTC.
    NSTimeInterval mTime = 0;
};
