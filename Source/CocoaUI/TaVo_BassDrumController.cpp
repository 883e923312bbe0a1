/*
 * Describes a model's section as data: one table ties action names to handlers and outlet names to
 * members, and a list made in init ties each parameter to its controls. The handlers are templates
 * of the base class with the parameter's index as argument, so no action needs a body here.
 * Control then passes to the base, which works from the bound list. The titles of the click mode
 * menu are the one thing set after the interface is loaded.
 */
#include "TaVo_BassDrumController.h"

#include "TaVo_NumberField.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"

#include <AppKit/NSControl.h>

using C = TaVo_BassDrumController;

NSClassTable<TaVo_BassDrumController> TaVo_BassDrumController::classTable()
{
    // Each action carries its parameter's index in its type, so a slider and its field must name
    // the same constant, as "pitch:" and "pitchBox:" both do with kPitch. A constant that differs
    // from the one bound in init would send one parameter and show another.
    return {.methods = {{"pitch:", &C::sliderAction<kPitch>},
                        {"pitchBox:", &C::fieldAction<kPitch>},
                        {"pitchModSource:", &C::menuAction<kPitchModSource>},
                        {"pitchMod:", &C::sliderAction<kPitchMod>},
                        {"pitchEG:", &C::sliderAction<kPitchEG>},
                        {"pitchEGBox:", &C::fieldAction<kPitchEG>},
                        {"shiftMode:", &C::menuAction<kShiftMode>},
                        {"shiftFrequency:", &C::sliderAction<kShiftFrequency>},
                        {"shiftFrequencyBox:", &C::fieldAction<kShiftFrequency>},
                        {"shiftMix:", &C::sliderAction<kShiftMix>},
                        {"shiftMixBox:", &C::fieldAction<kShiftMix>},
                        {"oscView:", &C::pictureAction<kOscTone>},
                        {"oscToneBox:", &C::fieldAction<kOscTone>},
                        {"click:", &C::sliderAction<kClick>},
                        {"clickBox:", &C::fieldAction<kClick>},
                        {"emphasis:", &C::sliderAction<kEmphasis>},
                        {"emphasisBox:", &C::fieldAction<kEmphasis>},
                        {"fm:", &C::sliderAction<kFM>},
                        {"fmBox:", &C::fieldAction<kFM>}},
            .outlets = {{"pitch", &C::pitch},
                        {"pitchBox", &C::pitchBox},
                        {"pitchModSource", &C::pitchModSource},
                        {"pitchMod", &C::pitchMod},
                        {"pitchEG", &C::pitchEG},
                        {"pitchEGBox", &C::pitchEGBox},
                        {"shiftMode", &C::shiftMode},
                        {"shiftFrequency", &C::shiftFrequency},
                        {"shiftFrequencyBox", &C::shiftFrequencyBox},
                        {"shiftMix", &C::shiftMix},
                        {"shiftMixBox", &C::shiftMixBox},
                        {"oscView", &C::oscView},
                        {"oscToneBox", &C::oscToneBox},
                        {"click", &C::click},
                        {"clickBox", &C::clickBox},
                        {"emphasis", &C::emphasis},
                        {"emphasisBox", &C::emphasisBox},
                        {"fm", &C::fm},
                        {"fmBox", &C::fmBox},
                        {"clickMode", &C::clickMode}}};
}

TaVo_BassDrumController* TaVo_BassDrumController::init()
{
    if (!TaVo_ModelController::init()) return nil;
    useModelTable(TaVo_BassDrumParamMapWrapper::allocInit());
    // The addresses of the outlet members are bound, not their values: during init the outlets are
    // still nil, and the interface file fills them in later. The kind must suit the controls
    // given: pitchMod has no field and is bound as a slider alone, while oscView is a picture that
    // shares kOscTone with its field. The shift mode titles are listed by position, from "off" at
    // 0 to "dual" at 3.
    bind({control(Kind::SliderWithField, kPitch, &pitch, &pitchBox),
          menu(kPitchModSource, &pitchModSource, {}, 2),
          control(Kind::SliderAlone, kPitchMod, &pitchMod),
          control(Kind::SliderWithField, kPitchEG, &pitchEG, &pitchEGBox),
          menu(kShiftMode, &shiftMode, {"off", "+ive", "-ive", "dual"}),
          control(Kind::SliderWithField, kShiftFrequency, &shiftFrequency, &shiftFrequencyBox),
          control(Kind::SliderWithField, kShiftMix, &shiftMix, &shiftMixBox, true),
          control(Kind::Picture, kOscTone, &oscView, &oscToneBox),
          control(Kind::SliderWithField, kClick, &click, &clickBox),
          control(Kind::SliderWithField, kEmphasis, &emphasis, &emphasisBox),
          // The FM field moves the slider; its own text follows when the change comes back.
          control(Kind::QuietField, kFM, &fm, &fmBox)});
    return this;
}

void TaVo_BassDrumController::awakeFromNib()
{
    // The base class wakes first, so its own setup is done before this class adds to it.
    TaVo_ModelController::awakeFromNib();
    // This menu is not in the list bound in init and has no action in the table, so its titles are
    // set here directly. It cannot be done in init, where clickMode is still nil.
    setUpMenu(clickMode, {"Click", "FM", "Noise"}, 1, true);
}
