/*
 * Ties one page of menus, sliders and number fields to a run of parameters, in both directions. An
 * action sends the control's value out and hands the base class the paired control;
 * refreshGUIWithParam takes an index and a value and sets the controls that belong to it. Both
 * routes go through refreshParamNames when the algorithm changes, because the three tone sliders
 * are shared and just their captions tell what they do. init has to build the name lists before
 * awakeFromNib fills the menus from them.
 */
#include "TaVo_DistortionController.h"

#include "TaVo_BarSlider.h"
#include "TaVo_ControlLabel.h"
#include "TaVo_NumberField.h"
#include "TaVo_PopUpButton.h"

#include <Foundation/NSArray.h>
#include <Foundation/NSString.h>

// The quoted names are those the interface file uses, so they have to stay even when a C++ member
// is renamed. An outlet such as "mix" lands in mixSlider because the plain name already belongs to
// the action method.
NSClassTable<TaVo_DistortionController> TaVo_DistortionController::classTable()
{
    return {.methods = {{"awakeFromNib", &TaVo_DistortionController::awakeFromNib},
                        {"filterMode:", &TaVo_DistortionController::filterMode},
                        {"algorithm:", &TaVo_DistortionController::algorithm},
                        {"filterCutoff:", &TaVo_DistortionController::filterCutoff},
                        {"filterCutoffBox:", &TaVo_DistortionController::filterCutoffBox},
                        {"param1:", &TaVo_DistortionController::param1},
                        {"param1Box:", &TaVo_DistortionController::param1Box},
                        {"param2:", &TaVo_DistortionController::param2},
                        {"param2Box:", &TaVo_DistortionController::param2Box},
                        {"param3:", &TaVo_DistortionController::param3},
                        {"param3Box:", &TaVo_DistortionController::param3Box},
                        {"mix:", &TaVo_DistortionController::mix},
                        {"mixBox:", &TaVo_DistortionController::mixBox},
                        {"refreshParamNames:", &TaVo_DistortionController::refreshParamNames}},
            .outlets = {{"filterMode", &TaVo_DistortionController::filterModeMenu},
                        {"filterCutoff", &TaVo_DistortionController::filterCutoffSlider},
                        {"algorithm", &TaVo_DistortionController::algorithmMenu},
                        {"param1", &TaVo_DistortionController::param1Slider},
                        {"param2", &TaVo_DistortionController::param2Slider},
                        {"param3", &TaVo_DistortionController::param3Slider},
                        {"mix", &TaVo_DistortionController::mixSlider},
                        {"filterCutoffBox", &TaVo_DistortionController::filterCutoffBoxField},
                        {"param1Box", &TaVo_DistortionController::param1BoxField},
                        {"param2Box", &TaVo_DistortionController::param2BoxField},
                        {"param3Box", &TaVo_DistortionController::param3BoxField},
                        {"mixBox", &TaVo_DistortionController::mixBoxField},
                        {"param1Name", &TaVo_DistortionController::param1Name},
                        {"param2Name", &TaVo_DistortionController::param2Name},
                        {"param3Name", &TaVo_DistortionController::param3Name}}};
}

TaVo_DistortionController* TaVo_DistortionController::init()
{
    if (!TaVo_ControllerClass::init()) return nil;
    // The range takes in 56 and 57 although no control here shows them; refreshGUIWithParam lets
    // them fall through to its default.
    beginParam = 56;
    endParam = 64;
    // arrayWithObjects returns an autoreleased array, so without the retain the pointer would
    // dangle once the pool drains. dealloc balances each of these retains.
    algorithmNames = NSRetain(NSArray::arrayWithObjects({"Soft Clip"_ns, "Decimate"_ns}));
    // The captions form rows of three, one row per algorithm in the order of algorithmNames:
    // "Decimate" is item 1, so its row starts at index 3 with "Rate". A new algorithm needs a name
    // above and three captions here.
    paramNames = NSRetain(
        NSArray::arrayWithObjects({"Asym"_ns, "Pusher"_ns, "Damp"_ns, "Rate"_ns, "Bits"_ns, "Noise"_ns}));
    // The position in the list is the parameter value: choosing "HPF" sends 2. Reordering the
    // names would change what each choice selects.
    filterModeNames = NSRetain(NSArray::arrayWithObjects({"off"_ns, "LPF"_ns, "HPF"_ns, "BPF"_ns, "BRF"_ns}));
    return this;
}

void TaVo_DistortionController::dealloc()
{
    NSRelease(algorithmNames);
    NSRelease(paramNames);
    NSRelease(filterModeNames);
    // Cleared before the base class's dealloc runs, so that nothing called on the way down can
    // reach a released list.
    algorithmNames = paramNames = filterModeNames = nil;
    TaVo_ControllerClass::dealloc();
}

void TaVo_DistortionController::awakeFromNib()
{
    showMenuBar();
    if (filterModeMenu) {
        filterModeMenu->setMenuBarMode(2);
        filterModeMenu->setSmallArrow(YES);
    }
    if (algorithmMenu) algorithmMenu->setMenuBarMode(1);
    fillMenu(filterModeMenu, filterModeNames);
    fillMenu(algorithmMenu, algorithmNames);
    if (mixSlider) mixSlider->setSplitSlider(YES);
}

