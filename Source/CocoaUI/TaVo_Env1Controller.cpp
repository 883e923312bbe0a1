/*
 * Edits three envelopes through one set of controls. Code names a slot by its index in the first
 * envelope, and the selection shifts it to the real parameter. Edits in the fields or the segment
 * editor go out through sendSlot and are copied to the other view; incoming values reach
 * refreshGUIWithParam, which drops those of the envelopes not on show. A new selection must
 * therefore be followed by refreshSelectedEnvelope. The second to fourth slots swap between times
 * and levels for the pitch envelope, so the methods that handle them have to agree.
 */
#include "TaVo_Env1Controller.h"

#include "TaVo_CheckButton.h"
#include "TaVo_ControlLabel.h"
#include "TaVo_LineView.h"
#include "TaVo_NumberField.h"
#include "TaVo_ParamSpecMapWrapper.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_TriangleSlider.h"

#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

#include <cmath>

namespace {

// The release slider's curvature is drawn over two segments, each with half of it.
constexpr float kReleaseCurveShare = 0.5f;

void SetCaption(TaVo_ControlLabel* label, NSString* caption)
{
    if (label) label->setStringValue(caption);
}

} // namespace

NSClassTable<TaVo_Env1Controller> TaVo_Env1Controller::classTable()
{
    return {.methods = {{"awakeFromNib", &TaVo_Env1Controller::awakeFromNib},
                        {"setSelectedEnv:", &TaVo_Env1Controller::setSelectedEnv},
                        {"selectedEnv", &TaVo_Env1Controller::selectedEnv},
                        {"envSelector:", &TaVo_Env1Controller::envSelector},
                        {"paramForSelectedEnv:", &TaVo_Env1Controller::paramForSelectedEnv},
                        {"refreshSelectedEnvelope", &TaVo_Env1Controller::refreshSelectedEnvelope},
                        {"graphicViewChanged:", &TaVo_Env1Controller::graphicViewChanged},
                        {"attackBox:", &TaVo_Env1Controller::attackBox},
                        {"decayBox:", &TaVo_Env1Controller::decayBox},
                        {"sustainBox:", &TaVo_Env1Controller::sustainBox},
                        {"releaseBox:", &TaVo_Env1Controller::releaseBox},
                        {"attackCurve:", &TaVo_Env1Controller::attackCurve},
                        {"releaseCurve:", &TaVo_Env1Controller::releaseCurve},
                        {"triggerMode:", &TaVo_Env1Controller::triggerMode},
                        {"expMode:", &TaVo_Env1Controller::expMode}},
            .outlets = {{"envSelector", &TaVo_Env1Controller::envSelectorMenu},
                        {"envelopeView", &TaVo_Env1Controller::envelopeView},
                        {"attackBox", &TaVo_Env1Controller::attackBoxField},
                        {"decayBox", &TaVo_Env1Controller::decayBoxField},
                        {"sustainBox", &TaVo_Env1Controller::sustainBoxField},
                        {"releaseBox", &TaVo_Env1Controller::releaseBoxField},
                        {"label2", &TaVo_Env1Controller::label2},
                        {"label3", &TaVo_Env1Controller::label3},
                        {"label4", &TaVo_Env1Controller::label4},
                        {"attackCurve", &TaVo_Env1Controller::attackCurveSlider},
                        {"releaseCurve", &TaVo_Env1Controller::releaseCurveSlider},
                        {"triggerMode", &TaVo_Env1Controller::triggerModeButton},
                        {"expMode", &TaVo_Env1Controller::expModeButton}}};
}

TaVo_Env1Controller* TaVo_Env1Controller::init()
{
    if (!TaVo_ControllerClass::init()) return nil;
    beginParam = 14;
    endParam = 37;
    env1BeginParam = 14;
    env1EndParam = 21;
    // 21 - 14 + 1 = 8, and three envelopes of 8 fill the range 14 to 37. refreshGUIWithParam
    // divides by this number, so it must never be 0.
    numParams = env1EndParam - env1BeginParam + 1;
    mSelectedEnv = 0;
    return this;
}

