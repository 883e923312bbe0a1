// The background grid of the pictures: lines 0.5 point thick in the style's guide
// colour across the whole width or height of the view's rectangle, counted from its
// lower left corner at a step of trunc(height / stepDivisor). The horizontal lines
// are at k × step for k = 1 to horizontalLines (along the bottom edge when the step
// is 0); the vertical ones at k × step as far as the width reaches, none when the
// step is 0. Lines beyond the view are clipped. Draws in the current context.
#pragma once

#include <AppKit/AppKit.h>

void TaVo_DrawGuideGrid(NSRect viewRect, int stepDivisor, int horizontalLines);
