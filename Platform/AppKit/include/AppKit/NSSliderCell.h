// The value and look of a slider: a value held to [minValue, maxValue] (0 to 1 at
// first), linear (along the control's longer side: up, or to the right) or circular
// (a dial: minValue at the top, growing clockwise round to maxValue). Its tracking
// sets the value at the pointer.
#pragma once

#include <AppKit/NSActionCell.h>

enum NSSliderType : NSUInteger { NSLinearSlider = 0, NSCircularSlider = 1 };

class NSSliderCell : public NSSubclass<NSSliderCell, NSActionCell> {
public:
    // A linear slider from 0 to 1 at 0; from an interface file, the control's settings
    // (NSSlider.h).
    NSSliderCell* initTextCell(NSString* string) override;
    NSSliderCell* initWithCoder(NSCoder* coder) override;

    double minValue() const noexcept { return mMinValue; }
    double maxValue() const noexcept { return mMaxValue; }
    // Each keeps the value inside the new range; a range given upside down or not a
    // number is ignored.
    void setMinValue(double value);
    void setMaxValue(double value);
    NSSliderType sliderType() const noexcept { return mType; }
    void setSliderType(NSSliderType type) noexcept { mType = type; }

    // Held to [minValue, maxValue]; NaN gives minValue.
    void setDoubleValue(double value) override;

    // The tracking of a press in the control view: each sets the value at the point
    // (the control's coordinates) and answers YES; stopping changes nothing.
    virtual BOOL startTrackingAt(NSPoint startPoint, NSView* controlView);
    virtual BOOL continueTracking(NSPoint lastPoint, NSPoint currentPoint, NSView* controlView);
    virtual void stopTracking(NSPoint lastPoint, NSPoint stopPoint, NSView* controlView, BOOL mouseIsUp);

    // A linear slider: a groove and a round knob; a circular one: a dial with a dot.
    void drawWithFrame(NSRect cellFrame, NSView* controlView) override;

private:
    double valueAtPoint(NSPoint point, NSRect frame) const;
    // The position of the value from 0 to 1 of the range.
    double proportion() const;

    double mMinValue = 0;
    double mMaxValue = 1;
    NSSliderType mType = NSLinearSlider;
};