void TaVo_Env1Controller::awakeFromNib()
{
    showMenuBar();
    if (attackCurveSlider) {
        attackCurveSlider->setDirection(TaVo_TriangleSlider::kPointsRight);
        attackCurveSlider->setDrawGuide(YES);
    }
    if (releaseCurveSlider) releaseCurveSlider->setDrawGuide(YES);
    // Matches the selection of 0 made in init. The three changeable captions are not touched until
    // refreshSelectedEnvelope runs.
    if (envelopeView) envelopeView->setMode(kAmpMode);
    if (expModeButton) expModeButton->setLabel("Exp"_ns);
    if (triggerModeButton) triggerModeButton->setLabel("Sustain"_ns);
}

void TaVo_Env1Controller::setCallbackDispatcher() { createListener(Env1EventListenerDispatcher); }

void TaVo_Env1Controller::setSelectedEnv(SInt32 envelope)
{
    // An envelope of 3 would turn slot 14 into 14 + 3 * 8 = 38, one past endParam.
    if (envelope < 0 || envelope >= kEnvelopeCount) {
        NSLog("TaVo_Env1Controller: there is no envelope %d to show", static_cast<int>(envelope));
        return;
    }
    mSelectedEnv = envelope;
    // The menu is left alone when it already shows the envelope, as it does when the choice came
    // from the menu itself. The item count is checked because selecting an index the menu does not
    // have is an error in AppKit.
    if (envSelectorMenu && envSelectorMenu->indexOfSelectedItem() != envelope &&
        envelope < envSelectorMenu->numberOfItems())
        envSelectorMenu->selectItemAtIndex(envelope);
    refreshSelectedEnvelope();
}

void TaVo_Env1Controller::envSelector(id sender)
{
    const NSInteger item = selectedItemOf(sender);
    if (item < 0) return; // nothing chosen
    setSelectedEnv(static_cast<SInt32>(item));
}

UInt32 TaVo_Env1Controller::paramForSelectedEnv(UInt32 env1Index) const noexcept
{
    // The third slot is 16, so with the pitch envelope selected it becomes 16 + 8 * 2 = 32. An
    // index outside 14 to 21 would land in a neighbouring envelope or section.
    return env1Index + static_cast<UInt32>(numParams * mSelectedEnv);
}

void TaVo_Env1Controller::refreshSelectedEnvelope()
{
    // The layout is switched before the values are fetched, because the same slot is a time in one
    // layout and a level in the other.
    if (showsPitchEnvelope()) {
        if (envelopeView) envelopeView->setMode(kPitchMode);
        SetCaption(label2, "Ratio"_ns);
        SetCaption(label3, "Decay"_ns);
        SetCaption(label4, "Bend"_ns);
    } else {
        if (envelopeView) envelopeView->setMode(kAmpMode);
        SetCaption(label2, "Decay"_ns);
        SetCaption(label3, "Sustain"_ns);
        SetCaption(label4, "Release"_ns);
    }
    // The new layout is drawn even when no unit refreshes its values.
    if (envelopeView) {
        envelopeView->setRecomputePath(YES);
        envelopeView->setNeedsDisplay(YES);
    }
    // Values that arrived while another envelope was selected were dropped, so they have to be
    // read again now.
    refreshGUIWithPart(editPartID());
}

void TaVo_Env1Controller::sendSlot(UInt32 slot, float linear, AutomationGesture gesture, TaVo_NumberField* field)
{
    // The value is a control position, not the parameter's own unit. No slider is passed, since
    // the segment editor is kept in step by the callers.
    updateParameter(paramForSelectedEnv(slot), kParameterAddressStandard, linear, gesture, nil, field);
}

