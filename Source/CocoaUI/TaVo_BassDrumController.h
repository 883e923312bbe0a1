// The bass drum's editor (model 0): pitch with its modulation and envelope depth, the
// warp (shift) stage, the oscillator tone picture, click, emphasis and FM. The click
// mode menu has no parameter behind it: it is filled and takes no action.
#pragma once

#include "TaVo_ModelController.h"

class TaVo_NumberField;

class TaVo_BassDrumController : public NSSubclass<TaVo_BassDrumController, TaVo_ModelController> {
public:
    static NSClassTable<TaVo_BassDrumController> classTable();

    TaVo_BassDrumController* init() override;
    void awakeFromNib() override;

    static constexpr UInt32 kPitch = 75;
    static constexpr UInt32 kPitchModSource = 76;
    static constexpr UInt32 kPitchMod = 77;
    static constexpr UInt32 kPitchEG = 78;
    static constexpr UInt32 kShiftMode = 79;
    static constexpr UInt32 kShiftFrequency = 80;
    static constexpr UInt32 kShiftMix = 81;
    static constexpr UInt32 kOscTone = 82;
    static constexpr UInt32 kClick = 83;
    static constexpr UInt32 kEmphasis = 84;
    static constexpr UInt32 kFM = 85;

private:
    NSControl* pitch = nil;
    TaVo_NumberField* pitchBox = nil;
    TaVo_PopUpButton* pitchModSource = nil;
    NSControl* pitchMod = nil;
    NSControl* pitchEG = nil;
    TaVo_NumberField* pitchEGBox = nil;
    TaVo_PopUpButton* shiftMode = nil;
    NSControl* shiftFrequency = nil;
    TaVo_NumberField* shiftFrequencyBox = nil;
    NSControl* shiftMix = nil;
    TaVo_NumberField* shiftMixBox = nil;
    NSControl* oscView = nil; // the oscillator picture
    TaVo_NumberField* oscToneBox = nil;
    NSControl* click = nil;
    TaVo_NumberField* clickBox = nil;
    NSControl* emphasis = nil;
    TaVo_NumberField* emphasisBox = nil;
    NSControl* fm = nil;
    TaVo_NumberField* fmBox = nil;
    TaVo_PopUpButton* clickMode = nil;
};
