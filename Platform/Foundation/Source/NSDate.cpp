/*
 * Stores a point in time as seconds from the reference date, the start of 2001, and derives
 * comparisons, intervals and hashing from that one number. The factories go through an init method
 * and return autoreleased objects.
 */
#include <Foundation/NSDate.h>

#include <Foundation/NSString.h>

#include <CoreFoundation/CoreFoundation.h>

#include <functional>

namespace {
// As the platform: about 4001 years either side of the reference date.
constexpr NSTimeInterval kDistantFuture = 63113904000.0;
} // namespace

// Makes compare reachable under its selector name, "compare:".
NSClassTable<NSDate> NSDate::classTable() { return {.methods = {{"compare:", &NSDate::compare}}}; }

NSTimeInterval NSDate::timeIntervalSinceReferenceDateNow() { return CFAbsoluteTimeGetCurrent(); }

NSDate* NSDate::date() { return NSAutorelease(allocInit()); }

NSDate* NSDate::dateWithTimeIntervalSinceNow(NSTimeInterval seconds)
{
    return NSAutorelease(alloc()->initWithTimeIntervalSinceReferenceDate(CFAbsoluteTimeGetCurrent() + seconds));
}

NSDate* NSDate::dateWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds)
{
    return NSAutorelease(alloc()->initWithTimeIntervalSinceReferenceDate(seconds));
}

NSDate* NSDate::distantFuture() { return dateWithTimeIntervalSinceReferenceDate(kDistantFuture); }

NSDate* NSDate::distantPast() { return dateWithTimeIntervalSinceReferenceDate(-kDistantFuture); }

NSDate* NSDate::init() { return initWithTimeIntervalSinceReferenceDate(CFAbsoluteTimeGetCurrent()); }

NSDate* NSDate::initWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds)
{
    mTime = seconds;
    return this;
}

NSTimeInterval NSDate::timeIntervalSinceNow() const { return mTime - CFAbsoluteTimeGetCurrent(); }

// A nil date counts as the reference date itself, so the result is then simply mTime.
NSTimeInterval NSDate::timeIntervalSinceDate(NSDate* other) const { return other ? mTime - other->mTime : mTime; }

NSComparisonResult NSDate::compare(NSDate* other) const
{
    // Nil is again taken as 0: a date at 10 compared with nil gives NSOrderedDescending.
    double theirs = other ? other->mTime : 0;
    return mTime < theirs ? NSOrderedAscending : mTime > theirs ? NSOrderedDescending : NSOrderedSame;
}

// Equal times or a nil argument return this object, as in laterDate.
NSDate* NSDate::earlierDate(NSDate* other) { return other && other->mTime < mTime ? other : this; }

NSDate* NSDate::laterDate(NSDate* other) { return other && other->mTime > mTime ? other : this; }

BOOL NSDate::isEqual(id other) const
{
    auto* date = dynamic_cast<NSDate*>(other);
    // Exact comparison without tolerance, so dates a fraction of a millisecond apart differ even
    // if description prints them alike.
    return date && date->mTime == mTime;
}

// Equal times give equal hashes, which NSDictionary relies on when dates are keys.
NSUInteger NSDate::hash() const { return std::hash<double>()(mTime); }

NSString* NSDate::description() { return NSString::stringWithFormat("%.3f s since 2001-01-01", mTime); }
