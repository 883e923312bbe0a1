// The filter section: the edited pad's filter (indices 65 to 74): its type, cutoff
// and resonance, drawn and dragged in a response picture, and the first modulation
// source with its depth. The filter's on/off switch belongs to the pad strip and the
// main view.
//
// A type or a source the menus do not list is shown as the nearest item. Main
// thread only.
#pragma once

#include "TaVo_ControllerClasses.h"

class NSArray;
class TaVo_BarSlider;
class TaVo_FilterView;
class TaVo_NumberField;
class TaVo_PopUpButton;
class TaVo_TriangleSlider;

class TaVo_FilterController : public NSSubclass<TaVo_FilterController, TaVo_ControllerClass> {
public:
    static NSClassTable<TaVo_FilterController> classTable();

    TaVo_FilterController* init() override;
    void awakeFromNib();
    void setCallbackDispatcher() override;

    void type(id sender);
    void lfoModSource(id sender);
    // A drag in the picture: the cutoff goes out, then the resonance, with the same
    // gesture code, so each gets its own begin and end.
    void filterViewChanged(id sender);
    void cutoff(id sender);
    void cutoffBox(id sender);
    void resonance(id sender);
    void resonanceBox(id sender);
    void lfoModDepth(id sender);

    void refreshGUIWithParam(UInt32 index, Float32 value) override;

protected:
    void dealloc() override;

private:
    static constexpr UInt32 kType = 66;
    static constexpr UInt32 kCutoff = 68;
    static constexpr UInt32 kResonance = 69;
    static constexpr UInt32 kModSource = 71;
    static constexpr UInt32 kModDepth = 72;

    TaVo_FilterView* filterView = nil;
    TaVo_PopUpButton* typeMenu = nil;           // outlet "type"
    TaVo_BarSlider* cutoffSlider = nil;         // outlet "cutoff"
    TaVo_BarSlider* resonanceSlider = nil;      // outlet "resonance"
    TaVo_PopUpButton* lfoModSourceMenu = nil;   // outlet "lfoModSource"
    TaVo_TriangleSlider* lfoModDepthSlider = nil; // outlet "lfoModDepth"
    TaVo_NumberField* cutoffBoxField = nil;     // outlet "cutoffBox"
    TaVo_NumberField* resonanceBoxField = nil;  // outlet "resonanceBox"
    NSArray* typeNames = nil; // owned: "Low Pass", "High Pass"
    NSArray* lfoNames = nil;  // owned: "LFO2", "Env2"
};
