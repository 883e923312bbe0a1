// The electro hi-hat's editor (model 2): pitch mode and pitch with its modulation and
// envelope depth, expansion and variation, the two bands, the noise and presence.
// The comb controls are in the page without an action or a value: nothing in the
// model reads the comb parameters.
#pragma once

#include "TaVo_ModelController.h"

class TaVo_NumberField;

class TaVo_ElectroHiHatController : public NSSubclass<TaVo_ElectroHiHatController, TaVo_ModelController> {
public:
    static NSClassTable<TaVo_ElectroHiHatController> classTable();

    TaVo_ElectroHiHatController* init() override;

    static constexpr UInt32 kPitchMode = 75;
    static constexpr UInt32 kPitch = 76;
    static constexpr UInt32 kPitchModSource = 77;
    static constexpr UInt32 kPitchMod = 78;
    static constexpr UInt32 kPitchEG = 79;
    static constexpr UInt32 kExpansion = 80;
    static constexpr UInt32 kVariation = 81;
    static constexpr UInt32 kMidBandFreq = 82;
    static constexpr UInt32 kHighBandFreq = 83;
    static constexpr UInt32 kBandQ = 84;
    static constexpr UInt32 kBandGain = 85;
    static constexpr UInt32 kNoiseSource = 86;
    static constexpr UInt32 kNoise = 87;
    static constexpr UInt32 kEmphasis = 92;

private:
    NSControl* pitchMode = nil; // a plain check box
    NSControl* pitch = nil;
    TaVo_NumberField* pitchBox = nil;
    TaVo_PopUpButton* pitchModSource = nil;
    NSControl* pitchMod = nil;
    TaVo_NumberField* pitchModBox = nil;
    NSControl* pitchEG = nil;
    TaVo_NumberField* pitchEGBox = nil;
    NSControl* expansion = nil;
    TaVo_NumberField* expansionBox = nil;
    NSControl* variation = nil;
    TaVo_NumberField* variationBox = nil;
    NSControl* midBandFreq = nil;
    TaVo_NumberField* midBandFreqBox = nil;
    NSControl* highBandFreq = nil;
    TaVo_NumberField* highBandFreqBox = nil;
    NSControl* bandQ = nil;
    TaVo_NumberField* bandQBox = nil;
    NSControl* bandGain = nil;
    TaVo_NumberField* bandGainBox = nil;
    TaVo_PopUpButton* noiseSource = nil;
    NSControl* smoothness = nil;
    TaVo_NumberField* smoothnessBox = nil;
    NSControl* combFreq1 = nil; // the comb controls: neither set nor read
    TaVo_NumberField* combFreq1Box = nil;
    NSControl* combFreq2 = nil;
    TaVo_NumberField* combFreq2Box = nil;
    NSControl* combDecay = nil;
    TaVo_NumberField* combDecayBox = nil;
    NSControl* combDepth = nil;
    TaVo_NumberField* combDepthBox = nil;
    NSControl* emphasis = nil;
    TaVo_NumberField* emphasisBox = nil;
};
