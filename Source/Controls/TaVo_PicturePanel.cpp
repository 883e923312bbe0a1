/*
 * Paints the shared background of the picture views, either straight into the current context or
 * into a layer that later draws reuse. The cached form renders through the direct one, so both
 * paint the same panel and grid.
 */
#include "TaVo_PicturePanel.h"

#include "TaVo_GUIStyle.h"
#include "TaVo_Range.h"

namespace {

constexpr double kLineThickness = 0.5;

void DrawGrid(NSRect viewRect, TaVo_PictureGrid grid)
{
    if (grid.stepDivisor <= 0) return;
    TaVo_GUIStyle::sharedStyle()->graphicGuideColor()->setFill();
    const double x = viewRect.origin.x, y = viewRect.origin.y;
    const double w = viewRect.size.width, h = viewRect.size.height;
    const NSInteger step = TaVo_Truncate(h / grid.stepDivisor);
    for (int k = 1; k <= grid.horizontalLines; ++k)
        NSRectFill(NSMakeRect(x, y + static_cast<double>(k * step), w, kLineThickness));
    // A height smaller than stepDivisor truncates the step to 0, and the width must not be divided
    // by that.
    if (step <= 0) return;
    const NSInteger verticalLines = TaVo_Truncate(w / static_cast<double>(step));
    for (NSInteger k = 1; k <= verticalLines; ++k)
        NSRectFill(NSMakeRect(x + static_cast<double>(k * step), y, kLineThickness, h));
}

} // namespace

void TaVo_DrawPicturePanel(NSRect viewRect, NSBezierPath* outline, TaVo_PictureGrid grid)
{
    NSGraphicsContext::saveGraphicsState();
    TaVo_GUIStyle::sharedStyle()->controlFillColor()->setFill();
    outline->fill();
    outline->addClip();
    DrawGrid(viewRect, grid);
    NSGraphicsContext::restoreGraphicsState();
}

void TaVo_DrawCachedPicturePanel(TaVo_Layer& layer, BOOL& needsRender, CGContextRef port, NSRect viewRect,
                                 NSBezierPath* outline, TaVo_PictureGrid grid)
{
    // Without a port the flag stays set, so the render is tried again at the next call.
    if (needsRender && port) {
        layer.render(port, viewRect.size, [&] { TaVo_DrawPicturePanel(viewRect, outline, grid); });
        needsRender = NO;
    }
    layer.drawAtPoint(port, NSZeroPoint);
}
