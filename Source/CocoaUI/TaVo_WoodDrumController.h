// The wood drum's editor (model 1): pitch and detune with their modulation, the
// pitch envelope depth, expansion and variation, the body and brightness filters,
// ring modulation, presence and Q.
#pragma once

#include "TaVo_ModelController.h"

class TaVo_NumberField;

// Adds indices, outlets and a class table to the model controller; showing and sending values stay
// with the base class, which init feeds with the bindings.
class TaVo_WoodDrumController : public NSSubclass<TaVo_WoodDrumController, TaVo_ModelController> {
public:
    static NSClassTable<TaVo_WoodDrumController> classTable();

    TaVo_WoodDrumController* init() override;

    // Positions within one pad's block of parameters, not identifiers of the audio unit: the main
    // view forms an identifier as pad * kTaVo_ParametersPerPad + index. The sixteen values run
    // from 75 to 90 without a gap and lie inside the range 75 to 97 that the main view's listener
    // covers. Changing one moves the control to another parameter.
    static constexpr UInt32 kPitch = 75;
    static constexpr UInt32 kPitchModSource = 76;
    static constexpr UInt32 kPitchMod = 77;
    static constexpr UInt32 kDetune = 78;
    static constexpr UInt32 kDetuneModSource = 79;
    static constexpr UInt32 kDetuneMod = 80;
    static constexpr UInt32 kPitchEG = 81;
    static constexpr UInt32 kExpansion = 82;
    static constexpr UInt32 kVariation = 83;
    static constexpr UInt32 kBody = 84;
    static constexpr UInt32 kBrightness = 85;
    static constexpr UInt32 kFilterScale = 86;
    static constexpr UInt32 kFilterGain = 87;
    static constexpr UInt32 kRingMod = 88;
    static constexpr UInt32 kEmphasis = 89;
    static constexpr UInt32 kQ = 90;

private:
    // The outlets are nil until the interface file connects them by the names in the class table,
    // so a renamed member needs its table entry changed but can keep its outlet name.
    NSControl* pitch = nil;
    TaVo_NumberField* pitchBox = nil;
    TaVo_PopUpButton* pitchModSource = nil;
    NSControl* pitchMod = nil;
    TaVo_NumberField* pitchModBox = nil;
    NSControl* detune = nil;
    TaVo_NumberField* detuneBox = nil;
    TaVo_PopUpButton* detuneModSource = nil;
    NSControl* detuneMod = nil;
    TaVo_NumberField* detuneModBox = nil;
    NSControl* pitchEG = nil;
    TaVo_NumberField* pitchEGBox = nil;
    NSControl* expansion = nil;
    TaVo_NumberField* expansionBox = nil;
    NSControl* variation = nil;
    TaVo_NumberField* variationBox = nil;
    NSControl* body = nil;
    TaVo_NumberField* bodyBox = nil;
    NSControl* brightness = nil;
    TaVo_NumberField* brightnessBox = nil;
    NSControl* filterScale = nil;
    TaVo_NumberField* filterScaleBox = nil;
    NSControl* filterGain = nil;
    TaVo_NumberField* filterGainBox = nil;
    NSControl* ringMod = nil;
    TaVo_NumberField* ringModBox = nil;
    NSControl* emphasis = nil;
    TaVo_NumberField* emphasisBox = nil;
    NSControl* q = nil;
    TaVo_NumberField* qBox = nil;
};
