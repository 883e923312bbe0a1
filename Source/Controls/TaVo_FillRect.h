// A background panel: a rounded rectangle filled with a colour or a gradient and,
// when asked, framed inside its outline; in menu-bar mode (a section's title bar)
// only framed. The panel is drawn once into a cached layer, again after each
// setter. It swallows clicks and sets no gesture. Not flipped. Main thread only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_Layer.h"

#include <Foundation/NSRef.h>

class TaVo_FillRect : public NSSubclass<TaVo_FillRect, TaVo_BaseControl> {
public:
    TaVo_FillRect* initWithFrame(NSRect frame) override;
    TaVo_FillRect* initWithCoder(NSCoder* coder) override;
    // The style's toolbar colour, its section frame colour at width 1, radius 3, no
    // frame, no gradient.
    void initCustomControl();

    // Each setter renders the panel again at the next draw and redraws.
    void setFillColor(NSColor* color);     // a plain fill from now on
    void setGradientFill(TaVo_Gradient* gradient); // nil fills with the fill colour
    void setFrameColor(NSColor* color);    // and turns the frame on
    void setFrameColor(NSColor* color, float width);
    void setDrawFrame(BOOL flag);
    void setRadius(float radius);          // truncated to whole points for the outline
    // The title-bar look: a 0.18-white frame and no fill.
    void setMenubarMode();

    NSColor* fillColor() const noexcept { return mFillColor.get(); }
    NSColor* frameColor() const noexcept { return mFrameColor.get(); }
    TaVo_Gradient* gradient() const noexcept { return mGradient.get(); }
    float frameWidth() const noexcept { return mFrameWidth; }
    float radius() const noexcept { return mRadius; }
    BOOL drawsFrame() const noexcept { return drawFrame; }
    BOOL isMenuBarMode() const noexcept { return menuBarMode; }
    BOOL fillsWithGradient() const noexcept { return gradientFill; }

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    void mouseDown(NSEvent* event) override;
    void drawRect(NSRect dirtyRect) override;
    void renderLayers(CGContextRef context);

    static constexpr float kDefaultFrameWidth = 1.0f;
    static constexpr float kDefaultRadius = 3.0f;
    static constexpr double kMenuBarFrameWhite = 0.18;

private:
    void changed();

    NSRef<NSColor> mFillColor;
    NSRef<NSColor> mFrameColor;
    float mFrameWidth = kDefaultFrameWidth;
    float mRadius = kDefaultRadius;
    NSRef<TaVo_Gradient> mGradient;
    BOOL gradientFill = NO;
    BOOL drawFrame = NO;
    BOOL menuBarMode = NO;
    NSRect viewRect{};
    NSRef<NSBezierPath> framePath; // rebuilt at each render
    TaVo_Layer rectLayer;
    BOOL initLayers = YES;
};
