/*
 * Slider control that leaves range, type and value arithmetic to its NSSliderCell and adds the
 * mouse handling. A press starts tracking, drags continue it and the release stops it; mTracking
 * links the three and mLastPoint carries the previous position in view coordinates. The action
 * goes out on the press and on each tracked drag, so the target follows the value live.
 */
#include <AppKit/NSSlider.h>

#include <AppKit/NSCoder.h>
#include <AppKit/NSEvent.h>

#include <Foundation/NSString.h>

Class NSSlider::cellClass() { return NSSliderCell::classObject(); }

NSSlider* NSSlider::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    // The control read the value before the cell knew its range.
    if (coder->containsValueForKey("doubleValue"_ns)) setDoubleValue(coder->decodeDoubleForKey("doubleValue"_ns));
    return this;
}

// Null when there is no cell or it is of another class; the getters then return 0 or
// NSLinearSlider, and the setters just request a redraw.
NSSliderCell* NSSlider::sliderCell() const { return dynamic_cast<NSSliderCell*>(cell()); }

double NSSlider::minValue() const { return sliderCell() ? sliderCell()->minValue() : 0; }
double NSSlider::maxValue() const { return sliderCell() ? sliderCell()->maxValue() : 0; }

void NSSlider::setMinValue(double value)
{
    if (NSSliderCell* c = sliderCell()) c->setMinValue(value);
    setNeedsDisplay(YES);
}

void NSSlider::setMaxValue(double value)
{
    if (NSSliderCell* c = sliderCell()) c->setMaxValue(value);
    setNeedsDisplay(YES);
}

NSSliderType NSSlider::sliderType() const { return sliderCell() ? sliderCell()->sliderType() : NSLinearSlider; }

void NSSlider::setSliderType(NSSliderType type)
{
    if (NSSliderCell* c = sliderCell()) c->setSliderType(type);
    setNeedsDisplay(YES);
}

void NSSlider::mouseDown(NSEvent* event)
{
    NSSliderCell* c = sliderCell();
    // A press on a disabled slider leaves mTracking false, so the drags and the release that
    // follow are ignored too.
    if (!c || !isEnabled()) return;
    mTracking = true;
    mLastPoint = convertPointFromView(event->locationInWindow(), nil);
    c->setHighlighted(YES);
    c->startTrackingAt(mLastPoint, this);
    setNeedsDisplay(YES);
    sendAction(action(), target());
}

void NSSlider::mouseDragged(NSEvent* event)
{
    NSSliderCell* c = sliderCell();
    if (!mTracking || !c) return;
    const NSPoint point = convertPointFromView(event->locationInWindow(), nil);
    c->continueTracking(mLastPoint, point, this);
    mLastPoint = point;
    setNeedsDisplay(YES);
    sendAction(action(), target());
}

void NSSlider::mouseUp(NSEvent* event)
{
    NSSliderCell* c = sliderCell();
    if (!mTracking) return;
    // Cleared before the cell is checked, so losing the cell during a drag cannot leave the slider
    // tracking.
    mTracking = false;
    if (!c) return;
    c->stopTracking(mLastPoint, convertPointFromView(event->locationInWindow(), nil), this, YES);
    c->setHighlighted(NO);
    setNeedsDisplay(YES);
}
