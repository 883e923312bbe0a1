/*
 * Holds the value, image, state and flags behind a control. The value lives in one of two places:
 * while mString is set it is the value, and when it is nil mNumber is. Setting a value fills one
 * and clears the other, and the getters convert on demand. Drawing passes from drawWithFrame to
 * drawInteriorWithFrame, which draws nothing here.
 */
#include <AppKit/NSCell.h>

#include <AppKit/NSImage.h>
#include <AppKit/NSView.h>

#include <Foundation/NSString.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

NSCell* NSCell::init()
{
    return initTextCell(NSString::string());
}

NSCell* NSCell::initTextCell(NSString* string)
{
    if (!NSObject::init()) return nil;
    setStringValue(string);
    return this;
}

// Reads nothing from the coder; NSControl's initWithCoder puts the decoded values in afterwards
// through its own setters.
NSCell* NSCell::initWithCoder(NSCoder*)
{
    return initTextCell(NSString::string());
}

NSCell* NSCell::initImageCell(NSImage* image)
{
    if (!NSObject::init()) return nil;
    setImage(image);
    return this;
}

void NSCell::dealloc()
{
    if (mString) mString->release();
    NSRelease(mImage);
    NSObject::dealloc();
}

NSString* NSCell::stringValue() const
{
    if (mString) return mString;
    // The shortest text that reads back as the same double.
    char buffer[32];
    // 1234567 becomes 1.23457e+06 at 6 digits, which reads back differently, and 1234567 at 7,
    // where the loop stops. 17 digits are enough for any finite double.
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, mNumber);
        if (std::strtod(buffer, nullptr) == mNumber) break;
    }
    return NSString::stringWithUTF8String(buffer);
}

void NSCell::setStringValue(NSString* string)
{
    // Nil is stored as an empty string, because a nil mString would mean that mNumber is the
    // value.
    NSString* copy = static_cast<NSString*>((string ? string : NSString::string())->copy());
    if (mString) mString->release();
    mString = copy;
    mNumber = 0;
}

double NSCell::doubleValue() const
{
    return mString ? mString->doubleValue() : mNumber;
}

NSInteger NSCell::integerValue() const
{
    if (mString) return mString->integerValue();
    return static_cast<NSInteger>(mNumber);
}

void NSCell::setDoubleValue(double value)
{
    if (mString) mString->release();
    mString = nil;
    mNumber = value;
}

void NSCell::setIntegerValue(NSInteger value)
{
    setDoubleValue(static_cast<double>(value));
}

void NSCell::setImage(NSImage* image)
{
    NSObject* incoming = reinterpret_cast<NSObject*>(image);
    if (incoming) incoming->retain();
    NSRelease(mImage);
    mImage = image;
}

void NSCell::setState(NSCellStateValue state) noexcept
{
    // A value other than off and mixed, 5 for instance, counts as on.
    mState = (state == NSOffState || state == NSMixedState) ? state : NSOnState;
}

void NSCell::drawWithFrame(NSRect cellFrame, NSView* controlView)
{
    drawInteriorWithFrame(cellFrame, controlView);
}

void NSCell::drawInteriorWithFrame(NSRect, NSView*) {}

id NSCell::copyWithZone(NSZone*)
{
    NSCell* copy = static_cast<NSCell*>(getClass()->alloc());
    // The plain NSObject initialiser leaves mString nil, so the copy of a number cell stays a
    // number; initTextCell would give it an empty string.
    copy->NSObject::init();
    if (mString) copy->mString = static_cast<NSString*>(mString->copy());
    copy->mNumber = mNumber;
    copy->setImage(mImage);
    copy->mState = mState;
    copy->mEnabled = mEnabled;
    copy->mHighlighted = mHighlighted;
    copy->mControlView = mControlView;
    copy->setTarget(target());
    copy->setAction(action());
    copy->setTag(tag());
    return copy;
}
