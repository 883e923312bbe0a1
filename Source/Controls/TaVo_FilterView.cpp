#include "TaVo_FilterView.h"

#include "TaVo_PicturePanel.h"
#include "TaVo_Range.h"
#include "TaVo_Rect.h"

namespace {

// The grid: a step of a seventh of the height, six horizontal lines.
constexpr TaVo_PictureGrid kGrid{7, 6};
// The pass band lies at 0.66 of the graph height; full resonance lifts the peak by
// another 0.33 of it.
constexpr double kPassBand = 0.66;
constexpr double kPeakRange = 0.33;
// The knee is 0.2 of the graph width wide.
constexpr double kKnee = 0.2;
// A low-pass whose cutoff lies beyond this narrows its knee to stay in the graph.
constexpr double kLowPassNarrowing = 0.8;
// Band-pass skirts, band-stop shoulders and humps, in parts of the graph height.
constexpr double kSkirt = 0.05;
constexpr double kShoulder = 0.75;
constexpr double kHump = 0.15;
constexpr double kCurveFlatness = 3.0;

NSPoint P(double x, double y) { return NSMakePoint(x, y); }

} // namespace

TaVo_FilterView* TaVo_FilterView::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_FilterView* TaVo_FilterView::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_FilterView::initCustomControl()
{
    mInit = YES;
    lineWidth = 1;
    viewRect = bounds();
    x_padding = lineWidth;
    y_padding = 4 * lineWidth;
    graphRect = NSInsetRect(viewRect, x_padding, y_padding);
    width = static_cast<float>(graphRect.size.width);
    height = static_cast<float>(graphRect.size.height);
    strokeColor = style->graphicStrokeColor();
    NSRelease(graphPath);
    graphPath = NSBezierPath::allocInit();
    NSRelease(framePath);
    framePath = TaVo_Rect::pathWithRect(viewRect, 5, 1, 0);
    mouseButtonDown = NO;
    setMode(0);
    stopBandSize = 0.13f;
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

void TaVo_FilterView::dealloc()
{
    NSRelease(graphPath);
    NSRelease(framePath);
    super::dealloc();
}

void TaVo_FilterView::setMode(UInt32 mode)
{
    mMode = mode;
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

void TaVo_FilterView::setFrequency(float frequency)
{
    mFrequency = TaVo_Clamp(frequency, 0.0f, 1.0f);
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

void TaVo_FilterView::setRes(float res)
{
    mRes = TaVo_Clamp(res, 0.0f, 1.0f);
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

void TaVo_FilterView::checkInternalBounds()
{
    mFrequency = TaVo_Clamp(mFrequency, 0.0f, 1.0f);
    mRes = TaVo_Clamp(mRes, 0.0f, 1.0f);
}

void TaVo_FilterView::mouseDown(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    mouseButtonDown = YES;
    const NSPoint p = locationOf(event);
    prev_x = static_cast<float>(p.x);
    prev_y = static_cast<float>(p.y);
    sendActionWithGesture(kGestureBegin);
}

void TaVo_FilterView::mouseDragged(NSEvent* event)
{
    // A graph area of no size has no travel to measure the motion against.
    if (!(width > 0 && height > 0)) return;
    const NSPoint p = locationOf(event);
    const float factor = shiftKeyHeld(event) ? kShiftDragFactor : 1.0f;
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    const float dx = (x - prev_x) / width * factor;
    prev_x = x;
    mFrequency += dx;
    const float dy = (y - prev_y) / height * factor;
    prev_y = y;
    mRes += dy;
    checkInternalBounds();
    mRecomputePath = YES;
    sendActionWithGesture(kGestureValueChange);
    setNeedsDisplay(YES);
}

void TaVo_FilterView::mouseUp(NSEvent*)
{
    mouseButtonDown = NO;
    sendActionWithGesture(kGestureEnd);
}

void TaVo_FilterView::drawRect(NSRect)
{
    TaVo_DrawCachedPicturePanel(backgroundLayer, mInit, currentPort(), viewRect, framePath, kGrid);
    if (mRecomputePath) recomputePath();
    NSGraphicsContext::saveGraphicsState();
    framePath->addClip();
    style->graphicFillColor()->setFill();
    graphPath->fill();
    strokeColor->setStroke();
    graphPath->stroke();
    NSGraphicsContext::restoreGraphicsState();
    mRecomputePath = NO;
}

void TaVo_FilterView::recomputePath()
{
    graphPath->removeAllPoints();
    graphPath->setLineWidth(lineWidth);
    graphPath->setFlatness(kCurveFlatness);
    switch (mMode) {
    case 0: redrawLowPassPath(); break;
    case 1: redrawHighPassPath(); break;
    case 2: redrawBandPassPath(); break;
    case 3: redrawBandStopPath(); break;
    default: break; // no curve
    }
}

// The levels and edges the four curves share, in view coordinates.
struct TaVo_FilterView::CurveFrame {
    double gx, gy, W, H, f, r;
    double xF;     // the cutoff
    double base;   // the pass-band level
    double peak;   // the resonance peak above it
    double bottom; // just below the frame, so that the fill reaches its edges
    double left, right;
};

TaVo_FilterView::CurveFrame TaVo_FilterView::curveFrame() const
{
    CurveFrame c{};
    c.gx = graphRect.origin.x;
    c.gy = graphRect.origin.y;
    c.W = width;
    c.H = height;
    c.f = mFrequency;
    c.r = mRes;
    c.xF = c.gx + c.W * c.f;
    c.base = c.gy + kPassBand * c.H;
    c.peak = c.base + kPeakRange * c.H * c.r;
    c.bottom = c.gy - 2.0 * y_padding;
    c.left = c.gx - 2.0 * x_padding;
    c.right = c.gx + c.W + 2.0 * x_padding;
    return c;
}

void TaVo_FilterView::redrawLowPassPath()
{
    const CurveFrame c = curveFrame();
    const double d = c.f > kLowPassNarrowing ? (1.0 - c.f) * c.W : kKnee * c.W, q = d / 4;
    graphPath->moveToPoint(P(c.left, c.base));
    graphPath->lineToPoint(P(c.xF - 2 * d, c.base));
    graphPath->curveToPoint(P(c.xF, c.peak), P(c.xF - d, c.base), P(c.xF - q, c.peak));
    graphPath->curveToPoint(P(c.xF + d, c.bottom), P(c.xF + q, c.peak), P(c.xF + d - q, c.bottom));
    graphPath->lineToPoint(P(c.left, c.bottom));
    graphPath->lineToPoint(P(c.left, c.base));
}

void TaVo_FilterView::redrawHighPassPath()
{
    const CurveFrame c = curveFrame();
    const double d = std::min(c.f, kKnee) * c.W, q = d / 4;
    graphPath->moveToPoint(P(c.xF - d, c.bottom));
    graphPath->curveToPoint(P(c.xF, c.peak), P(c.xF - d + q, c.bottom), P(c.xF - q, c.peak));
    graphPath->curveToPoint(P(c.xF + 2 * d, c.base), P(c.xF + q, c.peak), P(c.xF + d, c.base));
    graphPath->lineToPoint(P(c.right, c.base));
    graphPath->lineToPoint(P(c.right, c.bottom));
}

void TaVo_FilterView::redrawBandPassPath()
{
    const CurveFrame c = curveFrame();
    const double skirt = c.gy + kSkirt * c.H;
    // More resonance, a narrower band.
    appendBell(c, kKnee * c.W * (1.5 - c.r), skirt, c.gy, c.peak);
    graphPath->lineToPoint(P(c.right, c.bottom));
    graphPath->lineToPoint(P(c.left, c.bottom));
}

void TaVo_FilterView::redrawBandStopPath()
{
    const CurveFrame c = curveFrame();
    const double shoulder = c.gy + kShoulder * c.H;
    // The notch reaches the bottom of the graph area.
    appendBell(c, stopBandSize * c.W * (1.5 - c.r), shoulder, shoulder + kHump * c.H * c.r, c.gy);
    graphPath->lineToPoint(P(c.right, c.bottom));
    graphPath->lineToPoint(P(c.left, c.bottom));
    graphPath->lineToPoint(P(c.left, shoulder));
}

void TaVo_FilterView::appendBell(const CurveFrame& c, double halfWidth, double edge, double side, double centre)
{
    // From the left edge at its level to side level at halfWidth before the cutoff,
    // to the centre level at the cutoff, and mirrored to the right edge.
    const double w = halfWidth, q = w / 4, xF = c.xF;
    graphPath->moveToPoint(P(c.left, edge));
    graphPath->curveToPoint(P(xF - w, side), P(xF - w - 2 * q, edge), P(xF - w - q, side));
    graphPath->curveToPoint(P(xF, centre), P(xF - w + q, side), P(xF - q, centre));
    graphPath->curveToPoint(P(xF + w, side), P(xF + q, centre), P(xF + w - q, side));
    graphPath->curveToPoint(P(c.right, edge), P(xF + w + q, side), P(xF + w + 2 * q, edge));
}
