#include "TaVo_OscillatorView.h"

#include "TaVo_PicturePanel.h"
#include "TaVo_Range.h"
#include "TaVo_Rect.h"

namespace {

// The grid: a step of a 25th of the height, 26 horizontal lines.
constexpr TaVo_PictureGrid kGrid{25, 26};
// Control-point offsets, in graph heights: the fundamental and third harmonic swing
// 1.5 heights at full strength, the fifth harmonic half as far.
constexpr double kSwing = 1.5;
constexpr double kFifthSwing = 0.75;

NSPoint P(double x, double y) { return NSMakePoint(x, y); }

// cycles cycles of trunc(W / cycles) points from (x0, mid), each up by swing first.
void AppendCycles(NSBezierPath* path, double x0, double mid, double W, int cycles, double swing)
{
    const double n = static_cast<double>(TaVo_Truncate(W / cycles));
    path->moveToPoint(P(x0, mid));
    for (int k = 0; k < cycles; ++k) {
        const double x = x0 + k * n;
        path->curveToPoint(P(x + n, mid), P(x + n / 2, mid + swing), P(x + n / 2, mid - swing));
    }
}

} // namespace

TaVo_OscillatorView* TaVo_OscillatorView::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomView();
    return this;
}

TaVo_OscillatorView* TaVo_OscillatorView::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomView();
    return this;
}

void TaVo_OscillatorView::initCustomView()
{
    mInit = YES;
    viewRect = bounds();
    lineWidth = 1;
    waveRect = NSInsetRect(viewRect, lineWidth, 4 * lineWidth);
    width = static_cast<float>(waveRect.size.width);
    height = static_cast<float>(waveRect.size.height);
    fillColor = style->graphicFillColor();
    strokeColor = style->graphicStrokeColor();
    NSRelease(framePath);
    framePath = TaVo_Rect::pathWithRect(viewRect, 5, 0, -1, 0);
    for (NSBezierPath** path : {&wavePath, &wavePath2, &wavePath3}) {
        NSRelease(*path);
        *path = NSBezierPath::allocInit();
    }
    mouseButtonDown = NO;
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

void TaVo_OscillatorView::dealloc()
{
    NSRelease(framePath);
    NSRelease(wavePath);
    NSRelease(wavePath2);
    NSRelease(wavePath3);
    super::dealloc();
}

void TaVo_OscillatorView::setShape(float shape)
{
    mShape = TaVo_Clamp(shape, 0.0f, 1.0f);
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

void TaVo_OscillatorView::mouseDown(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    // A press after one whose release was lost keeps the single hide it made.
    if (!mouseButtonDown) NSCursor::hide();
    mouseButtonDown = YES;
    prev_y = static_cast<float>(locationOf(event).y);
    sendActionWithGesture(kGestureBegin);
}

void TaVo_OscillatorView::mouseDragged(NSEvent* event)
{
    // A graph area of no height has no travel to measure the motion against.
    if (!(height > 0)) return;
    const float y = static_cast<float>(locationOf(event).y);
    const float d = (y - prev_y) / height * (shiftKeyHeld(event) ? kShiftDragFactor : 1.0f);
    prev_y = y;
    mShape = TaVo_Clamp(mShape + d, 0.0f, 1.0f);
    mRecomputePath = YES;
    sendActionWithGesture(kGestureValueChange);
    setNeedsDisplay(YES);
}

void TaVo_OscillatorView::mouseUp(NSEvent*)
{
    endPress();
    sendActionWithGesture(kGestureEnd);
}

void TaVo_OscillatorView::endPress()
{
    if (mouseButtonDown) NSCursor::unhide();
    mouseButtonDown = NO;
}

void TaVo_OscillatorView::viewWillMoveToWindow(NSWindow* newWindow)
{
    super::viewWillMoveToWindow(newWindow);
    if (newWindow != window()) endPress();
}

void TaVo_OscillatorView::drawRect(NSRect)
{
    TaVo_DrawCachedPicturePanel(backgroundLayer, mInit, currentPort(), viewRect, framePath, kGrid);
    if (mRecomputePath) recomputePath();
    NSGraphicsContext::saveGraphicsState();
    framePath->addClip();
    // At 0 only the fundamental shows, at 1 only the harmonics, in between all three.
    if (mShape != 0) {
        fillColor->setFill();
        wavePath3->fill();
        wavePath2->fill();
        strokeColor->setStroke();
        wavePath3->stroke();
        wavePath2->stroke();
    }
    if (mShape != 1) {
        fillColor->setFill();
        wavePath->fill();
        strokeColor->setStroke();
        wavePath->stroke();
    }
    NSGraphicsContext::restoreGraphicsState();
    mRecomputePath = NO;
}

void TaVo_OscillatorView::recomputePath() { redrawHarmonicSinePath(); }

void TaVo_OscillatorView::redrawHarmonicSinePath()
{
    wavePath->removeAllPoints();
    wavePath2->removeAllPoints();
    wavePath3->removeAllPoints();
    wavePath->setLineWidth(lineWidth);
    const double x0 = waveRect.origin.x, y0 = waveRect.origin.y;
    const double W = width, H = height, s = mShape;
    const double mid = y0 + H / 2;
    // One cycle over the whole width, up first, flattening as the harmonics take over.
    const double swing = kSwing * H * (1 - s);
    wavePath->moveToPoint(P(x0, mid));
    wavePath->curveToPoint(P(x0 + W, mid), P(x0 + W / 2, mid + swing), P(x0 + W / 2, mid - swing));
    AppendCycles(wavePath2, x0, mid, W, 3, kSwing * H * s);
    AppendCycles(wavePath3, x0, mid, W, 5, kFifthSwing * H * s);
}
