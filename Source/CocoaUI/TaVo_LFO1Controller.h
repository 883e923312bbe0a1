// The LFO section: one page shows the edited pad's two LFOs one at a time, LFO1
// (indices 38 to 46) and LFO2 (47 to 55): a shape menu with a picture of the wave, a
// base-frequency slider and field with a multiplier menu, the envelope-modulation
// shape (LFO1) and the retrigger box (LFO2).
//
// The instrument receives the product of the base frequency and the multiplier as
// the LFO's "Frequency", and the multiplier itself as its "Frequency Scalar", from
// which the controller splits the product again when it shows it. Only the
// multipliers the menu offers (4, 2, 1, 0.5) are used: a stored scalar is read as
// the menu item it selects, and one that is not positive or not finite counts as 1.
//
// The selected LFO is 0 or 1; any other choice is refused (logged) and the selection
// stays. It persists across pad changes. Main thread only.
#pragma once

#include "TaVo_ControllerClasses.h"

class NSArray;
class TaVo_BarSlider;
class TaVo_CheckButton;
class TaVo_ControlLabel;
class TaVo_NumberField;
class TaVo_PopUpButton;
class TaVo_Switch;
class TaVo_WaveShapeView;

// The multiplier of a menu item: 0 gives 4, 1 gives 2, 3 gives 0.5, any other 1.
float getFrequencyMultiplierFromIndex(SInt32 index);
// The menu item of a multiplier: exactly 0.5 gives 3; otherwise, by the multiplier
// truncated to an integer, 2 gives 1, 4 gives 0 and anything else 2 (as does a
// multiplier that is not a finite number).
SInt32 getIndexFromFrequencyMultiplier(float multiplier);

class TaVo_LFO1Controller : public NSSubclass<TaVo_LFO1Controller, TaVo_ControllerClass> {
public:
    static NSClassTable<TaVo_LFO1Controller> classTable();

    TaVo_LFO1Controller* init() override;
    void awakeFromNib();
    void setCallbackDispatcher() override;
    void doCustomSynchronization() override;

    SInt32 selectedLFO() const noexcept { return mSelectedLFO; }
    // Selects the LFO (the selector follows) and shows it.
    void setSelectedLFO(SInt32 lfo);
    // The selector's action.
    void lfoSelector(id sender);
    // An LFO1 index (38 to 46) as the index of the same slot in the selected LFO.
    UInt32 paramForSelectedLFO(UInt32 lfo1Index) const noexcept;
    // Shows the controls of the selected LFO and hides the other's, then its values.
    void refreshSelectedLFO();

    void shape(id sender);
    void freqMode(id sender);
    void updateLFO1WithMultiplier(float multiplier);
    void updateLFO2WithMultiplier(float multiplier);
    void frequency(id sender);
    void frequencyBox(id sender);
    void envShape(id sender);
    void envShapeBox(id sender);
    void retrigger(id sender);

    void refreshGUIWithPart(UInt32 part) override;
    void refreshGUIWithParam(UInt32 index, Float32 value) override;

    // The base position (0 to 1) and the multiplier of an LFO (0 or 1).
    float linearFrequencyOf(SInt32 lfo) const noexcept { return lfo == 1 ? lfo2LinearFreq : lfo1LinearFreq; }
    float multiplierOf(SInt32 lfo) const noexcept { return lfo == 1 ? lfo2Multiplier : lfo1Multiplier; }

    static constexpr SInt32 kLFOCount = 2;

protected:
    void dealloc() override;
    // The scalar and the frequency reach the controls as the instrument holds them,
    // beyond the table's range where the multiplier took them: the scalar unheld (a
    // value that is not a number as its preset), the frequency within the products the
    // menu can make.
    float heldToRange(UInt32 index, float value) override;

private:
    // A value to send, held to its parameter's range (NaN left for the sender's own rule).
    float insideRange(UInt32 index, float value) const;
    // Slots of the selected LFO, as LFO1 indices.
    static constexpr UInt32 kShape = 39;
    static constexpr UInt32 kScalar = 40;
    static constexpr UInt32 kFrequency = 41;
    static constexpr UInt32 kEnvShape = 45;
    static constexpr UInt32 kRetrigger = 46;

    float& linearFrequency(SInt32 lfo) noexcept { return lfo == 1 ? lfo2LinearFreq : lfo1LinearFreq; }
    float& multiplier(SInt32 lfo) noexcept { return lfo == 1 ? lfo2Multiplier : lfo1Multiplier; }
    UInt32 slotOf(SInt32 lfo, UInt32 lfo1Index) const noexcept;
    // Stores and sends an LFO's multiplier and the frequency it makes.
    void updateWithMultiplier(SInt32 lfo, float multiplier);
    // A new base position for the selected LFO from the slider or the field.
    void baseFrequencyChanged(id sender, float linear, bool moveSlider);
    // The effective frequency of an LFO in the field, at the base position.
    void showFrequency(SInt32 lfo);
    // The multiplier a stored scalar stands for: one the menu offers.
    static float menuMultiplier(float scalar);
    // The base position of a stored frequency under a multiplier, within 0 to 1.
    float basePosition(UInt32 frequencyIndex, float frequency, float multiplier);

    TaVo_Switch* lfoSelectorSwitch = nil;     // outlet "lfoSelector"
    TaVo_WaveShapeView* waveView = nil;
    TaVo_PopUpButton* shapeMenu = nil;        // outlet "shape"
    TaVo_PopUpButton* freqModeMenu = nil;     // outlet "freqMode"
    TaVo_BarSlider* frequencySlider = nil;    // outlet "frequency"
    TaVo_BarSlider* envShapeSlider = nil;     // outlet "envShape"
    TaVo_NumberField* envShapeBoxField = nil; // outlet "envShapeBox"
    TaVo_ControlLabel* envShapeLabel = nil;
    TaVo_CheckButton* retriggerButton = nil;  // outlet "retrigger"
    TaVo_NumberField* frequencyBoxField = nil; // outlet "frequencyBox"
    NSArray* waveshapeNames = nil;            // owned
    NSArray* freqModeNames = nil;             // owned
    NSArray* envNames = nil;                  // owned: kept, shown by no control
    SInt32 lfo1BeginParam = 38;
    SInt32 lfo1EndParam = 46;
    SInt32 numParams = 9; // the stride from LFO1 to LFO2
    SInt32 mSelectedLFO = 0;
    float lfo1LinearFreq = 0;
    float lfo2LinearFreq = 0;
    float lfo1Multiplier = 1;
    float lfo2Multiplier = 1;
};
