/*
 * Draws a slider from two cached layers and turns presses into values. initDrawing works out the
 * travel and both paths from viewRect and sets mInit; the next drawRect with a port renders the
 * layers once, and later draws only place them, so a new value moves the handle without drawing
 * its path again. A new size therefore needs initDrawing to run again before the next draw.
 */
#include "TaVo_BubbleSlider.h"

#include "TaVo_Rect.h"
#include "TaVo_Travel.h"

#include <cmath>

namespace {

constexpr CGFloat kTrackWidth = 6;
constexpr SInt32 kTrackRadius = 3;

} // namespace

void TaVo_BubbleSlider::initCustomControl()
{
    mFloatValue = 0.5f;
    initDrawing();
}

void TaVo_BubbleSlider::initDrawing()
{
    const double length = vertical ? viewRect.size.height : viewRect.size.width;
    const double cross = vertical ? viewRect.size.width : viewRect.size.height;
    // A 100-point length leaves 88 points of travel. A length under 12 points gives 0, never a
    // negative travel.
    maxDragSize = static_cast<float>(std::max(0.0, std::trunc(length) - kHandleSize));
    dragPadding = kHandleSize / 2;
    // The track runs the whole length, kTrackWidth wide, centred across.
    const CGFloat trackAt = std::trunc((cross - kTrackWidth) / 2);
    const NSRect track = vertical ? NSMakeRect(trackAt, 0, kTrackWidth, length) : NSMakeRect(0, trackAt, length, kTrackWidth);
    NSRelease(trackPath);
    trackPath = TaVo_Rect::pathWithRect(track, kTrackRadius, 1, -1, 0);
    handleRect = NSMakeRect(0, 0, kHandleSize, kHandleSize);
    NSRelease(handlePath);
    handlePath = NSBezierPath::allocInit();
    // The half-point inset keeps the outer edge of the 1-point stroke inside the 12-point layer,
    // which would otherwise clip it.
    handlePath->appendBezierPathWithOvalInRect(NSInsetRect(handleRect, 0.5, 0.5));
    handlePath->setLineWidth(1);
    mInit = YES;
}

void TaVo_BubbleSlider::dealloc()
{
    NSRelease(trackPath);
    NSRelease(handlePath);
    trackPath = handlePath = nil;
    super::dealloc();
}

void TaVo_BubbleSlider::setFloatValue(float value)
{
    mFloatValue = HeldToUnitRange(value);
    setNeedsDisplay(YES);
}

void TaVo_BubbleSlider::renderLayers(CGContextRef context)
{
    trackLayer.render(context, viewRect.size, [&] {
        NSColor::colorWithCalibratedWhite(1, 0.1)->setFill();
        trackPath->fill();
        NSColor::blackColor()->setStroke();
        trackPath->stroke();
    });
    handleLayer.render(context, handleRect.size, [&] {
        style->tabOnColor()->setFill();
        handlePath->fill();
        style->bubbleSliderGradient()->fillPath(handlePath, handleRect);
        NSColor::blackColor()->setStroke();
        handlePath->stroke();
    });
}

void TaVo_BubbleSlider::drawRect(NSRect)
{
    CGContextRef port = currentPort();
    // Returning before mInit is looked at keeps a pending render for the next draw that has a
    // port.
    if (!port) return;
    if (mInit) {
        renderLayers(port);
        mInit = NO;
    }
    trackLayer.drawAtPoint(port, NSZeroPoint);
    // With 88 points of travel, 0.5 puts the handle's near edge at 44 and its centre at 50.
    const CGFloat along = std::trunc(maxDragSize * mFloatValue);
    const double cross = vertical ? viewRect.size.width : viewRect.size.height;
    const CGFloat across = std::trunc((cross - kHandleSize) / 2);
    handleLayer.drawAtPoint(port, vertical ? NSMakePoint(across, along) : NSMakePoint(along, across));
}

// With 88 points of travel the tolerance is 12/88, about 0.136: at value 0.5 a press that maps to
// 0.6 changes nothing, one that maps to 0.7 sets 0.7.
void TaVo_BubbleSlider::mouseDown(NSEvent* event)
{
    beginPress(event);
    if (optionKeyHeld(event)) {
        setFloatValue(kResetValue);
    } else if (auto clicked = TravelPosition(alongTravel(prevPoint), dragPadding, maxDragSize)) {
        // As the bar slider: a press on or next to the handle leaves the value.
        if (std::fabs(*clicked - mFloatValue) > static_cast<float>(kHandleSize) / maxDragSize) setFloatValue(*clicked);
    }
    // Sent after the value is set, so the receiver reads the new one, and also when the press left
    // the value alone.
    sendActionWithGesture(kGestureBegin);
}

void TaVo_BubbleSlider::mouseDragged(NSEvent* event) { dragValue(event, dragPadding, maxDragSize); }

void TaVo_BubbleSlider::scrollWheel(NSEvent* event) { wheelValue(event); }