void TaVo_Env1Controller::graphicViewChanged(id)
{
    if (!envelopeView) return;
    const AutomationGesture gesture = envelopeView->getAutomationGesture();
    const bool pitch = showsPitchEnvelope();
    // Dragging one handle can change a time and a level at once, so a single edit may send two
    // slots. Segment n ends at point n + 1, which is why segment 1 goes with point 2.
    switch (envelopeView->lastEditSegment()) {
    case 0:
        sendSlot(kAttackTime, envelopeView->timeForSegment(0), gesture, attackBoxField);
        // Just the pitch envelope has a free level at the end of its attack; the amplitude layout
        // sends the time alone.
        if (pitch) sendSlot(kSecondValue, envelopeView->valueForPoint(1), gesture, decayBoxField);
        break;
    case 1:
        if (pitch) {
            // In the pitch layout this segment's time is the third slot, so it goes to the field
            // wired as "sustainBox", which is captioned "Decay" at that moment.
            sendSlot(kThirdValue, envelopeView->timeForSegment(1), gesture, sustainBoxField);
        } else {
            sendSlot(kThirdValue, envelopeView->valueForPoint(2), gesture, sustainBoxField);
            sendSlot(kSecondValue, envelopeView->timeForSegment(1), gesture, decayBoxField);
        }
        break;
    case 2:
        if (pitch)
            sendSlot(kFourthValue, envelopeView->valueForPoint(3), gesture, releaseBoxField);
        else
            sendSlot(kFourthValue, envelopeView->timeForSegment(2), gesture, releaseBoxField);
        break;
    default:
        break;
    }
}

void TaVo_Env1Controller::showInEditor(UInt32 slot, float linear)
{
    // This is the reverse of the mapping in graphicViewChanged, and the two must change together
    // with the captions in refreshSelectedEnvelope. The curve and check box slots match no case,
    // so a caller may pass any slot.
    if (!envelopeView) return;
    const bool pitch = showsPitchEnvelope();
    switch (slot) {
    case kAttackTime:
        envelopeView->newTime(linear, 0);
        break;
    case kSecondValue:
        if (pitch) envelopeView->newPoint(linear, 1);
        else envelopeView->newTime(linear, 1);
        break;
    case kThirdValue:
        if (pitch) envelopeView->newTime(linear, 1);
        else envelopeView->newPoint(linear, 2);
        break;
    case kFourthValue:
        if (pitch) envelopeView->newPoint(linear, 3);
        else envelopeView->newTime(linear, 2);
        break;
    default:
        break;
    }
}

void TaVo_Env1Controller::fieldChanged(UInt32 slot, id sender)
{
    // The cast yields null for a nil sender as well as for another kind of control, so one test
    // covers both.
    auto* field = dynamic_cast<TaVo_NumberField*>(sender);
    if (!field) return;
    const float linear = field->linearValue();
    sendSlot(slot, linear, gestureOf(sender), field);
    showInEditor(slot, linear);
}

void TaVo_Env1Controller::attackBox(id sender) { fieldChanged(kAttackTime, sender); }
void TaVo_Env1Controller::decayBox(id sender) { fieldChanged(kSecondValue, sender); }
void TaVo_Env1Controller::sustainBox(id sender) { fieldChanged(kThirdValue, sender); }
void TaVo_Env1Controller::releaseBox(id sender) { fieldChanged(kFourthValue, sender); }

void TaVo_Env1Controller::attackCurve(id sender)
{
    if (!sender) return;
    const UInt32 index = paramForSelectedEnv(kAttackCurve);
    // The slider runs inverted: its bottom end is the steepest attack.
    const float curve = paramMap ? paramMap->map(index, 1.0f - positionOf(sender)) : 0.0f;
    // No number field shows the curve, so it is sent directly instead of through sendSlot. Without
    // a parameter map the curve sent is 0.
    sendAUParameter(index, kParameterAddressStandard, curve, gestureOf(sender));
    if (envelopeView) envelopeView->newCurve(curve, 0);
}

