/*
 * Connects the wood drum page's controls to the pad parameters 75 to 90. The class table names the
 * actions and outlets that the interface file connects, and init ties each parameter index to its
 * outlets through the base class's bind. The actions are base-class templates instantiated with an
 * index, so this class holds no code for a single control. What is shown and sent for a control
 * therefore follows from its entry in init and the model table set just before.
 */
#include "TaVo_WoodDrumController.h"

#include "TaVo_NumberField.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"

#include <AppKit/NSControl.h>

using C = TaVo_WoodDrumController;

NSClassTable<TaVo_WoodDrumController> TaVo_WoodDrumController::classTable()
{
    // An action and an outlet may share a name because the selector ends in a colon: "pitch:" is
    // the slider's action, "pitch" its outlet. The two modulation depths have number field
    // outlets, pitchModBox and detuneModBox, but no field action, which agrees with their
    // SliderAlone entries in init.
    return {.methods = {{"pitch:", &C::sliderAction<kPitch>},
                        {"pitchBox:", &C::fieldAction<kPitch>},
                        {"pitchModSource:", &C::menuAction<kPitchModSource>},
                        {"pitchMod:", &C::sliderAction<kPitchMod>},
                        {"detune:", &C::sliderAction<kDetune>},
                        {"detuneBox:", &C::fieldAction<kDetune>},
                        {"detuneModSource:", &C::menuAction<kDetuneModSource>},
                        {"detuneMod:", &C::sliderAction<kDetuneMod>},
                        {"pitchEG:", &C::sliderAction<kPitchEG>},
                        {"pitchEGBox:", &C::fieldAction<kPitchEG>},
                        {"expansion:", &C::sliderAction<kExpansion>},
                        {"expansionBox:", &C::fieldAction<kExpansion>},
                        {"variation:", &C::sliderAction<kVariation>},
                        {"variationBox:", &C::fieldAction<kVariation>},
                        {"body:", &C::sliderAction<kBody>},
                        {"bodyBox:", &C::fieldAction<kBody>},
                        {"brightness:", &C::sliderAction<kBrightness>},
                        {"brightnessBox:", &C::fieldAction<kBrightness>},
                        {"filterScale:", &C::sliderAction<kFilterScale>},
                        {"filterScaleBox:", &C::fieldAction<kFilterScale>},
                        {"filterGain:", &C::sliderAction<kFilterGain>},
                        {"filterGainBox:", &C::fieldAction<kFilterGain>},
                        {"ringMod:", &C::sliderAction<kRingMod>},
                        {"ringModBox:", &C::fieldAction<kRingMod>},
                        {"emphasis:", &C::sliderAction<kEmphasis>},
                        {"emphasisBox:", &C::fieldAction<kEmphasis>},
                        {"q:", &C::sliderAction<kQ>},
                        {"qBox:", &C::fieldAction<kQ>}},
            .outlets = {{"pitch", &C::pitch},
                        {"pitchBox", &C::pitchBox},
                        {"pitchModSource", &C::pitchModSource},
                        {"pitchMod", &C::pitchMod},
                        {"pitchModBox", &C::pitchModBox},
                        {"detune", &C::detune},
                        {"detuneBox", &C::detuneBox},
                        {"detuneModSource", &C::detuneModSource},
                        {"detuneMod", &C::detuneMod},
                        {"detuneModBox", &C::detuneModBox},
                        {"pitchEG", &C::pitchEG},
                        {"pitchEGBox", &C::pitchEGBox},
                        {"expansion", &C::expansion},
                        {"expansionBox", &C::expansionBox},
                        {"variation", &C::variation},
                        {"variationBox", &C::variationBox},
                        {"body", &C::body},
                        {"bodyBox", &C::bodyBox},
                        {"brightness", &C::brightness},
                        {"brightnessBox", &C::brightnessBox},
                        {"filterScale", &C::filterScale},
                        {"filterScaleBox", &C::filterScaleBox},
                        {"filterGain", &C::filterGain},
                        {"filterGainBox", &C::filterGainBox},
                        {"ringMod", &C::ringMod},
                        {"ringModBox", &C::ringModBox},
                        {"emphasis", &C::emphasis},
                        {"emphasisBox", &C::emphasisBox},
                        {"q", &C::q},
                        {"qBox", &C::qBox}}};
}

TaVo_WoodDrumController* TaVo_WoodDrumController::init()
{
    // The base initialiser must succeed before the table and the bindings are set, since both are
    // calls on the base part; on nil the method gives up at once.
    if (!TaVo_ModelController::init()) return nil;
    // The model table comes before the bindings, so that it is in place when they are made. It is
    // the same wrapper type that the main view keeps for model 1.
    useModelTable(TaVo_WoodDrumParamMapWrapper::allocInit());
    // The addresses of the outlet members are passed, not their values: during init the outlets
    // are still nil, and the interface file fills them in later. An entry must name the same index
    // as the matching actions in the class table, or a control would show one parameter and send
    // another. With kBody, for instance, body and bodyBox are bound to 84, and "body:" and
    // "bodyBox:" are instantiated with 84 too.
    bind({control(Kind::SliderWithField, kPitch, &pitch, &pitchBox, true),
          menu(kPitchModSource, &pitchModSource, {}, 2),
          control(Kind::SliderAlone, kPitchMod, &pitchMod, &pitchModBox),
          control(Kind::SliderWithField, kDetune, &detune, &detuneBox, true),
          // Four sources over a parameter whose range is 0 to 1: the last two go out
          // as its end.
          menu(kDetuneModSource, &detuneModSource, {"Env1", "Env2", "LFO1", "LFO2"}),
          control(Kind::SliderAlone, kDetuneMod, &detuneMod, &detuneModBox),
          control(Kind::SliderWithField, kPitchEG, &pitchEG, &pitchEGBox),
          control(Kind::SliderWithField, kExpansion, &expansion, &expansionBox, true),
          control(Kind::SliderWithField, kVariation, &variation, &variationBox, true),
          control(Kind::SliderWithField, kBody, &body, &bodyBox),
          control(Kind::SliderWithField, kBrightness, &brightness, &brightnessBox),
          control(Kind::SliderWithField, kFilterScale, &filterScale, &filterScaleBox),
          control(Kind::SliderWithField, kFilterGain, &filterGain, &filterGainBox),
          control(Kind::SliderWithField, kRingMod, &ringMod, &ringModBox),
          control(Kind::SliderWithField, kEmphasis, &emphasis, &emphasisBox),
          control(Kind::SliderWithField, kQ, &q, &qBox)});
    return this;
}
