// The section controller of a pad's dynamic accent (indices 11 to 13): switch,
// threshold and depth. The editor neither holds nor links one; an interface file
// that gives it its controls and a main view that links it make it work like the
// other sections.
#pragma once

#include "TaVo_ControllerClasses.h"

class NSControl;
class TaVo_BarSlider;
class TaVo_NumberField;
class TaVo_OnOffButton;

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
    SInt64 parameterIDForView(NSView* view) override;

private:
    static constexpr UInt32 kSwitchIndex = 11;
    static constexpr UInt32 kThresholdIndex = 12;
    static constexpr UInt32 kDepthIndex = 13;

    // A slider and its field: the position goes out from whichever moved.
    void sliderMoved(UInt32 index, id sender, TaVo_NumberField* field);
    void fieldMoved(UInt32 index, id sender, NSControl* slider);
    void showSliderValue(UInt32 index, Float32 value, NSControl* slider, TaVo_NumberField* field);

    TaVo_OnOffButton* activeButton = nil;     // outlet "active"
    TaVo_BarSlider* thresholdSlider = nil;    // outlet "threshold"
    TaVo_BarSlider* accentSlider = nil;       // outlet "accent"
    TaVo_NumberField* thresholdBoxField = nil; // outlet "thresholdBox"
    TaVo_NumberField* accentBoxField = nil;    // outlet "accentBox"
};
