// A dial: the toolkit's slider (set circular in its interface file, its range 0 to
// 100 as a rule) that does not wrap across its seam at the top. A drag step that
// jumps from below 10 to above 90, or from above 90 to below 10, puts back the value
// before the step, so that the dial stops at an end instead of crossing to the other.
// The press itself moves the dial to the pointer as the toolkit's does.
#pragma once

#include <AppKit/AppKit.h>

class PV_CircularSlider : public NSSubclass<PV_CircularSlider, NSSlider> {
public:
    static constexpr float kLowSide = 10;  // a step from below here ...
    static constexpr float kHighSide = 90; // ... to above here (or back) crosses the seam

    void mouseDown(NSEvent* event) override;
    // The toolkit's step, with a seam-crossing value put back before the action goes.
    void mouseDragged(NSEvent* event) override;
};
