// The distortion section: the edited pad's distortion unit (indices 56 to 64): the
// pre-filter's mode and frequency, the algorithm, three tone controls whose captions
// follow the algorithm, and the dry/wet mix. The unit's on/off switch belongs to the
// pad strip and the main view.
//
// A mode or an algorithm the menus do not list (a kit or automation past the range, a
// value that is not a number) is shown as the nearest item, never used to index a
// list. Main thread only.
#pragma once

#include "TaVo_ControllerClasses.h"

class NSArray;
class TaVo_BarSlider;
class TaVo_ControlLabel;
class TaVo_NumberField;
class TaVo_PopUpButton;

class TaVo_DistortionController : public NSSubclass<TaVo_DistortionController, TaVo_ControllerClass> {
public:
    static NSClassTable<TaVo_DistortionController> classTable();

    TaVo_DistortionController* init() override;
    void awakeFromNib();
    void setCallbackDispatcher() override;

    void filterMode(id sender);
    void algorithm(id sender);
    void filterCutoff(id sender);
    void filterCutoffBox(id sender);
    void param1(id sender);
    void param1Box(id sender);
    void param2(id sender);
    void param2Box(id sender);
    void param3(id sender);
    void param3Box(id sender);
    void mix(id sender);
    void mixBox(id sender);

    // The tone captions of an algorithm; the slider of a tone without a caption is
    // disabled. An algorithm past the list shows the last one.
    void refreshParamNames(UInt32 algorithm);
    void refreshGUIWithParam(UInt32 index, Float32 value) override;

    static constexpr UInt32 kTonesPerAlgorithm = 3;

protected:
    void dealloc() override;

private:
    static constexpr UInt32 kFilterMode = 58;
    static constexpr UInt32 kFilterFrequency = 59;
    static constexpr UInt32 kAlgorithm = 60;
    static constexpr UInt32 kTone1 = 61;
    static constexpr UInt32 kTone2 = 62;
    static constexpr UInt32 kTone3 = 63;
    static constexpr UInt32 kMix = 64;

    // The number of algorithms the captions cover.
    NSInteger algorithmCount() const;

    TaVo_PopUpButton* filterModeMenu = nil;  // outlet "filterMode"
    TaVo_BarSlider* filterCutoffSlider = nil; // outlet "filterCutoff"
    TaVo_PopUpButton* algorithmMenu = nil;    // outlet "algorithm"
    TaVo_BarSlider* param1Slider = nil;       // outlet "param1"
    TaVo_BarSlider* param2Slider = nil;       // outlet "param2"
    TaVo_BarSlider* param3Slider = nil;       // outlet "param3"
    TaVo_BarSlider* mixSlider = nil;          // outlet "mix"
    TaVo_NumberField* filterCutoffBoxField = nil; // outlet "filterCutoffBox"
    TaVo_NumberField* param1BoxField = nil;   // outlet "param1Box"
    TaVo_NumberField* param2BoxField = nil;   // outlet "param2Box"
    TaVo_NumberField* param3BoxField = nil;   // outlet "param3Box"
    TaVo_NumberField* mixBoxField = nil;      // outlet "mixBox"
    TaVo_ControlLabel* param1Name = nil;
    TaVo_ControlLabel* param2Name = nil;
    TaVo_ControlLabel* param3Name = nil;
    NSArray* algorithmNames = nil;  // owned: "Soft Clip", "Decimate"
    NSArray* paramNames = nil;      // owned: three tone captions per algorithm
    NSArray* filterModeNames = nil; // owned: "off", "LPF", "HPF", "BPF", "BRF"
};
