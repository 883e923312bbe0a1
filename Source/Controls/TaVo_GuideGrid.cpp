/*
 * Fills thin rectangles for a grid whose vertical lines reuse the step taken from the height,
 * which makes its cells square.
 */
#include "TaVo_GuideGrid.h"

#include "TaVo_GUIStyle.h"
#include "TaVo_Range.h"

namespace {

constexpr double kLineThickness = 0.5;

} // namespace

void TaVo_DrawGuideGrid(NSRect viewRect, int stepDivisor, int horizontalLines)
{
    if (stepDivisor <= 0) return;
    TaVo_GUIStyle::sharedStyle()->graphicGuideColor()->setFill();
    const double x = viewRect.origin.x, y = viewRect.origin.y;
    const double w = viewRect.size.width, h = viewRect.size.height;
    const NSInteger step = TaVo_Truncate(h / stepDivisor);
    for (int k = 1; k <= horizontalLines; ++k)
        NSRectFill(NSMakeRect(x, y + static_cast<double>(k * step), w, kLineThickness));
    if (step <= 0) return;
    // For 200 by 100 and a divisor of 8 the step is 12, giving 16 vertical lines, the last at 192.
    const NSInteger verticalLines = TaVo_Truncate(w / static_cast<double>(step));
    for (NSInteger k = 1; k <= verticalLines; ++k)
        NSRectFill(NSMakeRect(x + static_cast<double>(k * step), y, kLineThickness, h));
}
