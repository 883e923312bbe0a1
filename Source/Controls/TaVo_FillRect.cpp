/*
 * Draws a panel through a cached layer. Setters store a value and call changed, which marks the
 * layer stale and asks for a redraw; drawRect hands that mark and renderLayers to the layer. The
 * path is rebuilt inside renderLayers, so a new radius needs no other step.
 */
#include "TaVo_FillRect.h"

#include "TaVo_Rect.h"

#include <algorithm>
#include <cmath>

TaVo_FillRect* TaVo_FillRect::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_FillRect* TaVo_FillRect::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_FillRect::initCustomControl()
{
    viewRect = bounds();
    mFillColor = NSRef<NSColor>::Retain(style->toolBarColor());
    mFrameColor = NSRef<NSColor>::Retain(style->sectionFrameColor());
    mFrameWidth = kDefaultFrameWidth;
    mRadius = kDefaultRadius;
    mGradient.reset();
    gradientFill = drawFrame = menuBarMode = NO;
    initLayers = YES;
}

void TaVo_FillRect::changed()
{
    // A redraw alone is not enough, since the layer could then show the old panel again.
    initLayers = YES;
    setNeedsDisplay(YES);
}

void TaVo_FillRect::setFillColor(NSColor* color)
{
    mFillColor = NSRef<NSColor>::Retain(color);
    // The gradient object is kept, but it stays unused until setGradientFill turns this flag back
    // on.
    gradientFill = NO;
    changed();
}

void TaVo_FillRect::setGradientFill(TaVo_Gradient* gradient)
{
    mGradient = NSRef<TaVo_Gradient>::Retain(gradient);
    gradientFill = YES;
    changed();
}

void TaVo_FillRect::setFrameColor(NSColor* color)
{
    mFrameColor = NSRef<NSColor>::Retain(color);
    drawFrame = YES;
    changed();
}

void TaVo_FillRect::setFrameColor(NSColor* color, float width)
{
    // Stored first, because the call below marks the panel changed for both values.
    mFrameWidth = width;
    setFrameColor(color);
}

void TaVo_FillRect::setDrawFrame(BOOL flag)
{
    drawFrame = flag;
    changed();
}

void TaVo_FillRect::setRadius(float radius)
{
    mRadius = radius;
    changed();
}

void TaVo_FillRect::setMenubarMode()
{
    // This also turns the frame on, which the mode needs because it skips the fill. The flag below
    // may follow the redraw request, as it is read only when the panel is rendered.
    setFrameColor(NSColor::colorWithCalibratedWhite(kMenuBarFrameWhite, 1));
    menuBarMode = YES;
}

void TaVo_FillRect::mouseDown(NSEvent*) { becomeFirstResponderOfWindow(); }

void TaVo_FillRect::renderLayers(CGContextRef context)
{
    // Whole points; a radius beyond any panel's size draws as that size would.
    constexpr float kLargestRadius = 1e6f;
    // Clamped before the cast because converting an out-of-range float to an integer is undefined;
    // NaN and infinity give 0. A radius of 3.9 becomes 3.
    const float whole = std::isfinite(mRadius) ? std::trunc(std::clamp(mRadius, -kLargestRadius, kLargestRadius)) : 0;
    const auto radius = static_cast<SInt32>(whole);
    framePath.reset(TaVo_Rect::pathWithRect(viewRect, radius, 0, -1, 0));
    rectLayer.render(context, viewRect.size, [&] {
        if (!menuBarMode) {
            // A gradient fill set with nil falls to the colour branch, and with no colour either
            // the inside stays unpainted.
            if (gradientFill && mGradient) {
                mGradient->fillPath(framePath.get(), viewRect);
            } else if (mFillColor) {
                mFillColor->setFill();
                framePath->fill();
            }
        }
        // Outside menu-bar mode too: the main view frames its toolbar panel.
        if (drawFrame && mFrameColor) {
            mFrameColor->setStroke();
            framePath->setLineWidth(mFrameWidth);
            framePath->strokeInside();
        }
    });
}

void TaVo_FillRect::drawRect(NSRect dirtyRect)
{
    rectLayer.displayPanel(currentPort(), dirtyRect, initLayers, [this](CGContextRef port) { renderLayers(port); });
}
