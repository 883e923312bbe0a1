// A rounded panel behind a group of controls (the model bar), filled with the
// style's rectangle gradient: radius 5, an outline inset for a line width of 2. Drawn
// once into a cached layer. Takes no clicks of its own. Not flipped, not opaque. Main
// thread only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_Layer.h"

#include <Foundation/NSRef.h>

class TaVo_RoundRect : public NSSubclass<TaVo_RoundRect, TaVo_BaseControl> {
public:
    TaVo_RoundRect* initWithFrame(NSRect frame) override;
    TaVo_RoundRect* initWithCoder(NSCoder* coder) override;
    void initCustomControl();
    // The outline of the rectangle (in the panel's coordinates); rendered again at
    // the next draw.
    void initFrameRects(NSRect rect);

    BOOL isOpaque() override { return NO; }
    void drawRect(NSRect dirtyRect) override;
    void renderLayers(CGContextRef context);

    static constexpr SInt32 kRadius = 5;
    static constexpr SInt32 kLineWidth = 2;

private:
    NSRect viewRect{};
    NSRef<NSBezierPath> framePath;
    TaVo_Layer rectLayer;
    BOOL initLayers = YES;
};
