#include "TaVo_AccentController.h"

#include "TaVo_BarSlider.h"
#include "TaVo_BaseControl.h"
#include "TaVo_NumberField.h"
#include "TaVo_OnOffButton.h"
#include "TaVo_ParamSpecMapWrapper.h"

#include <AppKit/NSControl.h>

#include <cmath>

NSClassTable<TaVo_AccentController> TaVo_AccentController::classTable()
{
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
    beginParam = kSwitchIndex;
    endParam = kDepthIndex;
    return this;
}

void TaVo_AccentController::setCallbackDispatcher() { createListener(AccentEventListenerDispatcher); }

void TaVo_AccentController::active(id sender)
{
    auto* button = dynamic_cast<NSControl*>(sender);
    if (!button) return;
    sendAUParameter(kSwitchIndex, kParameterAddressStandard, static_cast<Float32>(button->integerValue()),
                    kGestureBeginSetEnd);
}

void TaVo_AccentController::threshold(id sender)
{
    sliderMoved(kThresholdIndex, kParameterAddressStandard, sender, thresholdBoxField);
}
void TaVo_AccentController::thresholdBox(id sender)
{
    fieldMoved(kThresholdIndex, kParameterAddressStandard, sender, thresholdSlider);
}
void TaVo_AccentController::accent(id sender) { sliderMoved(kDepthIndex, kParameterAddressStandard, sender, accentBoxField); }
void TaVo_AccentController::accentBox(id sender) { fieldMoved(kDepthIndex, kParameterAddressStandard, sender, accentSlider); }

void TaVo_AccentController::refreshGUIWithParam(UInt32 index, Float32 value)
{
    switch (index) {
    case kSwitchIndex:
        // Held to the switch's range by the base, so the truncation is defined.
        if (activeButton) activeButton->setIntegerValue(static_cast<NSInteger>(std::trunc(value)));
        break;
    case kThresholdIndex:
        showStandardValue(index, value, thresholdSlider, thresholdBoxField);
        break;
    case kDepthIndex:
        showStandardValue(index, value, accentSlider, accentBoxField);
        break;
    default:
        break;
    }
}

SInt64 TaVo_AccentController::parameterIDForView(NSView* view)
{
    if (!view) return -1;
    if (view == activeButton) return identifierForIndex(kSwitchIndex, kParameterAddressStandard);
    if (view == thresholdSlider || view == thresholdBoxField)
        return identifierForIndex(kThresholdIndex, kParameterAddressStandard);
    if (view == accentSlider || view == accentBoxField) return identifierForIndex(kDepthIndex, kParameterAddressStandard);
    return -1;
}