void TaVo_Env1Controller::releaseCurve(id sender)
{
    if (!sender) return;
    const UInt32 index = paramForSelectedEnv(kReleaseCurve);
    const float curve = paramMap ? paramMap->map(index, positionOf(sender)) : 0.0f;
    sendAUParameter(index, kParameterAddressStandard, curve, gestureOf(sender));
    if (envelopeView) {
        // The one slider bends both segments after the attack: a curve of 0.6 is drawn as 0.3 on
        // each, while the parameter itself gets the full 0.6.
        envelopeView->newCurve(curve * kReleaseCurveShare, 1);
        envelopeView->newCurve(curve * kReleaseCurveShare, 2);
    }
}

void TaVo_Env1Controller::triggerMode(id sender)
{
    if (!sender) return;
    sendChoice(paramForSelectedEnv(kTriggerMode), static_cast<Float32>(integerOf(sender)));
}

void TaVo_Env1Controller::expMode(id sender)
{
    if (!sender) return;
    sendChoice(paramForSelectedEnv(kExpMode), static_cast<Float32>(integerOf(sender)));
}

void TaVo_Env1Controller::refreshGUIWithParam(UInt32 index, Float32 value)
{
    // This test must come before the subtraction below, which is unsigned: index 10 minus 14 would
    // wrap to a huge number.
    if (index < beginParam || index > endParam) return;
    // Only the selected envelope's eight indices reach the controls.
    const SInt32 envelope = static_cast<SInt32>((index - beginParam) / static_cast<UInt32>(numParams));
    // Index 32 gives (32 - 14) / 8 = 2, so it passes only while the pitch envelope is selected.
    if (envelope != mSelectedEnv) return;
    // Undoes paramForSelectedEnv: 32 - 8 * 2 = 16, the third slot. The real index is still used
    // for the range and the map, as those belong to the parameter and not to the slot.
    const UInt32 slot = index - static_cast<UInt32>(numParams * envelope);
    value = heldToRange(index, value);

    // unmapParameter may fill this with a string that has to be released at the end, so a return
    // added in between would leak it.
    CFStringRef display = nullptr;
    const float linear = paramMap ? paramMap->unmapParameter(index, value, &display) : 0.0f;
    switch (slot) {
    case kAttackTime:
        showInNumberField(attackBoxField, display, linear);
        break;
    case kSecondValue:
        showInNumberField(decayBoxField, display, linear);
        break;
    case kThirdValue:
        showInNumberField(sustainBoxField, display, linear);
        break;
    case kFourthValue:
        showInNumberField(releaseBoxField, display, linear);
        break;
    case kAttackCurve:
        // Mirrors the inversion in attackCurve: a position of 0.2 puts the slider at 0.8, and
        // reading it back gives 1 - 0.8 = 0.2. The segment editor takes the curve value itself,
        // not the position.
        if (attackCurveSlider) attackCurveSlider->setFloatValue(1.0f - linear);
        if (envelopeView) envelopeView->newCurve(value, 0);
        break;
    case kReleaseCurve:
        if (releaseCurveSlider) releaseCurveSlider->setFloatValue(linear);
        if (envelopeView) {
            envelopeView->newCurve(value * kReleaseCurveShare, 1);
            envelopeView->newCurve(value * kReleaseCurveShare, 2);
        }
        break;
    case kTriggerMode:
        // The fraction is dropped, not rounded, so 0.9 shows as 0.
        if (triggerModeButton) triggerModeButton->setIntegerValue(static_cast<NSInteger>(std::trunc(value)));
        break;
    case kExpMode:
        if (expModeButton) expModeButton->setIntegerValue(static_cast<NSInteger>(std::trunc(value)));
        break;
    default:
        break;
    }
    // Runs for each slot; the four value slots move the drawing, and the others were already dealt
    // with in the switch.
    showInEditor(slot, linear);
    if (display) CFRelease(display);
}
