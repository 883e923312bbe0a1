/*
 * Draws a framed bar with a handle and turns presses, drags and wheel steps into a value from 0 to
 * 1. initDrawing fixes the geometry and raises mInit; the next drawRect then renders the four
 * layers, and later draws just place them according to mFloatValue. Mouse handling uses the same
 * maxDragSize and y_padding as the drawing, so pointer and handle agree.
 */
#include "TaVo_BarSlider.h"

#include "TaVo_Rect.h"
#include "TaVo_Travel.h"

#include <cmath>

namespace {

NSColor* Calibrated(CGFloat red, CGFloat green, CGFloat blue)
{
    return NSColor::colorWithCalibratedRed(red, green, blue, 1);
}

} // namespace

void TaVo_BarSlider::initCustomControl()
{
    mFloatValue = 0.5f;
    splitSlider = NO;
    ampSlider = NO;
    initDrawing();
}

// Works in whole points from viewRect. A vertical view of 20 by 120 at the origin gives a bar of
// 10 by 110 starting at (5, 5), a handle of 12 by 9, a maxDragSize of 110 - 9 = 101 and a
// y_padding of 5.
void TaVo_BarSlider::initDrawing()
{
    frameSpacing = 2;
    innerSpacing = 2;
    const NSRect frameRect = NSInsetRect(viewRect, frameSpacing, frameSpacing);
    NSRelease(frame2Path);
    frame2Path = TaVo_Rect::pathWithRect(frameRect, 4, 0, -1, 0);
    barRect = NSIntegralRect(NSInsetRect(frameRect, innerSpacing + 1, innerSpacing + 1));
    handleSize = 9;
    handleRect = vertical ? NSMakeRect(0, 0, barRect.size.width + 2, handleSize)
                          : NSMakeRect(0, 0, handleSize, barRect.size.height + 2);
    const double barLength = vertical ? barRect.size.height : barRect.size.width;
    // A bar no longer than the handle has no travel; never a negative one.
    maxDragSize = std::max<NSInteger>(0, static_cast<NSInteger>(barLength - handleSize));
    y_padding = frameSpacing + innerSpacing + 1;
    // Rendering waits for drawRect because the layers need a graphics context, which may not exist
    // yet here.
    mInit = YES;
}

void TaVo_BarSlider::dealloc()
{
    NSRelease(frame2Path);
    frame2Path = nil;
    super::dealloc();
}

void TaVo_BarSlider::setFloatValue(float value)
{
    mFloatValue = HeldToUnitRange(value);
    setNeedsDisplay(YES);
}

void TaVo_BarSlider::setSplitSlider(BOOL flag)
{
    splitSlider = flag;
    mInit = YES;
    setNeedsDisplay(YES);
}

void TaVo_BarSlider::setAmpSlider(BOOL flag)
{
    ampSlider = flag;
    mInit = YES;
    setNeedsDisplay(YES);
}

void TaVo_BarSlider::drawFrame(NSColor* outlineColour)
{
    NSColor::blackColor()->setFill();
    frame2Path->fill();
    outlineColour->set();
    frame2Path->setLineWidth(1);
    frame2Path->strokeInside();
    const CGFloat rightMark = viewRect.size.width - frameSpacing;
    if (splitSlider) {
        const CGFloat y = viewRect.origin.y + 0.5 * viewRect.size.height - 1.5;
        NSRectFill(NSMakeRect(viewRect.origin.x, y, frameSpacing, 2));
        NSRectFill(NSMakeRect(rightMark, y, frameSpacing, 2));
    }
    if (ampSlider) {
        const CGFloat y = viewRect.origin.y + 0.67 * viewRect.size.height + 0.5;
        NSRectFill(NSMakeRect(viewRect.origin.x, y, frameSpacing, 2));
        NSRectFill(NSMakeRect(rightMark, y, frameSpacing, 2));
    }
    // The clip comes after the outline and marks, which lie outside the bar, and keeps the
    // gradient, filled over the whole view, inside it.
    NSRectClip(barRect);
    // The style's gradients are shared and vertical: a horizontal bar turns one round
    // for its own fill and back.
    TaVo_Gradient* gradient = splitSlider ? style->splitSliderGradient() : style->sliderGradient();
    if (!vertical) gradient->setVertical(NO);
    gradient->fillRect(viewRect);
    if (!vertical) gradient->setVertical(YES);
    Calibrated(0.0901, 0.086, 0.117)->set();
    NSFrameRectWithWidth(barRect, 0);
}

