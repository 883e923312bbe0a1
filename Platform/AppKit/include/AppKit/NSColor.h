// Colours: calibrated or device RGB and grey, with alpha, each component 0 to 1.
// Colours are immutable; factories answer autoreleased colours (the named colours
// answer shared ones that live for the process).
#pragma once

#include <CoreGraphics/CoreGraphics.h>

#include <Foundation/NSObject.h>

class NSString;

class NSColor : public NSSubclass<NSColor, NSObject> {
public:
    static NSColor* colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static NSColor* colorWithCalibratedWhite(CGFloat white, CGFloat alpha);
    static NSColor* colorWithDeviceRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static NSColor* colorWithDeviceWhite(CGFloat white, CGFloat alpha);

    static NSColor* blackColor();     // white 0
    static NSColor* darkGrayColor();  // white 1/3
    static NSColor* grayColor();      // white 0.5
    static NSColor* lightGrayColor(); // white 2/3
    static NSColor* whiteColor();     // white 1
    static NSColor* clearColor();     // white 0, alpha 0
    static NSColor* redColor();       // RGB 1, 0, 0
    static NSColor* greenColor();     // RGB 0, 1, 0
    static NSColor* blueColor();      // RGB 0, 0, 1
    static NSColor* yellowColor();    // RGB 1, 1, 0
    static NSColor* orangeColor();    // RGB 1, 0.5, 0
    static NSColor* textColor();      // black
    static NSColor* textBackgroundColor();        // white
    static NSColor* selectedTextBackgroundColor(); // RGB 0.71, 0.84, 1
    static NSColor* controlColor();   // white 0.91

    // The same colour with another alpha (autoreleased).
    NSColor* colorWithAlphaComponent(CGFloat alpha) const;
    // "NSCalibratedRGBColorSpace", "NSCalibratedWhiteColorSpace", "NSDeviceRGBColorSpace"
    // or "NSDeviceWhiteColorSpace".
    NSString* colorSpaceName() const;
    // This colour in an RGB or white space named as above; nil for another name.
    NSColor* colorUsingColorSpaceName(NSString* name) const;

    // RGB components of any colour (a grey answers its white three times).
    CGFloat redComponent() const noexcept { return mRed; }
    CGFloat greenComponent() const noexcept { return mGreen; }
    CGFloat blueComponent() const noexcept { return mBlue; }
    CGFloat alphaComponent() const noexcept { return mAlpha; }
    // The white of a grey; of an RGB colour the mean of its three components.
    CGFloat whiteComponent() const noexcept;
    // Null pointers are skipped.
    void getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    void getWhite(CGFloat* white, CGFloat* alpha) const;

    // The current context's fill and stroke colour (set), or one of them.
    void set() const;
    void setFill() const;
    void setStroke() const;
    // The colour as a Core Graphics colour, owned by the NSColor.
    CGColorRef CGColor() const;

    BOOL isEqual(id other) const override;
    NSUInteger hash() const override;
    id copyWithZone(NSZone*) override { return retain(); }
    NSString* description() override;

protected:
    void dealloc() override;

private:
    enum class Space { CalibratedRGB, CalibratedWhite, DeviceRGB, DeviceWhite };
    static NSColor* make(Space space, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static NSColor* shared(Space space, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    bool isWhite() const noexcept { return mSpace == Space::CalibratedWhite || mSpace == Space::DeviceWhite; }

    Space mSpace = Space::CalibratedRGB;
    CGFloat mRed = 0, mGreen = 0, mBlue = 0, mAlpha = 1;
    mutable CGColorRef mCGColor = nullptr; // made on first use
};