void TaVo_DistortionController::setCallbackDispatcher() { createListener(DistortionEventListenerDispatcher); }

void TaVo_DistortionController::filterMode(id sender)
{
    // A negative item means that nothing is chosen, and it must not go out as a parameter value.
    const NSInteger item = selectedItemOf(sender);
    if (item < 0) return;
    sendChoice(kFilterMode, static_cast<Float32>(item));
}

void TaVo_DistortionController::algorithm(id sender)
{
    const NSInteger item = selectedItemOf(sender);
    if (item < 0) return;
    sendChoice(kAlgorithm, static_cast<Float32>(item));
    // The captions change with the click itself, without waiting for the new value to come back
    // through refreshGUIWithParam.
    refreshParamNames(static_cast<UInt32>(item));
}

// Each slider and its field share one parameter and name each other as the partner to keep in
// step, so a new pair needs both methods with the same index.
void TaVo_DistortionController::filterCutoff(id s) { sliderMoved(kFilterFrequency, kParameterAddressStandard, s, filterCutoffBoxField); }
void TaVo_DistortionController::filterCutoffBox(id s) { fieldMoved(kFilterFrequency, kParameterAddressStandard, s, filterCutoffSlider); }
void TaVo_DistortionController::param1(id s) { sliderMoved(kTone1, kParameterAddressStandard, s, param1BoxField); }
void TaVo_DistortionController::param1Box(id s) { fieldMoved(kTone1, kParameterAddressStandard, s, param1Slider); }
void TaVo_DistortionController::param2(id s) { sliderMoved(kTone2, kParameterAddressStandard, s, param2BoxField); }
void TaVo_DistortionController::param2Box(id s) { fieldMoved(kTone2, kParameterAddressStandard, s, param2Slider); }
void TaVo_DistortionController::param3(id s) { sliderMoved(kTone3, kParameterAddressStandard, s, param3BoxField); }
void TaVo_DistortionController::param3Box(id s) { fieldMoved(kTone3, kParameterAddressStandard, s, param3Slider); }
void TaVo_DistortionController::mix(id s) { sliderMoved(kMix, kParameterAddressStandard, s, mixBoxField); }
void TaVo_DistortionController::mixBox(id s) { fieldMoved(kMix, kParameterAddressStandard, s, mixSlider); }

NSInteger TaVo_DistortionController::algorithmCount() const
{
    // The division drops an incomplete row: six captions give 2 algorithms, and seven would still
    // give 2. That keeps the lookup in refreshParamNames inside the list.
    return paramNames ? static_cast<NSInteger>(paramNames->count() / kTonesPerAlgorithm) : 0;
}

void TaVo_DistortionController::refreshParamNames(UInt32 algorithm)
{
    const NSInteger held = heldItemIndex(static_cast<float>(algorithm), algorithmCount());
    if (held < 0) return;
    // The order has to match the captions within a row, since one k picks the caption, the label
    // and the slider.
    TaVo_ControlLabel* captions[kTonesPerAlgorithm] = {param1Name, param2Name, param3Name};
    TaVo_BarSlider* sliders[kTonesPerAlgorithm] = {param1Slider, param2Slider, param3Slider};
    for (UInt32 k = 0; k < kTonesPerAlgorithm; ++k) {
        // With algorithm 1 and k = 2 the index is 1 * 3 + 2 = 5, which is "Noise". An algorithm of
        // 5 is first held to 1 and reads the same row.
        auto* caption = static_cast<NSString*>(paramNames->objectAtIndex(static_cast<NSUInteger>(held) * kTonesPerAlgorithm + k));
        if (captions[k]) captions[k]->setStringValue(caption);
        // An empty caption marks a tone the algorithm does not use. The six captions from init all
        // have text, so for now each slider stays enabled.
        if (sliders[k]) sliders[k]->setEnabled(caption->length() == 0 ? NO : YES);
    }
}

void TaVo_DistortionController::refreshGUIWithParam(UInt32 index, Float32 value)
{
    value = heldToRange(index, value);
    switch (index) {
    case kFilterMode:
        selectMenuItem(filterModeMenu, value);
        break;
    case kAlgorithm: {
        // The menu and the captions both take this held item instead of the raw value, so they
        // cannot show two different algorithms.
        const NSInteger item = heldItemIndex(value, algorithmCount());
        if (item < 0) break;
        selectMenuItem(algorithmMenu, static_cast<float>(item));
        refreshParamNames(static_cast<UInt32>(item));
        break;
    }
    case kFilterFrequency:
        showStandardValue(index, value, filterCutoffSlider, filterCutoffBoxField);
        break;
    case kTone1:
        showStandardValue(index, value, param1Slider, param1BoxField);
        break;
    case kTone2:
        showStandardValue(index, value, param2Slider, param2BoxField);
        break;
    case kTone3:
        showStandardValue(index, value, param3Slider, param3BoxField);
        break;
    case kMix:
        showStandardValue(index, value, mixSlider, mixBoxField);
        break;
    default:
        break;
    }
}
