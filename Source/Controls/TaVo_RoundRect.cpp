/*
 * Builds the panel's outline from its bounds at initialisation and fills it through a cached
 * layer: the stored viewRect sizes the layer and the gradient, and drawRect lends the layer a
 * callback that paints the path.
 */
#include "TaVo_RoundRect.h"

#include "TaVo_Rect.h"

TaVo_RoundRect* TaVo_RoundRect::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_RoundRect* TaVo_RoundRect::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_RoundRect::initCustomControl()
{
    viewRect = bounds();
    initFrameRects(viewRect);
}

void TaVo_RoundRect::initFrameRects(NSRect rect)
{
    // The last argument is the style, not the inset, so the line width of 2 insets each side by 2
    // / 2 = 1.
    framePath.reset(TaVo_Rect::pathWithRect(rect, kRadius, kLineWidth, 0));
    initLayers = YES;
    setNeedsDisplay(YES);
}

void TaVo_RoundRect::renderLayers(CGContextRef context)
{
    rectLayer.render(context, viewRect.size, [&] { style->rectFillGradient()->fillPath(framePath.get(), viewRect); });
}

void TaVo_RoundRect::drawRect(NSRect dirtyRect)
{
    rectLayer.displayPanel(currentPort(), dirtyRect, initLayers, [this](CGContextRef port) { renderLayers(port); });
}
