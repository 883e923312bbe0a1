/*
 * Runs two LFOs through one set of controls, with the second LFO's parameters a fixed distance
 * after the first's. The frequency parameter holds a product, base frequency times menu
 * multiplier, while the slider shows only the base. For each LFO the controller therefore keeps a
 * base position and a multiplier, multiplies them when sending and divides when a frequency comes
 * in. The multiplier has to be current before a frequency is divided by it. Incoming values reach
 * the controls only for the selected LFO, and selecting the other one refreshes the whole section.
 */
#include "TaVo_LFO1Controller.h"

#include "TaVo_BarSlider.h"
#include "TaVo_CheckButton.h"
#include "TaVo_ControlLabel.h"
#include "TaVo_NumberField.h"
#include "TaVo_ParamSpecMapWrapper.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_Switch.h"
#include "TaVo_WaveShapeView.h"

#include <Foundation/NSArray.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <cmath>

namespace {

// The display unit of an effective frequency: hertz, or kilohertz from 1000 Hz.
constexpr NSUInteger kHertzUnit = 7;
// The multipliers the menu offers, smallest and largest: the products they make
// bound the frequencies the section shows.
constexpr float kSmallestMultiplier = 0.5f;
constexpr float kLargestMultiplier = 4.0f;

// An outlet that was never connected is nil and is skipped.
void ShowView(NSView* view, bool shown)
{
    if (view) view->setHidden(shown ? NO : YES);
}

} // namespace

// The index is the item's place in the multiplier menu. Item 2 and any index outside the menu give
// 1, so the result is never zero.
float getFrequencyMultiplierFromIndex(SInt32 index)
{
    switch (index) {
    case 0: return 4.0f;
    case 1: return 2.0f;
    case 3: return 0.5f;
    default: return 1.0f;
    }
}

// The way back from a multiplier to its menu item. Only an exact 0.5 selects x0.5, while larger
// values count by their whole part: 2.7 truncates to 2 and selects x2.
SInt32 getIndexFromFrequencyMultiplier(float multiplier)
{
    if (multiplier == 0.5f) return 3;
    // Compared as a truncated float, never converted: a huge or non-finite value has
    // no integer.
    const float whole = std::trunc(multiplier);
    if (whole == 2.0f) return 1;
    // 3 is how the parameter, whose range ends at 3, holds the menu's x4.
    if (whole == 4.0f || whole == 3.0f) return 0;
    // Takes in 1 and whatever matched nothing above, such as 0.6, 8, negative values and NaN, all
    // shown as x1.
    return 2;
}

NSClassTable<TaVo_LFO1Controller> TaVo_LFO1Controller::classTable()
{
    return {.methods = {{"awakeFromNib", &TaVo_LFO1Controller::awakeFromNib},
                        {"setSelectedLFO:", &TaVo_LFO1Controller::setSelectedLFO},
                        {"selectedLFO", &TaVo_LFO1Controller::selectedLFO},
                        {"lfoSelector:", &TaVo_LFO1Controller::lfoSelector},
                        {"paramForSelectedLFO:", &TaVo_LFO1Controller::paramForSelectedLFO},
                        {"refreshSelectedLFO", &TaVo_LFO1Controller::refreshSelectedLFO},
                        {"shape:", &TaVo_LFO1Controller::shape},
                        {"freqMode:", &TaVo_LFO1Controller::freqMode},
                        {"updateLFO1WithMultiplier:", &TaVo_LFO1Controller::updateLFO1WithMultiplier},
                        {"updateLFO2WithMultiplier:", &TaVo_LFO1Controller::updateLFO2WithMultiplier},
                        {"frequency:", &TaVo_LFO1Controller::frequency},
                        {"frequencyBox:", &TaVo_LFO1Controller::frequencyBox},
                        {"envShape:", &TaVo_LFO1Controller::envShape},
                        {"envShapeBox:", &TaVo_LFO1Controller::envShapeBox},
                        {"retrigger:", &TaVo_LFO1Controller::retrigger}},
            .outlets = {{"lfoSelector", &TaVo_LFO1Controller::lfoSelectorSwitch},
                        {"waveView", &TaVo_LFO1Controller::waveView},
                        {"shape", &TaVo_LFO1Controller::shapeMenu},
                        {"freqMode", &TaVo_LFO1Controller::freqModeMenu},
                        {"frequency", &TaVo_LFO1Controller::frequencySlider},
                        {"envShape", &TaVo_LFO1Controller::envShapeSlider},
                        {"envShapeBox", &TaVo_LFO1Controller::envShapeBoxField},
                        {"envShapeLabel", &TaVo_LFO1Controller::envShapeLabel},
                        {"retrigger", &TaVo_LFO1Controller::retriggerButton},
                        {"frequencyBox", &TaVo_LFO1Controller::frequencyBoxField}}};
}

