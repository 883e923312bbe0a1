/*
 * Connects the filter controls of the edited pad to their parameters, in both directions. A user
 * action sends its value through the base class helpers and passes the new state to the response
 * picture, so that menus, sliders, number fields and picture agree. A value from the instrument
 * arrives in refreshGUIWithParam, is held to its range and moves the same controls, without
 * calling the helpers that send. Cutoff and resonance reach the picture as control positions, not
 * as mapped values.
 */
#include "TaVo_FilterController.h"

#include "TaVo_BarSlider.h"
#include "TaVo_FilterView.h"
#include "TaVo_NumberField.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_TriangleSlider.h"

#include <Foundation/NSArray.h>
#include <Foundation/NSString.h>

// An action and an outlet can share a word here, as "cutoff:" and "cutoff" do. A C++ class cannot
// give a method and a data member one name, so the members carry suffixes while the strings keep
// the names used for connecting.
NSClassTable<TaVo_FilterController> TaVo_FilterController::classTable()
{
    return {.methods = {{"awakeFromNib", &TaVo_FilterController::awakeFromNib},
                        {"type:", &TaVo_FilterController::type},
                        {"lfoModSource:", &TaVo_FilterController::lfoModSource},
                        {"filterViewChanged:", &TaVo_FilterController::filterViewChanged},
                        {"cutoff:", &TaVo_FilterController::cutoff},
                        {"cutoffBox:", &TaVo_FilterController::cutoffBox},
                        {"resonance:", &TaVo_FilterController::resonance},
                        {"resonanceBox:", &TaVo_FilterController::resonanceBox},
                        {"lfoModDepth:", &TaVo_FilterController::lfoModDepth}},
            .outlets = {{"filterView", &TaVo_FilterController::filterView},
                        {"type", &TaVo_FilterController::typeMenu},
                        {"cutoff", &TaVo_FilterController::cutoffSlider},
                        {"resonance", &TaVo_FilterController::resonanceSlider},
                        {"lfoModSource", &TaVo_FilterController::lfoModSourceMenu},
                        {"lfoModDepth", &TaVo_FilterController::lfoModDepthSlider},
                        {"cutoffBox", &TaVo_FilterController::cutoffBoxField},
                        {"resonanceBox", &TaVo_FilterController::resonanceBoxField}}};
}

TaVo_FilterController* TaVo_FilterController::init()
{
    if (!TaVo_ControllerClass::init()) return nil;
    beginParam = 65;
    endParam = 74;
    // The order is the parameter's value: choosing "High Pass", item 1, sends 1.0 for kType.
    // Reordering the names would change what each choice sends.
    typeNames = NSRetain(NSArray::arrayWithObjects({"Low Pass"_ns, "High Pass"_ns}));
    lfoNames = NSRetain(NSArray::arrayWithObjects({"LFO2"_ns, "Env2"_ns}));
    return this;
}

void TaVo_FilterController::dealloc()
{
    NSRelease(typeNames);
    NSRelease(lfoNames);
    typeNames = lfoNames = nil;
    TaVo_ControllerClass::dealloc();
}

void TaVo_FilterController::awakeFromNib()
{
    showMenuBar();
    if (lfoModSourceMenu) {
        lfoModSourceMenu->setMenuBarMode(2);
        lfoModSourceMenu->setSmallArrow(YES);
    }
    if (typeMenu) typeMenu->setMenuBarMode(1);
    fillMenu(lfoModSourceMenu, lfoNames);
    fillMenu(typeMenu, typeNames);
}

void TaVo_FilterController::setCallbackDispatcher() { createListener(FilterEventListenerDispatcher); }

void TaVo_FilterController::type(id sender)
{
    const NSInteger item = selectedItemOf(sender);
    // A negative item means there is no choice to send. Past this point the index is cast to
    // UInt32, where -1 would become 4294967295.
    if (item < 0) return;
    sendChoice(kType, static_cast<Float32>(item));
    if (filterView) filterView->setMode(static_cast<UInt32>(item));
}

void TaVo_FilterController::lfoModSource(id sender)
{
    const NSInteger item = selectedItemOf(sender);
    if (item < 0) return;
    sendChoice(kModSource, static_cast<Float32>(item));
}

void TaVo_FilterController::filterViewChanged(id)
{
    // Here the picture is the source, so its values go out and to the slider and field, and
    // nothing is written back to it.
    if (!filterView) return;
    const AutomationGesture gesture = filterView->getAutomationGesture();
    updateParameter(kCutoff, kParameterAddressStandard, filterView->frequency(), gesture, cutoffSlider, cutoffBoxField);
    updateParameter(kResonance, kParameterAddressStandard, filterView->res(), gesture, resonanceSlider,
                    resonanceBoxField);
}

void TaVo_FilterController::cutoff(id sender)
{
    // The picture is set from the sender's position, and sliderMoved gets the number field as the
    // partner to update. cutoffBox mirrors this with the slider as partner.
    if (filterView && sender) filterView->setFrequency(positionOf(sender));
    sliderMoved(kCutoff, kParameterAddressStandard, sender, cutoffBoxField);
}

void TaVo_FilterController::cutoffBox(id sender)
{
    if (filterView && sender) filterView->setFrequency(positionOf(sender));
    fieldMoved(kCutoff, kParameterAddressStandard, sender, cutoffSlider);
}

void TaVo_FilterController::resonance(id sender)
{
    if (filterView && sender) filterView->setRes(positionOf(sender));
    sliderMoved(kResonance, kParameterAddressStandard, sender, resonanceBoxField);
}

void TaVo_FilterController::resonanceBox(id sender)
{
    if (filterView && sender) filterView->setRes(positionOf(sender));
    fieldMoved(kResonance, kParameterAddressStandard, sender, resonanceSlider);
}

// The depth has no number field, hence the nil partner.
void TaVo_FilterController::lfoModDepth(id sender) { sliderMoved(kModDepth, kParameterAddressStandard, sender, nil); }

void TaVo_FilterController::refreshGUIWithParam(UInt32 index, Float32 value)
{
    value = heldToRange(index, value);
    switch (index) {
    case kType: {
        // The picture needs a whole mode number, so the value becomes an item index first. Without
        // a name list the count is 0, and a negative index leaves menu and picture as they were.
        const NSInteger item = heldItemIndex(value, typeNames ? static_cast<NSInteger>(typeNames->count()) : 0);
        if (item < 0) break;
        selectMenuItem(typeMenu, static_cast<float>(item));
        if (filterView) filterView->setMode(static_cast<UInt32>(item));
        break;
    }
    case kCutoff: {
        // showStandardValue returns the position it gave the controls. Handing that on, rather
        // than value, keeps the picture on the same scale as in cutoff.
        const float linear = showStandardValue(index, value, cutoffSlider, cutoffBoxField);
        if (filterView) filterView->setFrequency(linear);
        break;
    }
    case kResonance: {
        const float linear = showStandardValue(index, value, resonanceSlider, resonanceBoxField);
        if (filterView) filterView->setRes(linear);
        break;
    }
    case kModSource:
        selectMenuItem(lfoModSourceMenu, value);
        break;
    case kModDepth:
        showStandardValue(index, value, lfoModDepthSlider, nil);
        break;
    default:
        break;
    }
}
