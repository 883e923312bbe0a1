// The velocity-curve control: a line view in mode 3 (its owner sets the mode and the
// curve) holding one position from 0 to 1 that vertical drags anywhere in it and the
// vertical wheel change; it has no grabbable points. A drag of the view's full height
// moves the position by 1 (0.15 with the command key); a press neither moves it nor
// resets it. The position and the drawn curve are separate: the owner bends the curve
// (segment 0's curvature) after each action.
#pragma once

#include "TaVo_LineView.h"

class TaVo_VelocityCurveView : public NSSubclass<TaVo_VelocityCurveView, TaVo_LineView> {
public:
    float floatValue() override { return mFloatValue; }
    // Held to [0, 1] (NaN gives 0); no redisplay.
    void setFloatValue(float value) override;

    // Codes 1, 0 per drag step and 2, each with the action. Presses are taken also
    // while the view is greyed.
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    // deltaY × 0.01 (0.001 with command), then a wheel gesture step and the action.
    void scrollWheel(NSEvent* event) override;

private:
    float mFloatValue = 0;
    float prev_y = 0; // the pointer's height at the press or the last drag step
};