TaVo_LFO1Controller* TaVo_LFO1Controller::init()
{
    if (!TaVo_ControllerClass::init()) return nil;
    // The range covers both LFOs, nine parameters each: 38 to 46 for the first and 47 to 55 for
    // the second. numParams is the distance slotOf adds, so these five numbers must change
    // together.
    beginParam = 38;
    endParam = 55;
    lfo1BeginParam = 38;
    lfo1EndParam = 46;
    numParams = 9;
    mSelectedLFO = 0;
    // An item's place is the value sent for the shape: "Square" sends 2.
    waveshapeNames = NSRetain(NSArray::arrayWithObjects(
        {"Sine"_ns, "Triangle"_ns, "Square"_ns, "Saw Up"_ns, "Saw Down"_ns, "Random"_ns}));
    // The order must match getFrequencyMultiplierFromIndex, where item 0 is 4 and item 3 is 0.5.
    freqModeNames = NSRetain(NSArray::arrayWithObjects({"x4"_ns, "x2"_ns, "x1"_ns, "x0.5"_ns}));
    envNames = NSRetain(NSArray::arrayWithObjects({"Fade"_ns, "Env1"_ns, "Env2"_ns}));
    lfo1Multiplier = lfo2Multiplier = 1.0f;
    return this;
}

void TaVo_LFO1Controller::dealloc()
{
    NSRelease(waveshapeNames);
    NSRelease(freqModeNames);
    NSRelease(envNames);
    waveshapeNames = freqModeNames = envNames = nil;
    TaVo_ControllerClass::dealloc();
}

void TaVo_LFO1Controller::awakeFromNib()
{
    showMenuBar();
    if (freqModeMenu) freqModeMenu->setMenuBarMode(2);
    if (shapeMenu) shapeMenu->setMenuBarMode(1);
    if (envShapeSlider) envShapeSlider->setSplitSlider(YES);
    fillMenu(shapeMenu, waveshapeNames);
    if (freqModeMenu) freqModeMenu->setSmallArrow(YES);
    fillMenu(freqModeMenu, freqModeNames);
    if (retriggerButton) {
        // The first LFO is selected at the start, and refreshSelectedLFO shows this button only
        // for the second.
        retriggerButton->setHidden(YES);
        retriggerButton->setLabel("Note-on Sync"_ns);
    }
    // The selector names the two LFOs as the main view's LFO menu does.
    if (lfoSelectorSwitch) {
        lfoSelectorSwitch->newLabel("LFO 1"_ns, 0);
        lfoSelectorSwitch->newLabel("LFO 2"_ns, 1);
    }
}

void TaVo_LFO1Controller::setCallbackDispatcher() { createListener(LFO1EventListenerDispatcher); }

// Reduces a value to one of the four multipliers in the menu: 3 becomes 4, 2.7 becomes 2, and
// zero, negative or non-finite values become 1. Multipliers are stored through this, so
// basePosition never divides by zero.
float TaVo_LFO1Controller::menuMultiplier(float scalar)
{
    if (!std::isfinite(scalar) || !(scalar > 0.0f)) return 1.0f;
    return getFrequencyMultiplierFromIndex(getIndexFromFrequencyMultiplier(scalar));
}

