// The background of the pictures (filter, oscillator, wave shape): the panel colour
// inside the picture's rounded outline and, clipped to it, a grid of lines 0.5 point
// thick in the style's guide colour across the whole width or height of the view's
// rectangle, counted from its lower left corner at a step of trunc(height /
// stepDivisor). The horizontal lines are at k × step for k = 1 to horizontalLines
// (along the bottom edge when the step is 0); the vertical ones at k × step as far as
// the width reaches, none when the step is 0. Lines beyond the view are clipped.
// Draws in the current context; main thread only.
#pragma once

#include "TaVo_Layer.h"

#include <AppKit/AppKit.h>

struct TaVo_PictureGrid {
    int stepDivisor;
    int horizontalLines;
};

// The panel and its grid, drawn now.
void TaVo_DrawPicturePanel(NSRect viewRect, NSBezierPath* outline, TaVo_PictureGrid grid);
// The same from a cached layer of the view's size at the view's origin: rendered
// first when needsRender is set (which it clears), then composited.
void TaVo_DrawCachedPicturePanel(TaVo_Layer& layer, BOOL& needsRender, CGContextRef port, NSRect viewRect,
                                 NSBezierPath* outline, TaVo_PictureGrid grid);
