// A shadow under what is drawn next in the current context: colour, offset and blur
// radius in the window's base coordinates (not scaled with the drawing). The drawing
// additions' initialiser makes one from the three at once.
#pragma once

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

class NSColor;

class NSShadow : public NSSubclass<NSShadow, NSObject> {
public:
    // Black at alpha 1/3, no offset, no blur.
    NSShadow* init() override;
    NSShadow* initWithColor(NSColor* color, NSSize offset, CGFloat blurRadius);

    NSColor* shadowColor() const noexcept { return mColor; }
    void setShadowColor(NSColor* color); // retained
    NSSize shadowOffset() const noexcept { return mOffset; }
    void setShadowOffset(NSSize offset) { mOffset = offset; }
    CGFloat shadowBlurRadius() const noexcept { return mBlurRadius; }
    void setShadowBlurRadius(CGFloat radius) { mBlurRadius = radius < 0 ? 0 : radius; }

    // Makes this the shadow of the current context's graphics state (until the
    // state is restored).
    void set() const;

protected:
    void dealloc() override;

private:
    NSColor* mColor = nullptr; // retained
    NSSize mOffset{};
    CGFloat mBlurRadius = 0;
};