// Finds where the slider stands for an effective frequency. 8 Hz at x4 is a base of 2 Hz, so the
// result is the position of 2 Hz. The clamp covers products whose base falls outside the
// parameter's range.
float TaVo_LFO1Controller::basePosition(UInt32 frequencyIndex, float frequency, float multiplier)
{
    if (!paramMap) return 0.0f;
    return std::clamp(paramMap->unmap(frequencyIndex, frequency / multiplier), 0.0f, 1.0f);
}

void TaVo_LFO1Controller::doCustomSynchronization()
{
    if (!mAU || !paramMap) return;
    // Both LFOs are read, whichever is selected, because refreshGUIWithParam ignores the hidden
    // one and would leave its multiplier and base position out of date.
    for (SInt32 lfo = 0; lfo < kLFOCount; ++lfo) {
        Float32 scalar = 0, frequency = 0;
        const UInt32 base = editPartID() * kTaVo_ParametersPerPad;
        // A value that cannot be read leaves what the controller had.
        if (AudioUnitGetParameter(mAU, base + slotOf(lfo, kScalar), kAudioUnitScope_Global, 0, &scalar) == noErr)
            multiplier(lfo) = menuMultiplier(scalar);
        if (AudioUnitGetParameter(mAU, base + slotOf(lfo, kFrequency), kAudioUnitScope_Global, 0, &frequency) ==
            noErr) {
            // Limits the frequency and replaces NaN before the division, so that neither reaches
            // the stored position.
            frequency = heldToRange(slotOf(lfo, kFrequency), frequency);
            linearFrequency(lfo) = basePosition(slotOf(lfo, kFrequency), frequency, multiplier(lfo));
        }
    }
}

void TaVo_LFO1Controller::setSelectedLFO(SInt32 lfo)
{
    if (lfo < 0 || lfo >= kLFOCount) {
        NSLog("TaVo_LFO1Controller: there is no LFO %d to show", static_cast<int>(lfo));
        return;
    }
    // Stored before the refresh, which uses it to decide which controls to show and which
    // parameters to accept.
    mSelectedLFO = lfo;
    if (lfoSelectorSwitch) lfoSelectorSwitch->setSelectedSegment(static_cast<NSUInteger>(lfo));
    refreshSelectedLFO();
}

void TaVo_LFO1Controller::lfoSelector(id sender)
{
    auto* selector = dynamic_cast<TaVo_Switch*>(sender);
    if (!selector) return;
    setSelectedLFO(static_cast<SInt32>(selector->selectedSegment()));
}

// Turns an index of the first LFO into the same parameter of the given one: 40 stays 40 for LFO 0
// and becomes 49 for LFO 1.
UInt32 TaVo_LFO1Controller::slotOf(SInt32 lfo, UInt32 lfo1Index) const noexcept
{
    return lfo1Index + static_cast<UInt32>(numParams * lfo);
}

UInt32 TaVo_LFO1Controller::paramForSelectedLFO(UInt32 lfo1Index) const noexcept
{
    return slotOf(mSelectedLFO, lfo1Index);
}

// The envelope shape controls appear only for the first LFO and the sync button only for the
// second. The values are then fetched again, since the shared controls still show the other LFO.
void TaVo_LFO1Controller::refreshSelectedLFO()
{
    const bool first = mSelectedLFO == 0;
    ShowView(retriggerButton, !first);
    ShowView(envShapeSlider, first);
    ShowView(envShapeBoxField, first);
    ShowView(envShapeLabel, first);
    refreshGUIWithPart(editPartID());
}

void TaVo_LFO1Controller::shape(id sender)
{
    const NSInteger item = selectedItemOf(sender);
    if (item < 0) return;
    sendChoice(paramForSelectedLFO(kShape), static_cast<Float32>(item));
    if (waveView) waveView->setWaveShape(static_cast<UInt32>(item));
}

void TaVo_LFO1Controller::freqMode(id sender)
{
    const NSInteger item = selectedItemOf(sender);
    if (item < 0) return;
    const float m = getFrequencyMultiplierFromIndex(static_cast<SInt32>(item));
    if (mSelectedLFO == 0) updateLFO1WithMultiplier(m);
    else updateLFO2WithMultiplier(m);
}

