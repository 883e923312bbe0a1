/*
 * Holds colours as red, green, blue and alpha from 0 to 1 with a tag for the colour space they
 * were given in, and applies them to the current graphics context. Colours are created through
 * make, which limits the components; the colorWith methods autorelease the result, while the named
 * colours keep one object each. White colours store their level in all three components, so
 * drawing can treat every colour as RGB. The space decides names, conversion and equality, but
 * setting a colour passes the components on without converting them.
 */
#include <AppKit/NSColor.h>

#include <AppKit/NSGraphicsContext.h>

#include <Foundation/NSString.h>

#include <algorithm>
#include <cmath>

namespace {

// NaN needs its own test because clamp would let it through. Otherwise values are cut to the
// range: 1.5 becomes 1 and -0.2 becomes 0.
CGFloat Unit(CGFloat v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

} // namespace

// Returns an object the caller owns; the factories hand that reference to the autorelease pool and
// shared keeps it.
NSColor* NSColor::make(Space space, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    NSColor* color = allocInit();
    color->mSpace = space;
    color->mRed = Unit(red);
    color->mGreen = Unit(green);
    color->mBlue = Unit(blue);
    color->mAlpha = Unit(alpha);
    return color;
}

NSColor* NSColor::shared(Space space, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    // Kept for the process: callers of the named colours do not own them.
    return make(space, red, green, blue, alpha);
}

NSColor* NSColor::colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return NSAutorelease(make(Space::CalibratedRGB, red, green, blue, alpha));
}

NSColor* NSColor::colorWithCalibratedWhite(CGFloat white, CGFloat alpha)
{
    // The level goes into red, green and blue alike, so setFill, CGColor and getRed work without
    // asking about the space.
    return NSAutorelease(make(Space::CalibratedWhite, white, white, white, alpha));
}

NSColor* NSColor::colorWithDeviceRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return NSAutorelease(make(Space::DeviceRGB, red, green, blue, alpha));
}

NSColor* NSColor::colorWithDeviceWhite(CGFloat white, CGFloat alpha)
{
    return NSAutorelease(make(Space::DeviceWhite, white, white, white, alpha));
}

// The static is set up on the first call, once even if several threads arrive together, and later
// calls return the same pointer. The other named colours work the same way.
NSColor* NSColor::blackColor()
{
    static NSColor* const color = shared(Space::CalibratedWhite, 0.0, 0.0, 0.0, 1.0);
    return color;
}

NSColor* NSColor::darkGrayColor()
{
    static NSColor* const color = shared(Space::CalibratedWhite, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0);
    return color;
}

NSColor* NSColor::grayColor()
{
    static NSColor* const color = shared(Space::CalibratedWhite, 0.5, 0.5, 0.5, 1.0);
    return color;
}

NSColor* NSColor::lightGrayColor()
{
    static NSColor* const color = shared(Space::CalibratedWhite, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1.0);
    return color;
}

NSColor* NSColor::whiteColor()
{
    static NSColor* const color = shared(Space::CalibratedWhite, 1.0, 1.0, 1.0, 1.0);
    return color;
}

NSColor* NSColor::clearColor()
{
    static NSColor* const color = shared(Space::CalibratedWhite, 0.0, 0.0, 0.0, 0.0);
    return color;
}

// An object separate from blackColor, though isEqual finds the two equal; compare by value, not by
// pointer.
NSColor* NSColor::textColor()
{
    static NSColor* const color = shared(Space::CalibratedWhite, 0.0, 0.0, 0.0, 1.0);
    return color;
}

NSColor* NSColor::textBackgroundColor()
{
    static NSColor* const color = shared(Space::CalibratedWhite, 1.0, 1.0, 1.0, 1.0);
    return color;
}

NSColor* NSColor::controlColor()
{
    static NSColor* const color = shared(Space::CalibratedWhite, 0.91, 0.91, 0.91, 1.0);
    return color;
}

NSColor* NSColor::redColor()
{
    static NSColor* const color = shared(Space::CalibratedRGB, 1.0, 0.0, 0.0, 1.0);
    return color;
}

NSColor* NSColor::greenColor()
{
    static NSColor* const color = shared(Space::CalibratedRGB, 0.0, 1.0, 0.0, 1.0);
    return color;
}

NSColor* NSColor::blueColor()
{
    static NSColor* const color = shared(Space::CalibratedRGB, 0.0, 0.0, 1.0, 1.0);
    return color;
}

NSColor* NSColor::yellowColor()
{
    static NSColor* const color = shared(Space::CalibratedRGB, 1.0, 1.0, 0.0, 1.0);
    return color;
}

NSColor* NSColor::orangeColor()
{
    static NSColor* const color = shared(Space::CalibratedRGB, 1.0, 0.5, 0.0, 1.0);
    return color;
}

NSColor* NSColor::selectedTextBackgroundColor()
{
    static NSColor* const color = shared(Space::CalibratedRGB, 0.71, 0.84, 1.0, 1.0);
    return color;
}
// Makes a new colour and leaves this one alone, which matters because it may be a shared named
// colour. The new alpha replaces the old one and is not multiplied with it.
NSColor* NSColor::colorWithAlphaComponent(CGFloat alpha) const
{
    return NSAutorelease(make(mSpace, mRed, mGreen, mBlue, alpha));
}