// The frame is rendered twice with different outline colours, so that a change of highlight needs
// no new artwork, just the other layer. The handle's layer has the handle's own size, so drawRect
// can place it anywhere along the travel.
void TaVo_BarSlider::renderLayers(CGContextRef context)
{
    frameLayer.render(context, viewRect.size, [&] { drawFrame(Calibrated(0.301, 0.306, 0.306)); });
    highlightLayer.render(context, viewRect.size, [&] { drawFrame(Calibrated(0.501, 0.506, 0.506)); });
    barLayer.render(context, viewRect.size, [&] {
        NSRectClip(barRect);
        NSColor::colorWithCalibratedWhite(0.4, 1)->setFill();
        NSRectFill(viewRect);
        Calibrated(0.13, 0.13, 0.13)->set();
        NSFrameRectWithWidth(barRect, 0);
    });
    handleLayer.render(context, handleRect.size, [&] {
        style->sliderKnobGradient()->fillRect(handleRect);
        NSColor::blackColor()->set();
        NSFrameRectWithWidth(handleRect, 1);
    });
}

void TaVo_BarSlider::drawRect(NSRect)
{
    CGContextRef port = currentPort();
    if (!port) return;
    if (mInit) {
        renderLayers(port);
        mInit = NO;
    }
    (mIsHighlighted ? highlightLayer : frameLayer).drawAtPoint(port, NSZeroPoint);
    // For a maxDragSize of 101 and a value of 0.5 this is 50.5. The lit length becomes 50.5 + 9 -
    // 0.5 = 59, so a bar starting at 5 is lit up to 64; the handle is placed at 55 and, 9 long,
    // ends at 64 too.
    const float along = static_cast<float>(maxDragSize) * mFloatValue;
    if (!splitSlider) {
        // Lit from the bar's start to the handle's far edge.
        NSRect lit = barRect;
        const CGFloat length = std::trunc(along + static_cast<float>(handleSize) - 0.5f);
        (vertical ? lit.size.height : lit.size.width) = length;
        // The narrower clip must be undone before the handle is drawn, or the parts of it that
        // overlap the bar's sides would be cut off.
        NSGraphicsContext::saveGraphicsState();
        NSRectClip(lit);
        barLayer.drawAtPoint(port, NSZeroPoint);
        NSGraphicsContext::restoreGraphicsState();
    }
    // The handle overlaps the bar by one point on each side.
    const CGFloat at = std::trunc(static_cast<float>(y_padding) + along);
    const CGFloat across = static_cast<CGFloat>(y_padding - 1);
    handleLayer.drawAtPoint(port, vertical ? NSMakePoint(across, at) : NSMakePoint(at, across));
}

void TaVo_BarSlider::mouseDown(NSEvent* event)
{
    beginPress(event);
    if (optionKeyHeld(event)) {
        // The amp reset comes second, so it wins when both modes are on.
        if (splitSlider) setFloatValue(kCentre);
        if (ampSlider) setFloatValue(kAmpResetValue);
    } else if (maxDragSize > 0) {
        // A press on or next to the handle leaves the value, so that the drag that
        // follows starts from where it is.
        const float travel = static_cast<float>(maxDragSize);
        // Taking off half the handle (9 / 2 is 4 in integers) centres it on the pointer. With a
        // travel of 101 and a padding of 5, a press at 60 gives (60 - 4 - 5) / 101, about 0.505.
        const float clicked =
            (alongTravel(prevPoint) - static_cast<float>(handleSize / 2) - static_cast<float>(y_padding)) / travel;
        // The tolerance is one handle length either way, 9 / 101 or about 0.089 here: at value 0.5
        // a press at 60 changes nothing, while one at 80 gives about 0.703 and moves the handle. A
        // press beyond the travel's ends gives a result outside 0 to 1, which setFloatValue holds
        // to the range.
        if (std::fabs(clicked - mFloatValue) > static_cast<float>(handleSize) / travel) setFloatValue(clicked);
    }
    // Sent even when the value stayed the same, so that the end code sent at the release has its
    // begin.
    sendActionWithGesture(kGestureBegin);
}

void TaVo_BarSlider::mouseDragged(NSEvent* event)
{
    dragValue(event, static_cast<float>(y_padding), static_cast<float>(maxDragSize));
}

void TaVo_BarSlider::scrollWheel(NSEvent* event) { wheelValue(event); }