void TaVo_LFO1Controller::updateLFO1WithMultiplier(float m) { updateWithMultiplier(0, m); }
void TaVo_LFO1Controller::updateLFO2WithMultiplier(float m) { updateWithMultiplier(1, m); }

// Changes the multiplier and keeps the base position, so the effective frequency moves. A base of
// 2 Hz going from x1 to x4 makes 8 Hz, and both the multiplier and the new product are sent, each
// limited to its parameter's range.
void TaVo_LFO1Controller::updateWithMultiplier(SInt32 lfo, float m)
{
    m = menuMultiplier(m);
    multiplier(lfo) = m;
    // The parameter ends at 3, so x4 goes out as 3. When that value returns,
    // getIndexFromFrequencyMultiplier reads it as x4 again.
    sendChoice(slotOf(lfo, kScalar), insideRange(slotOf(lfo, kScalar), m));
    const UInt32 index = slotOf(lfo, kFrequency);
    const float frequency = (paramMap ? paramMap->map(index, linearFrequency(lfo)) : 0.0f) * m;
    sendChoice(index, insideRange(index, frequency));
    showFrequency(lfo);
}

// The field gets the text of the effective frequency but the position of the base. At a base of 2
// Hz and x4 it reads 8 Hz, while an edit still starts from the position of 2 Hz, the scale
// frequencyBox reads back.
void TaVo_LFO1Controller::showFrequency(SInt32 lfo)
{
    if (!paramMap) return;
    const UInt32 index = slotOf(lfo, kFrequency);
    const float linear = linearFrequency(lfo);
    CFStringRef display = nullptr;
    paramMap->createDisplayString(&display, linear, paramMap->map(index, linear) * multiplier(lfo), kHertzUnit);
    showInNumberField(frequencyBoxField, display, linear);
    // The display string is created for this method, which must release it; it stays null if none
    // was made.
    if (display) CFRelease(display);
}

void TaVo_LFO1Controller::baseFrequencyChanged(id sender, float linear, bool moveSlider)
{
    // NaN is caught first because std::clamp would return it unchanged.
    linear = std::isnan(linear) ? 0.0f : std::clamp(linear, 0.0f, 1.0f);
    // Stored before showFrequency, which reads the position from here and not from a parameter.
    linearFrequency(mSelectedLFO) = linear;
    const UInt32 index = paramForSelectedLFO(kFrequency);
    const float frequency = (paramMap ? paramMap->map(index, linear) : 0.0f) * multiplier(mSelectedLFO);
    showFrequency(mSelectedLFO);
    // The slider moves only when the change came from the number field; when the slider is the
    // sender, it already stands there.
    if (moveSlider && frequencySlider) frequencySlider->setFloatValue(linear);
    sendAUParameter(index, kParameterAddressStandard, insideRange(index, frequency), gestureOf(sender));
}

// The product of base and multiplier, and the x4 multiplier itself, can pass the end of
// their parameter's range; the instrument plays them held there, so that is what is sent
// (a host recording the automation sees values inside the range it was told).
float TaVo_LFO1Controller::insideRange(UInt32 index, float value) const
{
    if (!paramMap || std::isnan(value)) return value;
    return std::clamp(value, paramMap->min(index), paramMap->max(index));
}

void TaVo_LFO1Controller::frequency(id sender)
{
    if (!sender) return;
    baseFrequencyChanged(sender, positionOf(sender), false);
}

void TaVo_LFO1Controller::frequencyBox(id sender)
{
    // A sender that is nil or not a number field gives nil, so nothing is sent.
    auto* field = dynamic_cast<TaVo_NumberField*>(sender);
    if (!field) return;
    baseFrequencyChanged(sender, field->linearValue(), true);
}

void TaVo_LFO1Controller::envShape(id sender)
{
    sliderMoved(paramForSelectedLFO(kEnvShape), kParameterAddressStandard, sender, envShapeBoxField);
}

void TaVo_LFO1Controller::envShapeBox(id sender)
{
    fieldMoved(paramForSelectedLFO(kEnvShape), kParameterAddressStandard, sender, envShapeSlider);
}

