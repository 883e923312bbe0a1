/*
 * Draws a triangular handle along one axis of the view and turns presses, drags and wheel steps
 * into a value from 0 to 1. initDrawing derives the handle box and the travel from viewRect and
 * vertical, so both must be set before it runs. The mouse methods pass that same travel,
 * dragPadding and maxDragSize, to the inherited press and drag handling, and drawRect places the
 * handle on it. The setters store their value and ask for a redraw, which picks it up.
 */
#include "TaVo_TriangleSlider.h"

#include "TaVo_Travel.h"

#include <cmath>

void TaVo_TriangleSlider::initCustomControl()
{
    mFloatValue = 0.5f;
    mDirection = kPointsLeft;
    mDrawGuide = NO;
    splitSlider = NO;
    initDrawing();
}

// The handle's box comes from the size across the travel. A vertical slider of 16 by 100 gives
// handleSize 16, a handleRect of 14 by 14, maxDragSize 84 and dragPadding 8.
void TaVo_TriangleSlider::initDrawing()
{
    width = static_cast<NSInteger>(viewRect.size.width);
    height = static_cast<NSInteger>(viewRect.size.height);
    handleSize = vertical ? width : height;
    handleRect = NSIntegralRect(NSInsetRect(NSMakeRect(0, 0, handleSize, handleSize), 1, 1));
    handleWidth = static_cast<NSInteger>(handleRect.size.width);
    handleHeight = static_cast<NSInteger>(handleRect.size.height);
    const NSInteger length = vertical ? height : width;
    // Stays at 0 when the view is no longer than its handle; drawRect then leaves the handle out
    // before it would divide by this value.
    maxDragSize = static_cast<float>(std::max<NSInteger>(0, length - handleSize));
    dragPadding = static_cast<float>(handleSize / 2);
    // Made once and reused, since drawTriangleInRect empties it before each build.
    if (!handlePath) handlePath = NSBezierPath::allocInit();
    // Must follow the lines above: the guide is laid out from width and height.
    redrawGuidePath();
}

void TaVo_TriangleSlider::dealloc()
{
    NSRelease(guidePath);
    NSRelease(handlePath);
    // Cleared before the base dealloc, so that nothing it runs can reach a released path.
    guidePath = handlePath = nil;
    super::dealloc();
}

void TaVo_TriangleSlider::setFloatValue(float value)
{
    mFloatValue = HeldToUnitRange(value);
    setNeedsDisplay(YES);
}

void TaVo_TriangleSlider::setDrawGuide(BOOL flag)
{
    mDrawGuide = flag;
    splitSlider = YES;
    setNeedsDisplay(YES);
}

void TaVo_TriangleSlider::setDirection(NSUInteger direction)
{
    mDirection = direction;
    redrawGuidePath();
    setNeedsDisplay(YES);
}

// Replaces the guide with one for the current size and direction. A direction that does not fit
// the orientation, such as kPointsUp on a vertical slider, leaves the path empty and its stroke
// draws nothing.
void TaVo_TriangleSlider::redrawGuidePath()
{
    NSRelease(guidePath);
    guidePath = NSBezierPath::allocInit();
    guidePath->setLineWidth(1);
    const auto x0 = static_cast<NSInteger>(viewRect.origin.x);
    const auto y0 = static_cast<NSInteger>(viewRect.origin.y);
    if (vertical) {
        // The added half centres a line of width 1 on one row: a height of 100 at origin 0 gives y
        // 50.5, which covers 50 to 51.
        const CGFloat y = static_cast<CGFloat>(y0 + height / 2) + 0.5;
        if (mDirection == kPointsLeft) {
            guidePath->moveToPoint(NSMakePoint(x0, y));
            guidePath->lineToPoint(NSMakePoint(x0 + width / 2, y));
        } else if (mDirection == kPointsRight) {
            guidePath->moveToPoint(NSMakePoint(x0 + width / 2, y));
            guidePath->lineToPoint(NSMakePoint(x0 + width, y));
        }
        return;
    }
    const CGFloat x = static_cast<CGFloat>(x0 + width / 2) + 0.5;
    if (mDirection == kPointsUp) {
        guidePath->moveToPoint(NSMakePoint(x, y0 + height));
        guidePath->lineToPoint(NSMakePoint(x, y0));
    } else if (mDirection == kPointsDown) {
        guidePath->moveToPoint(NSMakePoint(x, y0));
        guidePath->lineToPoint(NSMakePoint(x, y0 + height / 2));
    }
}

void TaVo_TriangleSlider::drawTriangleInRect(NSRect rect, NSUInteger facing)
{
    handlePath->removeAllPoints();
    const CGFloat x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    switch (facing) {
    case kPointsLeft:
        handlePath->moveToPoint(NSMakePoint(x, y + 0.5 * h - 0.5));
        handlePath->lineToPoint(NSMakePoint(x + w, y + h));
        handlePath->lineToPoint(NSMakePoint(x + w, y));
        break;
    case kPointsRight:
        handlePath->moveToPoint(NSMakePoint(x, y));
        handlePath->lineToPoint(NSMakePoint(x, y + h));
        handlePath->lineToPoint(NSMakePoint(x + w, y + 0.5 * h - 0.5));
        break;
    // The horizontal directions mirror the vertical ones.
    case kPointsUp:
        handlePath->moveToPoint(NSMakePoint(x, y));
        handlePath->lineToPoint(NSMakePoint(x + 0.5 * w - 0.5, y + h));
        handlePath->lineToPoint(NSMakePoint(x + w, y));
        break;
    case kPointsDown:
        handlePath->moveToPoint(NSMakePoint(x + 0.5 * w - 0.5, y));
        handlePath->lineToPoint(NSMakePoint(x, y + h));
        handlePath->lineToPoint(NSMakePoint(x + w, y + h));
        break;
    default:
        // An unknown direction leaves the path emptied, so the fill in drawRect paints no handle.
        return;
    }
    handlePath->closePath();
}

void TaVo_TriangleSlider::drawRect(NSRect)
{
    // Stroked first, so that the handle lies over the guide.
    if (mDrawGuide) {
        style->controlFillColor()->setStroke();
        guidePath->stroke();
    }
    // A slider without travel has nowhere to put its handle.
    if (!(maxDragSize > 0)) return;
    const float extent = static_cast<float>(vertical ? handleHeight / 2 : handleWidth / 2);
    // Centre of the handle minus half its size. With dragPadding 8, maxDragSize 84 and a 14-point
    // handle, value 0.5 gives 8 + 42 - 7 = 43, and the box then starts at 42.5.
    const float along = dragPadding / maxDragSize * maxDragSize + maxDragSize * mFloatValue - extent;
    (vertical ? handleRect.origin.y : handleRect.origin.x) = static_cast<CGFloat>(along) - 0.5;
    drawTriangleInRect(handleRect, mDirection);
    style->tabOnColor()->setFill();
    handlePath->fill();
}

void TaVo_TriangleSlider::mouseDown(NSEvent* event) { pressToPointer(event, splitSlider, dragPadding, maxDragSize); }

void TaVo_TriangleSlider::mouseDragged(NSEvent* event) { dragValue(event, dragPadding, maxDragSize); }

void TaVo_TriangleSlider::scrollWheel(NSEvent* event) { wheelValue(event); }
