#include "PV_CircularSlider.h"

namespace {

// The value before the current drag step of the dial being dragged. One press happens
// at a time, so one value serves every dial; main thread only.
float previous = 0;

} // namespace

void PV_CircularSlider::mouseDown(NSEvent* event)
{
    super::mouseDown(event);
    previous = floatValue();
}

void PV_CircularSlider::mouseDragged(NSEvent* event)
{
    NSSliderCell* cell = sliderCell();
    if (!cell || !isEnabled() || !event) return;
    const NSPoint point = convertPointFromView(event->locationInWindow(), nil);
    cell->continueTracking(point, point, this);
    const float stepped = floatValue();
    const bool crossesSeam =
        (previous < kLowSide && stepped > kHighSide) || (previous > kHighSide && stepped < kLowSide);
    if (crossesSeam)
        setFloatValue(previous);
    else
        previous = stepped;
    setNeedsDisplay(YES);
    sendAction(action(), target());
}
