/*
 * Connects a switch and two slider-and-field pairs to three consecutive parameters of a pad.
 * Actions of the controls go out through the base class, the switch as a plain value and the
 * sliders and fields as positions with a gesture code. In the other direction, refreshGUIWithParam
 * takes a parameter's value, turns it into a position and a display text, and shows both in the
 * pair. Controls reach the class as outlets and may be nil, which the refresh path allows for.
 */
#include "TaVo_AccentController.h"

#include "TaVo_BarSlider.h"
#include "TaVo_BaseControl.h"
#include "TaVo_NumberField.h"
#include "TaVo_OnOffButton.h"
#include "TaVo_ParamSpecMapWrapper.h"

#include <AppKit/NSControl.h>

#include <cmath>

namespace {

// The gesture code the sending control set for this action; 0 for a control without one.
AutomationGesture GestureOf(id sender)
{
    // The cast gives nil for a nil sender as well as for another kind of control, so both end in
    // the fallback.
    auto* control = dynamic_cast<TaVo_BaseControl*>(sender);
    return control ? control->getAutomationGesture() : kGestureValueChange;
}

float PositionOf(id sender)
{
    auto* control = dynamic_cast<NSControl*>(sender);
    return control ? control->floatValue() : 0.0f;
}

} // namespace

NSClassTable<TaVo_AccentController> TaVo_AccentController::classTable()
{
    // Actions and outlets are looked up by these strings, so they must match the interface file.
    // The two tables are separate, which lets "threshold" name both an action and an outlet; the
    // C++ members need different names, hence thresholdSlider.
    return {.methods = {{"active:", &TaVo_AccentController::active},
                        {"threshold:", &TaVo_AccentController::threshold},
                        {"thresholdBox:", &TaVo_AccentController::thresholdBox},
                        {"accent:", &TaVo_AccentController::accent},
                        {"accentBox:", &TaVo_AccentController::accentBox}},
            .outlets = {{"active", &TaVo_AccentController::activeButton},
                        {"threshold", &TaVo_AccentController::thresholdSlider},
                        {"accent", &TaVo_AccentController::accentSlider},
                        {"thresholdBox", &TaVo_AccentController::thresholdBoxField},
                        {"accentBox", &TaVo_AccentController::accentBoxField}}};
}

TaVo_AccentController* TaVo_AccentController::init()
{
    if (!TaVo_ControllerClass::init()) return nil;
    // Both ends belong to the range: 11 to 13.
    beginParam = kSwitchIndex;
    endParam = kDepthIndex;
    return this;
}

void TaVo_AccentController::setCallbackDispatcher() { createListener(AccentEventListenerDispatcher); }

void TaVo_AccentController::active(id sender)
{
    auto* button = dynamic_cast<NSControl*>(sender);
    if (!button) return;
    // A click is complete in one action, so begin, set and end go out together, whereas a slider
    // reports its own gesture code. The button's integer is already the parameter's value and
    // needs no mapping from a position.
    sendAUParameter(kSwitchIndex, kParameterAddressStandard, static_cast<Float32>(button->integerValue()),
                    kGestureBeginSetEnd);
}

void TaVo_AccentController::sliderMoved(UInt32 index, id sender, TaVo_NumberField* field)
{
    // No slider is passed because the sender is the slider and already stands at the new position;
    // only its field has to follow.
    updateParameter(index, kParameterAddressStandard, PositionOf(sender), GestureOf(sender), nil, field);
}

void TaVo_AccentController::fieldMoved(UInt32 index, id sender, NSControl* slider)
{
    // Here the slider has to follow, and the sender is passed as the field to show the value; a
    // sender of another class gives nil.
    updateParameter(index, kParameterAddressStandard, PositionOf(sender), GestureOf(sender), slider,
                    dynamic_cast<TaVo_NumberField*>(sender));
}

void TaVo_AccentController::threshold(id sender) { sliderMoved(kThresholdIndex, sender, thresholdBoxField); }
void TaVo_AccentController::thresholdBox(id sender) { fieldMoved(kThresholdIndex, sender, thresholdSlider); }
void TaVo_AccentController::accent(id sender) { sliderMoved(kDepthIndex, sender, accentBoxField); }
void TaVo_AccentController::accentBox(id sender) { fieldMoved(kDepthIndex, sender, accentSlider); }

void TaVo_AccentController::showSliderValue(UInt32 index, Float32 value, NSControl* slider, TaVo_NumberField* field)
{
    CFStringRef display = nullptr;
    // The map returns the position and hands over a text through display, which this method owns
    // and releases once the field has been served. Without a map the position is 0 and display
    // stays null, so nothing is released.
    const float linear = paramMap ? paramMap->unmapParameter(index, value, &display) : 0.0f;
    if (slider) slider->setFloatValue(linear);
    showInNumberField(field, display, linear);
    if (display) CFRelease(display);
}

void TaVo_AccentController::refreshGUIWithParam(UInt32 index, Float32 value)
{
    switch (index) {
    case kSwitchIndex:
        // Held to the switch's range by the base, so the truncation is defined.
        if (activeButton) activeButton->setIntegerValue(static_cast<NSInteger>(std::trunc(value)));
        break;
    case kThresholdIndex:
        showSliderValue(index, value, thresholdSlider, thresholdBoxField);
        break;
    case kDepthIndex:
        showSliderValue(index, value, accentSlider, accentBoxField);
        break;
    default:
        break;
    }
}

SInt64 TaVo_AccentController::parameterIDForView(NSView* view)
{
    // Needed before the comparisons: an outlet that is not connected is nil too, so a nil view
    // would match it and get that parameter's identifier.
    if (!view) return -1;
    if (view == activeButton) return identifierForIndex(kSwitchIndex, kParameterAddressStandard);
    // Slider and field stand for the same parameter and give the same identifier.
    if (view == thresholdSlider || view == thresholdBoxField)
        return identifierForIndex(kThresholdIndex, kParameterAddressStandard);
    if (view == accentSlider || view == accentBoxField) return identifierForIndex(kDepthIndex, kParameterAddressStandard);
    return -1;
}