NSString* NSColor::colorSpaceName() const
{
    switch (mSpace) {
    case Space::CalibratedRGB: return "NSCalibratedRGBColorSpace"_ns;
    case Space::CalibratedWhite: return "NSCalibratedWhiteColorSpace"_ns;
    case Space::DeviceRGB: return "NSDeviceRGBColorSpace"_ns;
    case Space::DeviceWhite: return "NSDeviceWhiteColorSpace"_ns;
    }
    // Reached only if mSpace holds a value outside the four cases.
    return "NSCalibratedRGBColorSpace"_ns;
}

// Changes the tag and, for the white spaces, reduces the colour to one level; no calibration is
// applied. Pure red becomes white 1/3, and converting back gives a grey, since the hue is gone. A
// nil or unknown name gives nil.
NSColor* NSColor::colorUsingColorSpaceName(NSString* name) const
{
    if (!name) return nil;
    CGFloat white = whiteComponent();
    if (name->isEqualToString("NSCalibratedRGBColorSpace"_ns))
        return NSAutorelease(make(Space::CalibratedRGB, mRed, mGreen, mBlue, mAlpha));
    if (name->isEqualToString("NSDeviceRGBColorSpace"_ns))
        return NSAutorelease(make(Space::DeviceRGB, mRed, mGreen, mBlue, mAlpha));
    if (name->isEqualToString("NSCalibratedWhiteColorSpace"_ns))
        return NSAutorelease(make(Space::CalibratedWhite, white, white, white, mAlpha));
    if (name->isEqualToString("NSDeviceWhiteColorSpace"_ns))
        return NSAutorelease(make(Space::DeviceWhite, white, white, white, mAlpha));
    return nil;
}

// A plain average, not weighted by brightness: pure red, green and blue each give 1/3. White
// colours return their stored level directly, which avoids rounding from the sum and division.
CGFloat NSColor::whiteComponent() const noexcept { return isWhite() ? mRed : (mRed + mGreen + mBlue) / 3; }

// Null pointers are skipped, so a caller can ask for just the components it needs. A white colour
// answers with its level three times.
void NSColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const
{
    if (red) *red = mRed;
    if (green) *green = mGreen;
    if (blue) *blue = mBlue;
    if (alpha) *alpha = mAlpha;
}

void NSColor::getWhite(CGFloat* white, CGFloat* alpha) const
{
    if (white) *white = whiteComponent();
    if (alpha) *alpha = mAlpha;
}

void NSColor::set() const
{
    setFill();
    setStroke();
}

// Without a current context the call has no effect, and the colour is not remembered for a context
// set later.
void NSColor::setFill() const
{
    if (NSGraphicsContext* context = NSGraphicsContext::currentContext())
        CGContextSetRGBFillColor(context->graphicsPort(), mRed, mGreen, mBlue, mAlpha);
}

void NSColor::setStroke() const
{
    if (NSGraphicsContext* context = NSGraphicsContext::currentContext())
        CGContextSetRGBStrokeColor(context->graphicsPort(), mRed, mGreen, mBlue, mAlpha);
}

// Created on first use and kept until dealloc; the caller does not own it and must retain it to
// hold it longer than this colour.
CGColorRef NSColor::CGColor() const
{
    if (!mCGColor) mCGColor = CGColorCreateGenericRGB(mRed, mGreen, mBlue, mAlpha);
    return mCGColor;
}

// The space counts too: calibrated black and device black differ although they draw alike.
// Components are compared exactly, so 0.5 and 0.5000001 are unequal. Nil or an object of another
// class fails the cast and gives NO.
BOOL NSColor::isEqual(id other) const
{
    auto* color = dynamic_cast<NSColor*>(other);
    if (!color) return NO;
    return color->mSpace == mSpace && color->mRed == mRed && color->mGreen == mGreen && color->mBlue == mBlue &&
           color->mAlpha == mAlpha;
}

// Packs the components as four bytes, so opaque red gives 0xFF0000FF. Equal colours get equal
// hashes as isEqual requires. Close colours, or the same components in another space, may collide,
// which costs a lookup some time but not its correctness.
NSUInteger NSColor::hash() const
{
    auto byte = [](CGFloat v) { return static_cast<NSUInteger>(std::lround(v * 255)); };
    return byte(mRed) << 24 | byte(mGreen) << 16 | byte(mBlue) << 8 | byte(mAlpha);
}

NSString* NSColor::description()
{
    // White colours print their level once: 50 % grey reads "NSCalibratedWhiteColorSpace 0.5 1".
    if (isWhite()) return NSString::stringWithFormat("%s %g %g", colorSpaceName()->UTF8String(), mRed, mAlpha);
    return NSString::stringWithFormat("%s %g %g %g %g", colorSpaceName()->UTF8String(), mRed, mGreen, mBlue,
                                      mAlpha);
}

void NSColor::dealloc()
{
    CGColorRelease(mCGColor);
    mCGColor = nullptr;
    super::dealloc();
}
