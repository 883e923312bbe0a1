/*
 * Holds two values from 0 to 1 and shows them as a square handle's place in a framed pad.
 * initDrawing derives the travel of each axis from viewRect, which must be set by then, and marks
 * the layers as stale. The next drawRect that has a graphics port renders them once, and later
 * draws only copy them. Presses, drags and the wheel change the values through the setters and
 * then send the action.
 */
#include "TaVo_XYController.h"

#include "TaVo_Rect.h"
#include "TaVo_Travel.h"

#include <cmath>

namespace {

// The handle's centre travels from this far in.
constexpr float kTravelStart = TaVo_XYController::kPadding + TaVo_XYController::kHandleSize / 2;

} // namespace

void TaVo_XYController::initCustomControl()
{
    mX_value = mY_value = 0.5f;
    initDrawing();
}

void TaVo_XYController::initDrawing()
{
    // The room left after a padding on both sides and the handle itself, held at 0 for a view too
    // small to have any. DraggedValue then leaves that axis unchanged.
    auto travel = [](double length) {
        return static_cast<float>(std::max(0.0, std::trunc(length) - 2 * kPadding - kHandleSize));
    };
    maxDragX = travel(viewRect.size.width);
    maxDragY = travel(viewRect.size.height);
    NSRelease(framePath);
    framePath = TaVo_Rect::pathWithRect(NSInsetRect(viewRect, 1, 1), 4, 0, -1, 0);
    handleRect = NSMakeRect(0, 0, kHandleSize, kHandleSize);
    // The layers need a graphics context, so their rendering waits for drawRect. Setting this
    // again also refreshes them after a repeated initDrawing.
    mInit = YES;
}

void TaVo_XYController::dealloc()
{
    NSRelease(framePath);
    framePath = nil;
    super::dealloc();
}

void TaVo_XYController::setX_value(float value)
{
    mX_value = HeldToUnitRange(value);
    setNeedsDisplay(YES);
}

void TaVo_XYController::setY_value(float value)
{
    mY_value = HeldToUnitRange(value);
    setNeedsDisplay(YES);
}

// Sets both axes, despite the name; each coordinate is held to its range on its own.
void TaVo_XYController::setX_value(float x, float y)
{
    setX_value(x);
    setY_value(y);
}

void TaVo_XYController::renderLayers(CGContextRef context)
{
    // The bar slider's frame: black inside a grey outline, lighter while highlighted.
    auto drawFrame = [&](CGFloat grey) {
        NSColor::blackColor()->setFill();
        framePath->fill();
        NSColor::colorWithCalibratedRed(grey, grey + 0.005, grey + 0.005, 1)->setStroke();
        framePath->setLineWidth(1);
        framePath->strokeInside();
    };
    // Both looks of the frame are rendered up front, so a highlight change needs no new rendering.
    frameLayer.render(context, viewRect.size, [&] { drawFrame(0.301); });
    highlightLayer.render(context, viewRect.size, [&] { drawFrame(0.501); });
    handleLayer.render(context, handleRect.size, [&] {
        style->sliderKnobGradient()->fillRect(handleRect);
        NSColor::blackColor()->set();
        NSFrameRectWithWidth(handleRect, 1);
    });
}

void TaVo_XYController::drawRect(NSRect)
{
    CGContextRef port = currentPort();
    // Leaves mInit set, so the layers are still rendered at the first draw that has a port.
    if (!port) return;
    if (mInit) {
        renderLayers(port);
        mInit = NO;
    }
    (mIsHighlighted ? highlightLayer : frameLayer).drawAtPoint(port, NSZeroPoint);
    // Places the handle's lower corner, not its centre: value 0 puts it at kPadding and value 1 at
    // kPadding plus the travel, in whole steps.
    handleLayer.drawAtPoint(port, NSMakePoint(kPadding + std::trunc(maxDragX * mX_value),
                                              kPadding + std::trunc(maxDragY * mY_value)));
}

void TaVo_XYController::mouseDown(NSEvent* event)
{
    beginPress(event);
    if (optionKeyHeld(event)) setX_value(0.5f, 0.5f);
    sendActionWithGesture(kGestureBegin);
}

void TaVo_XYController::mouseDragged(NSEvent* event)
{
    const NSPoint point = locationOf(event);
    const float factor = dragFactor(event);
    const bool pinEnds = !commandKeyHeld(event);
    // Each axis moves by its own share of the travel: with maxDragX 100 and factor 1, a motion of
    // 10 to the right takes 0.5 to 0.6. The centre's range starts at kTravelStart, which is where
    // the pinning of the ends is measured from.
    setX_value(DraggedValue(mX_value, static_cast<float>(point.x), static_cast<float>(prevPoint.x), kTravelStart,
                            maxDragX, factor, pinEnds),
               DraggedValue(mY_value, static_cast<float>(point.y), static_cast<float>(prevPoint.y), kTravelStart,
                            maxDragY, factor, pinEnds));
    // Updated after both axes have used it, so the next step counts only new motion.
    prevPoint = point;
    sendActionWithGesture(kGestureValueChange);
}

void TaVo_XYController::scrollWheel(NSEvent* event)
{
    const float step = wheelStep(event);
    const auto deltaX = static_cast<float>(event->deltaX());
    const auto deltaY = static_cast<float>(event->deltaY());
    const NSUInteger flags = event->modifierFlags();
    // Option alone sends the vertical wheel to x and control alone sends it to y; deltaX is
    // ignored in both cases. With neither or both held, each delta moves its own axis, deltaX with
    // its sign reversed. At a step of 0.01, a deltaY of 2 adds 0.02.
    const bool xSelected = (flags & NSAlternateKeyMask) != 0, ySelected = (flags & NSControlKeyMask) != 0;
    if (xSelected && !ySelected)
        setX_value(mX_value + deltaY * step);
    else if (ySelected && !xSelected)
        setY_value(mY_value + deltaY * step);
    else
        setX_value(mX_value - deltaX * step, mY_value + deltaY * step);
    // The gesture step comes after the values are set and before the action.
    beginMouseWheelGesture();
    sendOwnAction();
}
