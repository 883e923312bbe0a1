// The electro hi-hat's editor (model 2): pitch mode and pitch with its modulation and
// envelope depth, expansion and variation, the two bands, the noise and presence.
// The comb controls are in the page without an action or a value: nothing in the
// model reads the comb parameters.
#pragma once

#include "TaVo_ModelController.h"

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
    NSControl* pitchBox = nil;
    TaVo_PopUpButton* pitchModSource = nil;
    NSControl* pitchMod = nil;
    NSControl* pitchModBox = nil;
    NSControl* pitchEG = nil;
    NSControl* pitchEGBox = nil;
    NSControl* expansion = nil;
    NSControl* expansionBox = nil;
    NSControl* variation = nil;
    NSControl* variationBox = nil;
    NSControl* midBandFreq = nil;
    NSControl* midBandFreqBox = nil;
    NSControl* highBandFreq = nil;
    NSControl* highBandFreqBox = nil;
    NSControl* bandQ = nil;
    NSControl* bandQBox = nil;
    NSControl* bandGain = nil;
    NSControl* bandGainBox = nil;
    TaVo_PopUpButton* noiseSource = nil;
    NSControl* smoothness = nil;
    NSControl* smoothnessBox = nil;
    NSControl* combFreq1 = nil; // the comb controls: neither set nor read
    NSControl* combFreq1Box = nil;
    NSControl* combFreq2 = nil;
    NSControl* combFreq2Box = nil;
    NSControl* combDecay = nil;
    NSControl* combDecayBox = nil;
    NSControl* combDepth = nil;
    NSControl* combDepthBox = nil;
    NSControl* emphasis = nil;
    NSControl* emphasisBox = nil;
};
