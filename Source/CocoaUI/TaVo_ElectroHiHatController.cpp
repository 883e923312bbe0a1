/*
 * Describes a page of controls as two tables and leaves sending and showing values to the base
 * class. classTable gives the interface file its action and outlet names, with each action
 * instantiated for a fixed parameter index; init binds the same indices to the outlet members. A
 * control therefore works in both directions only when its index, action and outlet agree across
 * the two tables.
 */
#include "TaVo_ElectroHiHatController.h"

#include "TaVo_NumberField.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"

#include <AppKit/NSControl.h>

using C = TaVo_ElectroHiHatController;

NSClassTable<TaVo_ElectroHiHatController> TaVo_ElectroHiHatController::classTable()
{
    // The parameter index is a template argument, so one shared body serves each kind of control
    // and no handler is written here: "pitch:" and "pitchBox:" both carry index 76. The names do
    // not always follow the constants, as "smoothness:" drives kNoise. pitchModBox is an outlet
    // with no action, so typing in it sends nothing. The comb entries merely give the page's
    // outlet connections a member to land in.
    return {.methods = {{"pitchMode:", &C::buttonAction<kPitchMode>},
                        {"pitch:", &C::sliderAction<kPitch>},
                        {"pitchBox:", &C::fieldAction<kPitch>},
                        {"pitchModSource:", &C::menuAction<kPitchModSource>},
                        {"pitchMod:", &C::sliderAction<kPitchMod>},
                        {"pitchEG:", &C::sliderAction<kPitchEG>},
                        {"pitchEGBox:", &C::fieldAction<kPitchEG>},
                        {"expansion:", &C::sliderAction<kExpansion>},
                        {"expansionBox:", &C::fieldAction<kExpansion>},
                        {"variation:", &C::sliderAction<kVariation>},
                        {"variationBox:", &C::fieldAction<kVariation>},
                        {"midBandFreq:", &C::sliderAction<kMidBandFreq>},
                        {"midBandFreqBox:", &C::fieldAction<kMidBandFreq>},
                        {"highBandFreq:", &C::sliderAction<kHighBandFreq>},
                        {"highBandFreqBox:", &C::fieldAction<kHighBandFreq>},
                        {"bandQ:", &C::sliderAction<kBandQ>},
                        {"bandQBox:", &C::fieldAction<kBandQ>},
                        {"bandGain:", &C::sliderAction<kBandGain>},
                        {"bandGainBox:", &C::fieldAction<kBandGain>},
                        {"noiseSource:", &C::menuAction<kNoiseSource>},
                        {"smoothness:", &C::sliderAction<kNoise>},
                        {"smoothnessBox:", &C::fieldAction<kNoise>},
                        {"emphasis:", &C::sliderAction<kEmphasis>},
                        {"emphasisBox:", &C::fieldAction<kEmphasis>}},
            .outlets = {{"pitchMode", &C::pitchMode},
                        {"pitch", &C::pitch},
                        {"pitchBox", &C::pitchBox},
                        {"pitchModSource", &C::pitchModSource},
                        {"pitchMod", &C::pitchMod},
                        {"pitchModBox", &C::pitchModBox},
                        {"pitchEG", &C::pitchEG},
                        {"pitchEGBox", &C::pitchEGBox},
                        {"expansion", &C::expansion},
                        {"expansionBox", &C::expansionBox},
                        {"variation", &C::variation},
                        {"variationBox", &C::variationBox},
                        {"midBandFreq", &C::midBandFreq},
                        {"midBandFreqBox", &C::midBandFreqBox},
                        {"highBandFreq", &C::highBandFreq},
                        {"highBandFreqBox", &C::highBandFreqBox},
                        {"bandQ", &C::bandQ},
                        {"bandQBox", &C::bandQBox},
                        {"bandGain", &C::bandGain},
                        {"bandGainBox", &C::bandGainBox},
                        {"noiseSource", &C::noiseSource},
                        {"smoothness", &C::smoothness},
                        {"smoothnessBox", &C::smoothnessBox},
                        {"combFreq1", &C::combFreq1},
                        {"combFreq1Box", &C::combFreq1Box},
                        {"combFreq2", &C::combFreq2},
                        {"combFreq2Box", &C::combFreq2Box},
                        {"combDecay", &C::combDecay},
                        {"combDecayBox", &C::combDecayBox},
                        {"combDepth", &C::combDepth},
                        {"combDepthBox", &C::combDepthBox},
                        {"emphasis", &C::emphasis},
                        {"emphasisBox", &C::emphasisBox}}};
}

TaVo_ElectroHiHatController* TaVo_ElectroHiHatController::init()
{
    // When the base class fails, nothing has been bound yet and there is nothing to undo.
    if (!TaVo_ModelController::init()) return nil;
    // The new map is handed straight on and no pointer to it is kept here, which is why this class
    // has no dealloc of its own.
    useModelTable(TaVo_ElectroHiHatParamMapWrapper::allocInit());
    // The entries take the addresses of the outlet members, not their values: the outlets are
    // still nil during init and are filled when the interface file is loaded. Each index must
    // match the one in classTable; kPitch, for example, joins pitch and pitchBox here just as its
    // slider and field actions do there. pitchMod is bound as SliderAlone even though it has a
    // field, in line with the missing field action. Indices 88 to 91, between kNoise and
    // kEmphasis, have no entry, and the comb outlets stay unbound. The noise menu gets its titles
    // here, while the modulation menu is given an empty list.
    bind({control(Kind::CheckButton, kPitchMode, &pitchMode),
          control(Kind::SliderWithField, kPitch, &pitch, &pitchBox, true),
          menu(kPitchModSource, &pitchModSource, {}, 2),
          control(Kind::SliderAlone, kPitchMod, &pitchMod, &pitchModBox),
          control(Kind::SliderWithField, kPitchEG, &pitchEG, &pitchEGBox),
          control(Kind::SliderWithField, kExpansion, &expansion, &expansionBox, true),
          control(Kind::SliderWithField, kVariation, &variation, &variationBox, true),
          control(Kind::SliderWithField, kMidBandFreq, &midBandFreq, &midBandFreqBox),
          control(Kind::SliderWithField, kHighBandFreq, &highBandFreq, &highBandFreqBox),
          control(Kind::SliderWithField, kBandQ, &bandQ, &bandQBox),
          control(Kind::SliderWithField, kBandGain, &bandGain, &bandGainBox),
          menu(kNoiseSource, &noiseSource, {"Pink", "White"}, 1, false),
          control(Kind::SliderWithField, kNoise, &smoothness, &smoothnessBox),
          control(Kind::SliderWithField, kEmphasis, &emphasis, &emphasisBox)});
    return this;
}
