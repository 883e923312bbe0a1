/*
 * Turns a value from 0 to 1 into a handle position along a straight guide, and leaves presses,
 * drags and wheel steps to the base slider, which receives the same travel and padding that
 * drawing uses. initDrawing derives that geometry from viewRect and marks the handle layer stale;
 * the next drawRect with a port renders the layer once, and later draws only move it.
 */
#include "TaVo_SimpleSlider.h"

#include "TaVo_Travel.h"

#include <cmath>

void TaVo_SimpleSlider::initCustomControl()
{
    mFloatValue = 0.5f;
    splitSlider = YES;
    initDrawing();
}

void TaVo_SimpleSlider::initDrawing()
{
    const auto W = static_cast<NSInteger>(viewRect.size.width);
    const auto H = static_cast<NSInteger>(viewRect.size.height);
    // Releasing the old guide first lets initDrawing run again without leaking it.
    NSRelease(guidePath);
    guidePath = NSBezierPath::allocInit();
    if (vertical) {
        const NSInteger half = W / 2;
        // A view 20 wide and 101 high gives half 10, travel 91 and padding 5, so the handle's
        // centre runs from 5 to 96 and its edges just reach 0 and 101.
        maxDragSize = static_cast<float>(std::max<NSInteger>(0, H - half));
        dragPadding = static_cast<float>(half) * 0.5f;
        handleRect = NSMakeRect(0, 0, W, half);
        guidePath->moveToPoint(NSMakePoint(W / 2, 0));
        guidePath->lineToPoint(NSMakePoint(W / 2, H));
    } else {
        const NSInteger half = H / 2;
        maxDragSize = static_cast<float>(std::max<NSInteger>(0, W - half));
        dragPadding = static_cast<float>(half) * 0.5f;
        handleRect = NSMakeRect(0, 0, half, H);
        guidePath->moveToPoint(NSMakePoint(0, H / 2));
        guidePath->lineToPoint(NSMakePoint(W, H / 2));
    }
    guidePath->setLineWidth(1);
    renderLayers = YES;
}

void TaVo_SimpleSlider::dealloc()
{
    NSRelease(guidePath);
    guidePath = nil;
    super::dealloc();
}

void TaVo_SimpleSlider::setFloatValue(float value)
{
    mFloatValue = HeldToUnitRange(value);
    setNeedsDisplay(YES);
}

void TaVo_SimpleSlider::drawRect(NSRect)
{
    CGContextRef port = currentPort();
    // Leaving here keeps renderLayers set, so the handle is still rendered at the first draw that
    // has a port.
    if (!port) return;
    if (renderLayers) {
        handleLayer.render(port, handleRect.size, [&] {
            style->tabOnColor()->setFill();
            NSRectFill(handleRect);
            NSColor::blackColor()->set();
            NSFrameRectWithWidth(handleRect, 0);
        });
        renderLayers = NO;
    }
    NSColor::blackColor()->setStroke();
    guidePath->stroke();
    style->tabOnColor()->setFill();
    NSRectFill(NSMakeRect(0.5 * viewRect.size.width - 1, 0.5 * viewRect.size.height - 1, 2, 2));
    // A slider without travel has nowhere to put its handle.
    if (!(maxDragSize > 0)) return;
    // Only the whole part of the padding is used: 2.5 becomes 2.
    const float start = std::trunc(dragPadding / maxDragSize * maxDragSize);
    const float extent = static_cast<float>(vertical ? handleRect.size.height : handleRect.size.width);
    // Subtracting half the handle turns its centre into its lower or left edge: with travel 91,
    // start 5, extent 10 and value 0.5 that is 45.5 + 5 - 5 = 45.5.
    const CGFloat along = maxDragSize * mFloatValue + start - extent * 0.5f;
    handleLayer.drawAtPoint(port, vertical ? NSMakePoint(0, along) : NSMakePoint(along, 0));
}

void TaVo_SimpleSlider::mouseDown(NSEvent* event) { pressToPointer(event, splitSlider, dragPadding, maxDragSize); }

void TaVo_SimpleSlider::mouseDragged(NSEvent* event) { dragValue(event, dragPadding, maxDragSize); }

void TaVo_SimpleSlider::scrollWheel(NSEvent* event) { wheelValue(event); }
