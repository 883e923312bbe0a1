// The section controller of a pad's dynamic accent (indices 11 to 13): switch,
// threshold and depth. The editor neither holds nor links one; an interface file
// that gives it its controls and a main view that links it make it work like the
// other sections.
#pragma once

#include "TaVo_ControllerClasses.h"

class NSControl;

class TaVo_AccentController : public NSSubclass<TaVo_AccentController, TaVo_ControllerClass> {
public:
    static NSClassTable<TaVo_AccentController> classTable();

    TaVo_AccentController* init() override;
    void setCallbackDispatcher() override;

    void active(id sender);
    void threshold(id sender);
    void thresholdBox(id sender);
    void accent(id sender);
    void accentBox(id sender);

    void refreshGUIWithParam(UInt32 index, Float32 value) override;

private:
    static constexpr UInt32 kSwitchIndex = 11;
    static constexpr UInt32 kThresholdIndex = 12;
    static constexpr UInt32 kDepthIndex = 13;

    // A slider and its field: the position goes out from whichever moved.
    void sliderMoved(UInt32 index, id sender, NSControl* field);
    void fieldMoved(UInt32 index, id sender, NSControl* slider);
    void showSliderValue(UInt32 index, Float32 value, NSControl* slider, NSControl* field);

    NSControl* activeButton = nil;    // outlet "active": an on/off button
    NSControl* thresholdSlider = nil; // outlet "threshold": a bar slider
    NSControl* accentSlider = nil;    // outlet "accent": a bar slider
    NSControl* thresholdBoxField = nil; // outlet "thresholdBox": a number field
    NSControl* accentBoxField = nil;    // outlet "accentBox": a number field
};