void TaVo_LFO1Controller::retrigger(id sender)
{
    if (!sender) return;
    sendChoice(paramForSelectedLFO(kRetrigger), static_cast<Float32>(integerOf(sender)));
}

void TaVo_LFO1Controller::refreshGUIWithPart(UInt32 part)
{
    refreshRange(part, "[TaVo_ControllerClasses(LFO) refreshGUIWithPart] GetParameter()");
}

// Replaces the base class's limits for the multiplier and frequency of both LFOs, because their
// values can exceed the parameter's own range. Other parameters, and all of them when there is no
// map, keep the base class's rule.
float TaVo_LFO1Controller::heldToRange(UInt32 index, float value)
{
    const bool scalar = index == kScalar || index == slotOf(1, kScalar);
    const bool frequency = index == kFrequency || index == slotOf(1, kFrequency);
    if (!paramMap || !(scalar || frequency)) return TaVo_ControllerClass::heldToRange(index, value);
    if (std::isnan(value)) return paramMap->preset(index);
    // Passed on unlimited, since menuMultiplier later brings it to one of the menu's values.
    if (scalar) return value;
    // The bounds are the smallest and largest products possible. If a range ran from 0.1 to 20,
    // effective frequencies from 0.05 to 80 would pass; limiting to 20 here would turn 80 Hz at x4
    // into a base of 5 instead of 20.
    return std::clamp(value, paramMap->min(index) * kSmallestMultiplier, paramMap->max(index) * kLargestMultiplier);
}

void TaVo_LFO1Controller::refreshGUIWithParam(UInt32 index, Float32 value)
{
    if (index < beginParam || index > endParam) return;
    // Indices above 46 belong to the second LFO. For 49, lfo is 1 and slot is 40, so one switch
    // serves both.
    const SInt32 lfo = index > static_cast<UInt32>(lfo1EndParam) ? 1 : 0;
    // A change to the hidden LFO is dropped; selecting that LFO later refreshes the whole range.
    if (lfo != mSelectedLFO) return;
    const UInt32 slot = index - static_cast<UInt32>(numParams * lfo);
    value = heldToRange(index, value);

    switch (slot) {
    case kShape: {
        const NSInteger item = heldItemIndex(value, waveshapeNames ? static_cast<NSInteger>(waveshapeNames->count()) : 0);
        // The menu is checked against its own item count, apart from the name list, so the picture
        // still follows if the menu holds fewer items.
        if (shapeMenu && item >= 0 && item < shapeMenu->numberOfItems()) shapeMenu->selectItemAtIndex(item);
        if (waveView && item >= 0) waveView->setWaveShape(static_cast<UInt32>(item));
        break;
    }
    case kScalar:
        multiplier(lfo) = menuMultiplier(value);
        // Selected through the index, because the items run from x4 down to x0.5 and a multiplier
        // is not its own position.
        if (freqModeMenu) selectMenuItem(freqModeMenu, static_cast<float>(getIndexFromFrequencyMultiplier(multiplier(lfo))));
        // The base position stays, but the frequency text depends on the multiplier and has to be
        // rebuilt.
        showFrequency(lfo);
        break;
    case kFrequency: {
        // Divides by the multiplier held at this moment, then gives slider and field the same base
        // position.
        linearFrequency(lfo) = basePosition(index, value, multiplier(lfo));
        if (frequencySlider) frequencySlider->setFloatValue(linearFrequency(lfo));
        // The field shows the effective frequency the instrument holds, at the base
        // position.
        CFStringRef display = nullptr;
        if (paramMap) paramMap->unmapParameter(index, value, &display);
        showInNumberField(frequencyBoxField, display, linearFrequency(lfo));
        if (display) CFRelease(display);
        break;
    }
    case kEnvShape:
        showStandardValue(index, value, envShapeSlider, envShapeBoxField);
        break;
    case kRetrigger:
        if (retriggerButton) retriggerButton->setIntegerValue(static_cast<NSInteger>(std::trunc(value)));
        break;
    default:
        break;
    }
}
