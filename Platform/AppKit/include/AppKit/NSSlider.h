// A slider control: its cell (NSSliderCell) holds the value, the range and the type.
// A press sets the value at the pointer, each drag step again, and every change sends
// the action at once (a continuous control); the release ends the tracking.
//
// From an interface file, besides the control's settings: "minValue", "maxValue"
// (numbers), "sliderType" (0 linear, 1 circular); "doubleValue" is read in the range.
#pragma once

#include <AppKit/NSControl.h>
#include <AppKit/NSSliderCell.h>

class NSSlider : public NSSubclass<NSSlider, NSControl> {
public:
    Class cellClass() override;
    NSSlider* initWithCoder(NSCoder* coder) override;

    NSSliderCell* sliderCell() const;
    double minValue() const;
    double maxValue() const;
    void setMinValue(double value);
    void setMaxValue(double value);
    NSSliderType sliderType() const;
    void setSliderType(NSSliderType type);

    BOOL acceptsFirstMouse(NSEvent*) override { return YES; }
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;

private:
    NSPoint mLastPoint{};
    bool mTracking = false;
};
