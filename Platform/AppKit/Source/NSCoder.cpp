/*
 * Answers each keyed read with a neutral value, for real coders to override. As zero or nil may
 * also be a stored value, readers call containsValueForKey first where the difference matters to
 * them.
 */
#include <AppKit/NSCoder.h>

// The root coder holds nothing: every key is absent.

BOOL NSCoder::containsValueForKey(NSString*)
{
    return NO;
}

id NSCoder::decodeObjectForKey(NSString*)
{
    return nil;
}

BOOL NSCoder::decodeBoolForKey(NSString*)
{
    return NO;
}

int NSCoder::decodeIntForKey(NSString*)
{
    return 0;
}

NSInteger NSCoder::decodeIntegerForKey(NSString*)
{
    return 0;
}

float NSCoder::decodeFloatForKey(NSString*)
{
    return 0;
}

double NSCoder::decodeDoubleForKey(NSString*)
{
    return 0;
}

NSPoint NSCoder::decodePointForKey(NSString*)
{
    return NSZeroPoint;
}

NSSize NSCoder::decodeSizeForKey(NSString*)
{
    return NSZeroSize;
}

NSRect NSCoder::decodeRectForKey(NSString*)
{
    return NSZeroRect;
}
