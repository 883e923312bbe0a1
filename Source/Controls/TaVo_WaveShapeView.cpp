/*
 * Draws one period of the chosen wave shape, filled and outlined, over a grid panel. setWaveShape
 * only marks the curve as stale; drawRect rebuilds it through recomputePath, so several changes
 * between two draws cost one rebuild, and curve() returns the old path until then. All geometry
 * derives from viewRect, which initCustomControl takes once from the bounds.
 */
#include "TaVo_WaveShapeView.h"

#include "TaVo_PicturePanel.h"
#include "TaVo_Range.h"
#include "TaVo_Rect.h"

#include <array>

namespace {

// The grid: a step of a 25th of the height, 24 horizontal lines.
constexpr TaVo_PictureGrid kGrid{25, 24};
// The drawing area keeps a tenth of its height free above and below.
constexpr double kVerticalMargin = 0.1;
// The random shape's five steps, in parts of the drawing area's height.
constexpr std::array<double, 5> kRandomSteps{0.32, 0.92, 0.11, 0.77, 0.23};

NSPoint P(double x, double y) { return NSMakePoint(x, y); }

} // namespace

TaVo_WaveShapeView* TaVo_WaveShapeView::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_WaveShapeView* TaVo_WaveShapeView::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_WaveShapeView::initCustomControl()
{
    viewRect = NSIntegralRect(bounds());
    fillColor = style->graphicFillColor();
    strokeColor = style->graphicStrokeColor();
    // The paths are owned, so earlier ones are released before being replaced.
    NSRelease(wavePath);
    wavePath = NSBezierPath::allocInit();
    NSRelease(framePath);
    framePath = TaVo_Rect::pathWithRect(viewRect, 5, 0, -1, 0);
    mWaveShape = 0;
    mRecomputePath = YES;
}

void TaVo_WaveShapeView::dealloc()
{
    NSRelease(wavePath);
    NSRelease(framePath);
    super::dealloc();
}

void TaVo_WaveShapeView::setWaveShape(UInt32 shape)
{
    mWaveShape = shape;
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

void TaVo_WaveShapeView::drawRect(NSRect)
{
    if (mRecomputePath) recomputePath();
    TaVo_DrawPicturePanel(viewRect, framePath, kGrid);
    // The saved state confines the clip to the curve: recomputePath places points outside the
    // frame on purpose, and later drawing must not inherit the clip.
    NSGraphicsContext::saveGraphicsState();
    framePath->addClip();
    fillColor->setFill();
    // Filled before the stroke, so that the fill does not cover the inner half of the outline.
    // Filling closes an open path by itself, while the stroke leaves that closing line out.
    wavePath->fill();
    strokeColor->setStroke();
    wavePath->stroke();
    NSGraphicsContext::restoreGraphicsState();
    mRecomputePath = NO;
}

// Lays the shape out in an inset area. For a viewRect of 200 by 100 at the origin, e is 10 and the
// area starts at (2, 10) with W 196 and H 80, so under is -10, below the frame's bottom edge.
void TaVo_WaveShapeView::recomputePath()
{
    wavePath->removeAllPoints();
    wavePath->setLineWidth(1);
    const NSRect r1 = NSInsetRect(viewRect, 1, 0);
    const double e = static_cast<double>(TaVo_Truncate(kVerticalMargin * r1.size.height));
    const NSRect r = NSIntegralRect(NSInsetRect(r1, 1, e));
    const double x0 = static_cast<double>(TaVo_Truncate(r.origin.x));
    const double y0 = static_cast<double>(TaVo_Truncate(r.origin.y));
    const double W = static_cast<double>(TaVo_Truncate(r.size.width));
    const double H = static_cast<double>(TaVo_Truncate(r.size.height));
    // Below the drawing area, so that the filled region reaches the frame's bottom.
    const double under = y0 - 2 * e;
    NSBezierPath* p = wavePath;
    switch (mWaveShape) {
    case 0: // Sine
        p->moveToPoint(P(x0, y0 + H / 2));
        // One cubic curve stands in for the sine. The control points lie a full H beyond the area,
        // but the curve itself peaks only about 0.43 H above and below the middle, near 0.26 W and
        // 0.74 W.
        p->curveToPoint(P(x0 + W, y0 + H / 2), P(x0 + W / 2, y0 + 2 * H), P(x0 + W / 2, y0 - H));
        break;
    case 1: // Triangle
        p->moveToPoint(P(x0, y0 + H / 2));
        p->lineToPoint(P(x0 + W / 4, y0 + H));
        p->lineToPoint(P(x0 + 3 * W / 4, y0));
        p->lineToPoint(P(x0 + W, y0 + H / 2));
        break;
    case 2: // Square
        p->moveToPoint(P(x0, y0 + H / 2));
        p->lineToPoint(P(x0, y0 + H));
        p->lineToPoint(P(x0 + W / 2, y0 + H));
        p->lineToPoint(P(x0 + W / 2, y0));
        p->lineToPoint(P(x0 + W, y0));
        p->lineToPoint(P(x0 + W, y0 + H / 2));
        break;
    case 3: // Saw Up
        // Starts and ends at under, so the line that closes the fill runs beneath the frame and is
        // clipped away.
        p->moveToPoint(P(x0 - 2, under));
        p->lineToPoint(P(x0 + W, y0 + H));
        p->lineToPoint(P(x0 + W, under));
        break;
    case 4: // Saw Down
        p->moveToPoint(P(x0, under));
        p->lineToPoint(P(x0, y0 + H));
        p->lineToPoint(P(x0 + W + 2, under));
        break;
    case 5: { // Random: five steps 0.2 W wide, the outer two reaching 2 beyond the area
        // The extra 2 on each side undoes the two insets of 1, which puts the shape's outer edges
        // on the sides of viewRect.
        p->moveToPoint(P(x0 - 2, y0 + kRandomSteps[0] * H));
        for (std::size_t i = 0; i < kRandomSteps.size(); ++i) {
            const double level = y0 + kRandomSteps[i] * H;
            const double end = i + 1 < kRandomSteps.size() ? x0 + 0.2 * static_cast<double>(i + 1) * W : x0 + W + 2;
            // From the second step on, this draws the riser from the previous level. With H 80 the
            // first riser climbs from y0 + 25.6 to y0 + 73.6.
            if (i > 0) p->lineToPoint(P(x0 + 0.2 * static_cast<double>(i) * W, level));
            p->lineToPoint(P(end, level));
        }
        p->lineToPoint(P(x0 + W + 2, under));
        p->lineToPoint(P(x0 - 2, under));
        break;
    }
    // The path was emptied above, so the panel and grid appear alone.
    default: break; // no curve
    }
}
