/*
 * Runs the editor's main view: it fills the controls, links them to one audio unit and keeps them
 * in step with it. After the interface file has woken the view and filled the controller arrays,
 * setAU links the controllers, reads the values, adds the event listener and starts the meter
 * timer. Parameter events for the edited pad go to this view's own controls or to the edited
 * model's controller; property events make the view read the property again. The unit, the edited
 * pad and the edited model (mAU, curEditPart, curEditModel) are the state nearly all methods
 * share. Leaving the window pauses listener and timer but keeps the unit, so that coming back can
 * resume.
 */
#include "Tarvokinelle_View.h"

#include "TaVo_BarSlider.h"
#include "TaVo_CheckButton.h"
#include "TaVo_ContainerViews.h"
#include "TaVo_FillRect.h"
#include "TaVo_Formatter.h"
#include "TaVo_GridSelector.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"
#include "TaVo_ImageView.h"
#include "TaVo_MIDINoteField.h"
#include "TaVo_Meter.h"
#include "TaVo_NumberField.h"
#include "TaVo_PadController.h"
#include "TaVo_PadParameterIndices.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_PowerButton.h"
#include "TaVo_PreferenceController.h"
#include "TaVo_PushButton.h"
#include "TaVo_RoundRect.h"
#include "TaVo_SimpleSlider.h"
#include "TaVo_SoloButton.h"
#include "TaVo_Switch.h"
#include "TaVo_TextField.h"
#include "TaVo_URLLabel.h"
#include "TaVo_UpDownButton.h"
#include "TaVo_VelocityCurveView.h"

#include <TarvokinelleProperties.h>

#include <AppKit/NSBox.h>
#include <AppKit/NSColor.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSNib.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAssertionHandler.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>
#include <Foundation/NSTimer.h>

#include <algorithm>
#include <cmath>

using namespace TarvokinelleProperty;

// What the meter timer retains in the view's place, so that the timer never keeps the
// view alive: the view clears the back reference before it lets the timer go.
class TaVo_MainViewTimerTarget : public NSSubclass<TaVo_MainViewTimerTarget, NSObject> {
public:
    // The timer calls its target by selector, so the method has to be in this table under the very
    // name that startMeterTimer passes.
    static NSClassTable<TaVo_MainViewTimerTarget> classTable()
    {
        return {.methods = {{"refreshMeterViaTimer:", &TaVo_MainViewTimerTarget::refreshMeterViaTimer}}};
    }
    void refreshMeterViaTimer(NSTimer* timer)
    {
        // A tick that arrives after the view's dealloc has cleared the reference finds null here
        // and does nothing.
        if (view) view->refreshMeterViaTimer(timer);
    }
    Tarvokinelle_View* view = nullptr; // not retained
};

using namespace TaVo_PadIndex;

namespace {

// The editor bundle's identifier, as its Info.plist gives it (the build passes both the
// same): how the view finds the bundle that holds the pad strip file.
constexpr const char* kViewBundleIdentifier = TK_VIEW_BUNDLE_IDENTIFIER;

// The pad parameter indices the view shows, in the order it reads them.
constexpr std::array<UInt32, 15> kWatchParams = {0, 2, 1, 3, 7, 9, 10, 6, 4, 8, 5, 38, 47, 56, 65};
// The custom properties the view follows.
constexpr std::array<AudioUnitPropertyID, 6> kWatchProperties = {kProperty_KitName,       kProperty_PartNamesChanged,
                                                                 kProperty_KitLoaded,     kProperty_PadLoaded,
                                                                 kProperty_GlobalMIDIChannel, kProperty_GlobalVolume};
// Model indices the listener covers: 98 is left out.
constexpr UInt32 kFirstWatchedModelIndex = 75;
// With the first index at 75 this gives 23 model positions per pad, which the listener adds to the
// 15 indices of kWatchParams.
constexpr UInt32 kLastWatchedModelIndex = 97;
// The dividing line inside a pad's block: indices up to 74 are shown by this view, those above it
// are passed to the edited model's controller.
constexpr UInt32 kLastStandardIndex = 74;


// The listener's notification interval and value granularity, in seconds.
constexpr Float32 kListenerIntervalSeconds = 0.1f;
constexpr Float32 kListenerGranularitySeconds = 0.1f;
// Twenty ticks a second, each reading the peak meters and the pad trigger states.
constexpr NSTimeInterval kMeterIntervalSeconds = 0.05;

// The global volume field's command-click snap: unity gain on the volume law.
constexpr float kGlobalVolumeDefault = 0.76f;
// The velocity curve travels as its mapped value, -2 to 6; its view holds 0 to 1.
constexpr float kVelocityCurveOffset = 2.0f;
// One eighth, the width of the curve's range: -2 becomes (-2 + 2) * 0.125 = 0, 0 becomes 0.25 and
// 6 becomes 1.
constexpr float kVelocityCurveScale = 0.125f;
// The pad menu's separator: after "Save Pad".
constexpr NSInteger kPadMenuSeparatorIndex = 4;
constexpr float kModelTabDivision = 0.21f;
constexpr float kPanelRadius = 4.0f;
constexpr float kToolbarRadius = 5.0f;
constexpr float kToolbarFrameWidth = 2.0f;

constexpr const char* kWebsiteLabel = "www.plondavertisk.example";

NSString* SourceFile() { return "Source/CocoaUI/Tarvokinelle_View"_ns; }

// A switch state held to its range by the caller: 0 or 1, truncated.
NSInteger WholePart(float value) { return static_cast<NSInteger>(std::trunc(value)); }

} // namespace

// Maps the names used by the interface file, the delegating controls and the other controllers to
// members. An outlet that shares its name with an action points to a member with a longer name, as
// "mute" does to muteButton, because in C++ a method and a field of one class cannot have the same
// name.
NSClassTable<Tarvokinelle_View> Tarvokinelle_View::classTable()
{
    NSClassTable<Tarvokinelle_View> table{.methods = {{"setAU:", &Tarvokinelle_View::setAU},
                        {"setTopLevelObjects:", &Tarvokinelle_View::setTopLevelObjects},
                        {"priv_eventListener:event:value:", &Tarvokinelle_View::priv_eventListener},
                        {"parameterIDForView:", &Tarvokinelle_View::parameterIDForView},
                        {"openEditorView:", &Tarvokinelle_View::openEditorView},
                        {"openSetupView:", &Tarvokinelle_View::openSetupView},
                        {"currentHighlightCell:", &Tarvokinelle_View::currentHighlightCell},
                        {"absoluteMIDIPreferenceChanged:", &Tarvokinelle_View::absoluteMIDIPreferenceChanged},
                        {"padsTransmitVelocityPreferenceChanged:",
                         &Tarvokinelle_View::padsTransmitVelocityPreferenceChanged},
                        {"maximumPadVelocityPreferenceChanged:",
                         &Tarvokinelle_View::maximumPadVelocityPreferenceChanged},
                        // pads, names and global controls
                        {"editPartSelected:", &Tarvokinelle_View::editPartSelected},
                        {"rightClickCell:", &Tarvokinelle_View::rightClickCell},
                        {"rightClickCellReleased:", &Tarvokinelle_View::rightClickCellReleased},
                        {"editPartName:", &Tarvokinelle_View::editPartName},
                        {"kitName:", &Tarvokinelle_View::kitName},
                        {"control:textShouldEndEditing:", &Tarvokinelle_View::controlTextShouldEndEditing},
                        {"controlTextDidEndEditing:", &Tarvokinelle_View::controlTextDidEndEditing},
                        {"mute:", &Tarvokinelle_View::mute},
                        {"padTriggerShiftClick", &Tarvokinelle_View::padTriggerShiftClick},
                        {"padTriggerCommandClick", &Tarvokinelle_View::padTriggerCommandClick},
                        {"padTriggerShiftAlternateClick", &Tarvokinelle_View::padTriggerShiftAlternateClick},
                        {"padTriggerCopyPad:", &Tarvokinelle_View::padTriggerCopyPad},
                        {"padTriggerMovePad:", &Tarvokinelle_View::padTriggerMovePad},
                        {"solo:", &Tarvokinelle_View::solo},
                        {"polyphony:", &Tarvokinelle_View::polyphony},
                        {"output:", &Tarvokinelle_View::output},
                        {"tuning:", &Tarvokinelle_View::tuning},
                        {"volume:", &Tarvokinelle_View::volume},
                        {"pan:", &Tarvokinelle_View::pan},
                        {"midiLowKey:", &Tarvokinelle_View::midiLowKey},
                        {"midiRootKey:", &Tarvokinelle_View::midiRootKey},
                        {"midiHighKey:", &Tarvokinelle_View::midiHighKey},
                        {"velocityCurve:", &Tarvokinelle_View::velocityCurve},
                        {"trigger:", &Tarvokinelle_View::trigger},
                        {"modelTypeChanged:", &Tarvokinelle_View::modelTypeChanged},
                        {"envelopeMenu:", &Tarvokinelle_View::envelopeMenu},
                        {"lfoMenu:", &Tarvokinelle_View::lfoMenu},
                        {"effectsTabsChanged:", &Tarvokinelle_View::effectsTabsChanged},
                        {"choke:", &Tarvokinelle_View::choke},
                        {"velocity:", &Tarvokinelle_View::velocity},
                        {"globalMIDIChannel:", &Tarvokinelle_View::globalMIDIChannel},
                        {"globalVolume:", &Tarvokinelle_View::globalVolume},
                        {"PanicButton:", &Tarvokinelle_View::PanicButton},
                        {"openWebsite:", &Tarvokinelle_View::openWebsite},
                        {"openModelEditorWithPart:", &Tarvokinelle_View::openModelEditorWithPart},
                        {"newPartName:forPart:", &Tarvokinelle_View::newPartName},
                        {"setName:forPart:", &Tarvokinelle_View::setName},
                        {"triggerNoteOnForPart:withVelocity:", &Tarvokinelle_View::triggerNoteOnForPart},
                        {"triggerNoteOffForPart:", &Tarvokinelle_View::triggerNoteOffForPart}},
            .outlets = {{"toolbarRect", &Tarvokinelle_View::toolbarRect},
                        {"modelbarRect", &Tarvokinelle_View::modelbarRect},
                        {"kitPresetRect", &Tarvokinelle_View::kitPresetRect},
                        {"meterRect", &Tarvokinelle_View::meterRect},
                        {"kitFileMenu", &Tarvokinelle_View::kitFileMenuButton},
                        {"kitName", &Tarvokinelle_View::kitNameField},
                        {"globalMIDIChannel", &Tarvokinelle_View::globalMIDIChannelMenu},
                        {"globalVolume", &Tarvokinelle_View::globalVolumeField},
                        {"globalMeter", &Tarvokinelle_View::globalMeter},
                        {"presetScroll", &Tarvokinelle_View::presetScrollButton},
                        {"mEditorBox", &Tarvokinelle_View::mEditorBox},
                        {"mEditorView", &Tarvokinelle_View::mEditorView},
                        {"mSetupView", &Tarvokinelle_View::mSetupView},
                        {"websiteLabel", &Tarvokinelle_View::websiteLabel},
                        {"setupLogo", &Tarvokinelle_View::setupLogo},
                        {"mainLogo", &Tarvokinelle_View::mainLogo},
                        {"closeInfoView", &Tarvokinelle_View::closeInfoView},
                        {"partSelector", &Tarvokinelle_View::partSelector},
                        {"editPartName", &Tarvokinelle_View::editPartNameField},
                        {"mute", &Tarvokinelle_View::muteButton},
                        {"solo", &Tarvokinelle_View::soloButton},
                        {"padFileMenu", &Tarvokinelle_View::padFileMenuButton},
                        {"pan", &Tarvokinelle_View::panSlider},
                        {"polyphony", &Tarvokinelle_View::polyphonyButton},
                        {"trigger", &Tarvokinelle_View::triggerButton},
                        {"tuning", &Tarvokinelle_View::tuningSlider},
                        {"volume", &Tarvokinelle_View::volumeSlider},
                        {"midiLowKey", &Tarvokinelle_View::midiLowKeyField},
                        {"midiRootKey", &Tarvokinelle_View::midiRootKeyField},
                        {"midiHighKey", &Tarvokinelle_View::midiHighKeyField},
                        {"velocityView", &Tarvokinelle_View::velocityView},
                        {"mPad1Controller", &Tarvokinelle_View::mPad1Controller},
                        {"mPad2Controller", &Tarvokinelle_View::mPad2Controller},
                        {"mPad3Controller", &Tarvokinelle_View::mPad3Controller},
                        {"modulationsTab", &Tarvokinelle_View::modulationsTab},
                        {"modulationsView", &Tarvokinelle_View::modulationsView},
                        {"envelopeMenu", &Tarvokinelle_View::envelopeMenuButton},
                        {"lfoMenu", &Tarvokinelle_View::lfoMenuButton},
                        {"mEnv1View", &Tarvokinelle_View::mEnv1View},
                        {"mEnv1Controller", &Tarvokinelle_View::mEnv1Controller},
                        {"mLFO1View", &Tarvokinelle_View::mLFO1View},
                        {"mLFO1Controller", &Tarvokinelle_View::mLFO1Controller},
                        {"effectsTabField", &Tarvokinelle_View::effectsTabField},
                        {"effectsView", &Tarvokinelle_View::effectsView},
                        {"mFilterView", &Tarvokinelle_View::mFilterView},
                        {"mFilterController", &Tarvokinelle_View::mFilterController},
                        {"mDistortionView", &Tarvokinelle_View::mDistortionView},
                        {"mDistortionController", &Tarvokinelle_View::mDistortionController},
                        {"mBassDrumCtrl", &Tarvokinelle_View::mBassDrumCtrl},
                        {"mWoodDrumCtrl", &Tarvokinelle_View::mWoodDrumCtrl},
                        {"mElectroHiHatCtrl", &Tarvokinelle_View::mElectroHiHatCtrl},
                        {"modelTab", &Tarvokinelle_View::modelTab},
                        {"modelListField", &Tarvokinelle_View::modelListField},
                        {"modelsView", &Tarvokinelle_View::modelsView},
                        {"mBassDrumView", &Tarvokinelle_View::mBassDrumView},
                        {"mWoodDrumView", &Tarvokinelle_View::mWoodDrumView},
                        {"mElectroHiHatView", &Tarvokinelle_View::mElectroHiHatView},
                        {"preferenceController", &Tarvokinelle_View::preferenceController}}};
    // The file menu's actions are listed by fileMethods and appended here, which is why the table
    // is a named local and not returned directly.
    for (auto& method : fileMethods()) table.methods.push_back(method);
    return table;
}

// Set-up and teardown -------------------------------------------------------------------

Tarvokinelle_View* Tarvokinelle_View::initWithFrame(NSRect frame)
{
    if (!NSView::initWithFrame(frame)) return nil;
    initCustomView();
    return this;
}

Tarvokinelle_View* Tarvokinelle_View::initWithCoder(NSCoder* coder)
{
    if (!NSView::initWithCoder(coder)) return nil;
    initCustomView();
    return this;
}

void Tarvokinelle_View::initCustomView()
{
    // The toolkit's coder initialiser goes through initWithFrame: too: once is enough.
    if (mCustomViewInitialised) return;
    mCustomViewInitialised = YES;
    presetFolders = NSRetain(NSMutableArray::array());
    presetKits = NSRetain(NSMutableArray::array());
    currentKits = nil;
    currentKitIndex = -1;
    currentKitFolderPath = nil;
    filePadID = -1;
    loadMidiKeys = NO;

    // The pad strip file of the editor's bundle, found by its identifier as a host
    // opened it; a program that holds the editor itself has the file in its own bundle.
    NSBundle* bundle = NSBundle::bundleWithIdentifier(NSString::stringWithUTF8String(kViewBundleIdentifier));
    if (!bundle) bundle = NSBundle::bundleForClass(classObject());
    // A missing nib is logged and set-up goes on: padViewNib stays nil, and setAU hands that nil
    // to the strips.
    padViewNib = bundle ? NSNib::alloc()->initWithNibNamed("TarvokinellePadViews"_ns, bundle) : nil;
    if (!padViewNib) NSLog("Message from Tarvokinelle: can't load the nib for the pad views.");

    imageManager = TaVo_ImageManager::sharedImageManager();
    paramMap = TaVo_StdParamMapWrapper::allocInit();
    globalMap = TaVo_GlobalParamMapWrapper::allocInit();
    // The order is the model number: 0 bass drum, 1 wood drum, 2 electro hi-hat. heldToRange
    // indexes this array with curEditModel, and modelNames, modelControllers and the pages in
    // selectModelsTab use the same order, so a new model has to be put at the same place in all of
    // them.
    modelSpecMaps = {TaVo_BassDrumParamMapWrapper::allocInit(), TaVo_WoodDrumParamMapWrapper::allocInit(),
                     TaVo_ElectroHiHatParamMapWrapper::allocInit()};
    theFormatter = TaVo_Formatter::allocInit();

    // The array constructors return objects this view does not own, so they are retained here and
    // released in dealloc.
    modelNames = NSRetain(NSArray::arrayWithObjects({"BassDrum"_ns, "WoodDrum"_ns, "ElectroHiHat"_ns}));
    envelopeNames = NSRetain(NSArray::arrayWithObjects({"Envelope 1 (Amp)"_ns, "Envelope 2"_ns, "Pitch Envelope"_ns}));
    lfoNames = NSRetain(NSArray::arrayWithObjects({"LFO 1"_ns, "LFO 2"_ns}));
    lfoToggles = {};

    curEditPart = 0;
    curEditModel = 0;
    mPadsTransmitVelocity = NO;
    mMaximumPadVelocity = 127;
    currentKitPath = NSRetain("/Library/Audio/Presets/Plondavertisk/TarvokinelleKits"_ns);
    currentPadPath = NSRetain("/Library/Audio/Presets/Plondavertisk/TarvokinellePads"_ns);

    // The helper exists from the start, so that startMeterTimer has a target to give. Its
    // reference back to the view is plain and not counted; dealloc clears it.
    mTimerTarget = TaVo_MainViewTimerTarget::allocInit();
    mTimerTarget->view = this;
}

// Sets up the controls once the outlets are connected and before a unit is linked, so it shows
// names and defaults but reads no parameter. Each outlet is tested first, so that a file without
// one of the controls still loads. The shared style and the menus come first, as later steps use
// them.
void Tarvokinelle_View::awakeFromNib()
{
    style = TaVo_GUIStyle::sharedStyle();

    if (kitFileMenuButton) {
        kitFileMenuButton->removeAllItems();
        kitFileMenuButton->addItemsWithTitles(NSArray::arrayWithObjects({"File"_ns, "Load Kit"_ns, "Save Kit"_ns}));
        kitFileMenuButton->setMenuImage(imageManager->folderImage());
    }
    TaVo_FillFileMenu(padFileMenuButton,
                      NSArray::arrayWithObjects({"File"_ns, "Load Pad"_ns, "Load Pad (with MIDI zone)"_ns, "Save Pad"_ns,
                                                 "Copy Pad"_ns, "Paste Pad"_ns, "Paste Pad (with MIDI key)"_ns}),
                      kPadMenuSeparatorIndex, imageManager->folderImage());
    // "Omni" takes item 0, so the item number equals the channel: channel 10 is item 10.
    // refreshGlobalMIDIChannelProperty selects by channel number and relies on this.
    if (globalMIDIChannelMenu) {
        globalMIDIChannelMenu->removeAllItems();
        globalMIDIChannelMenu->addItemWithTitle("Omni"_ns);
        for (UInt32 channel = 1; channel <= kMaxMIDIChannel; ++channel)
            globalMIDIChannelMenu->addItemWithTitle(NSString::stringWithFormat("%u", channel));
    }
    if (globalVolumeField) {
        globalVolumeField->setDefaultValue(kGlobalVolumeDefault);
        globalVolumeField->setDrawBackground(NO);
    }
    if (volumeSlider) volumeSlider->setAmpSlider(YES);
    if (tuningSlider) tuningSlider->setSplitSlider(YES);
    if (velocityView) velocityView->setMode(3);

    if (modulationsTab) {
        modulationsTab->setSelectedSegment(0);
        modulationsTab->setDrawLabels(NO);
    }
    if (envelopeMenuButton) {
        envelopeMenuButton->setDisplayAsTabWithToggle(NO, NO);
        envelopeMenuButton->removeAllItems();
        envelopeMenuButton->addItemsWithTitles(envelopeNames);
    }
    if (lfoMenuButton) {
        // Unlike the envelope menu, this one shows a toggle. It has room for one state only, that
        // of the selected LFO, so the states of both are kept in lfoToggles.
        lfoMenuButton->setDisplayAsTabWithToggle(YES, YES);
        lfoMenuButton->removeAllItems();
        lfoMenuButton->addItemsWithTitles(lfoNames);
    }
    selectModulationsTab(0);

    if (effectsTabField) {
        // Label 0 is the distortion and label 1 the filter, the order of the pages in
        // selectEffectsTab and of the toggles set in refreshGUIControlWithParameter.
        effectsTabField->newLabel("Distortion"_ns, 0);
        effectsTabField->newLabel("Filter"_ns, 1);
    }
    selectEffectsTab(0);
    if (effectsTabField) effectsTabField->setHasToggle(YES);

    if (partSelector) {
        partSelector->setNumRows(1, kTaVo_PadCount);
        partSelector->setDelegate(this);
    }
    if (triggerButton) triggerButton->setDelegate(this);
    // The arrays copy the outlet pointers, so they can be filled no earlier than here; during init
    // the outlets were still nil.
    initControllerArrays();

    if (modelTab) {
        modelTab->setSelectedSegment(0);
        modelTab->newLabel("Model"_ns, 0);
        // The tab is just a caption: the model is chosen in modelListField, so the tab must not
        // take clicks.
        modelTab->setRespondToMouse(NO);
        modelTab->setDivisionPoint(kModelTabDivision);
    }
    if (modelListField) {
        // White with an alpha of 0 is fully transparent, so what lies behind the list field stays
        // visible.
        modelListField->setFillColor(NSColor::colorWithCalibratedWhite(1.0, 0.0));
        modelListField->setTitleColor(NSColor::blackColor());
        modelListField->removeAllItems();
        // The titles go in by model number, so that selectItemAtIndex(curEditModel) picks the
        // right one.
        modelListField->addItemsWithTitles(modelNames);
    }

    if (setupLogo) setupLogo->setImage(imageManager->pvLogoImage());
    if (mainLogo) mainLogo->setImage(imageManager->tarvokinelleLogoImage());
    if (closeInfoView) closeInfoView->setTitle("Close"_ns);

    openEditorView(nil);

    if (meterRect) {
        meterRect->setFillColor(style->controlFillColor());
        meterRect->setDrawFrame(NO);
        meterRect->setRadius(kPanelRadius);
    }
    if (toolbarRect) {
        toolbarRect->setGradientFill(style->toolbarGradient());
        toolbarRect->setFrameColor(NSColor::blackColor(), kToolbarFrameWidth);
        toolbarRect->setRadius(kToolbarRadius);
    }
    if (websiteLabel)
        websiteLabel->setLabel(NSString::stringWithUTF8String(kWebsiteLabel), NSString::stringWithUTF8String(kTaVo_WebsiteURL));
    if (polyphonyButton) polyphonyButton->setLabel("Polyphonic"_ns);
    if (kitPresetRect) {
        kitPresetRect->setFillColor(style->controlFillColor());
        kitPresetRect->setDrawFrame(NO);
        kitPresetRect->setRadius(kPanelRadius);
    }
    createKitFileMenu();
}

// Gives the controllers their numbers: the model number indexes the first array, the pad number
// the second. An unconnected outlet leaves a nil entry, which the loops over these arrays test
// for.
void Tarvokinelle_View::initControllerArrays()
{
    modelControllers = {mBassDrumCtrl, mWoodDrumCtrl, mElectroHiHatCtrl};
    padControllers = {mPad1Controller, mPad2Controller, mPad3Controller};
}

// Accepts the loaded file's top-level objects once. A second array is logged and ignored, since
// replacing the first would lose the references that dealloc gives back, one for each object and
// one for the array.
void Tarvokinelle_View::setTopLevelObjects(NSArray* objects)
{
    if (mTopLevelObjects) {
        NSLog("Tarvokinelle_View: the interface file's objects are kept already");
        return;
    }
    mTopLevelObjects = NSRetain(objects);
}

// Links the view to a unit, also in place of an earlier one. A null unit is refused before
// anything is undone, so the present link stays. The order matters: controllers are linked first,
// then the values are read, then the listener and the timer start, and at the end the preferences
// go to strips that exist by now.
void Tarvokinelle_View::setAU(AudioUnit unit)
{
    if (!unit) {
        NSLog("Tarvokinelle_View: no audio unit to link");
        return;
    }
    // Must come before the assignment below, because priv_removeListeners also sets mAU to null.
    if (mAU) priv_removeListeners();
    stopMeterTimer();
    mAU = unit;

    for (TaVo_ControllerClass* section : {mFilterController, mDistortionController, mLFO1Controller, mEnv1Controller})
        if (section) section->linkAU(mAU);
    for (UInt32 pad = 0; pad < kTaVo_PadCount; ++pad) {
        TaVo_PadController* strip = padControllers[pad];
        if (!strip) continue;
        // The strips' views are made on the first link only; a later link reuses them and just
        // passes on the new unit.
        if (!mStripsBuilt) strip->instantiateNib(padViewNib);
        strip->setEditPartID(pad);
        strip->linkAU(mAU);
        // The edited pad's strip carries the mark, also when a new link finds another
        // pad edited than the first.
        strip->setTargetOn(static_cast<SInt32>(pad) == curEditPart);
    }
    mStripsBuilt = YES;
    for (TaVo_ControllerClass* model : modelControllers)
        if (model) {
            // The models start at pad 0 here. refreshModelEditor then moves the edited model's
            // controller to the edited pad, and the others follow when they are shown.
            model->setEditPartID(0);
            model->linkAU(mAU);
        }

    // Comes before refreshModelEditor because reading the pad's parameters also sets curEditModel,
    // which decides the model controller to refresh.
    refreshStandardEditor();
    refreshModelEditor();
    refreshPadEditor();
    priv_addListeners();
    // Reads the values once more now that the listener is in place, so that a change made between
    // the first reading and the registration is not missed.
    priv_synchronizeUIWithParameterValues();
    startMeterTimer();
    refreshAllPartNames();

    // The preference controller reports changes only, so its present values are fetched here;
    // otherwise the strips and note fields would keep their own defaults until a setting was
    // changed.
    if (preferenceController) {
        absoluteMIDIPreferenceChanged(preferenceController->absoluteMIDINotes());
        padsTransmitVelocityPreferenceChanged(preferenceController->padsTransmitVelocity());
        maximumPadVelocityPreferenceChanged(preferenceController->maximumPadVelocity());
    }
}

// Resumes what stopWatching paused. Listener and timer are tested separately, so calling this
// while one or both are running adds no second one; without a unit it does nothing.
void Tarvokinelle_View::startWatching()
{
    if (!mAU) return;
    if (!mAUEventListener) priv_addListeners();
    if (!theTimer) startMeterTimer();
}

// Pauses without unlinking: mAU is kept, unlike in priv_removeListeners, so that startWatching can
// resume with the same unit. Calling it twice does no harm, as both pointers are cleared.
void Tarvokinelle_View::stopWatching()
{
    stopMeterTimer();
    if (mAUEventListener) {
        AUListenerDispose(mAUEventListener);
        mAUEventListener = nullptr;
    }
}

// Stops a running timer first, so there is one at most. The timer is scheduled in the run loop's
// default mode and so does not tick while a menu or a drag tracks the mouse. The view holds a
// reference of its own beside the run loop's, which stopMeterTimer releases.
void Tarvokinelle_View::startMeterTimer()
{
    stopMeterTimer();
    theTimer = NSRetain(NSTimer::scheduledTimerWithTimeInterval(kMeterIntervalSeconds, mTimerTarget,
                                                                sel("refreshMeterViaTimer:"), nil, YES));
}

void Tarvokinelle_View::stopMeterTimer()
{
    if (!theTimer) return;
    // Invalidating takes the timer off the run loop and makes it let go of its target; releasing
    // alone would leave it ticking. The pointer is cleared because startWatching and
    // viewDidMoveToWindow take nil to mean that no timer runs.
    theTimer->invalidate();
    theTimer->release();
    theTimer = nil;
}

void Tarvokinelle_View::removeFromSuperview()
{
    NSCatchAndLog("removeFromSuperview", [&] { stopWatching(); });
    // The superview may hold the last reference: nothing of the view is touched after.
    NSView::removeFromSuperview();
}

void Tarvokinelle_View::viewWillMoveToWindow(NSWindow* newWindow)
{
    NSView::viewWillMoveToWindow(newWindow);
    // At this point window() is still the old window, so the test is true only when the view
    // leaves a window for none. A move from one window straight to another keeps the listener and
    // timer running.
    if (!newWindow && window()) NSCatchAndLog("viewWillMoveToWindow:", [&] { stopWatching(); });
}

void Tarvokinelle_View::viewDidMoveToWindow()
{
    NSView::viewDidMoveToWindow();
    // A running timer means nothing was paused, as when setAU ran before the view came into its
    // window. Without a unit there is nothing to resume yet.
    if (!window() || !mAU || theTimer) return;
    // Back in a window after a pause: whatever changed meanwhile shows again.
    NSCatchAndLog("viewDidMoveToWindow", [&] {
        // The listener starts before the values are read, so that a change during the reading
        // still arrives as an event. The MIDI channel has its own call because the kit refresh
        // does not include it.
        startWatching();
        refreshGUIAfterLoadingKit();
        refreshGlobalMIDIChannelProperty();
    });
}

// Cuts the ways back into the view first, the timer and then the listener, and only then releases
// what they would use. The pointers are cleared as they are released, so that a late call finds
// nil.
void Tarvokinelle_View::dealloc()
{
    stopMeterTimer();
    // Cleared before the release, since somebody else may still hold the target and it would
    // otherwise point to a view that is gone.
    if (mTimerTarget) mTimerTarget->view = nullptr;
    NSRelease(mTimerTarget);
    mTimerTarget = nil;
    // The listener was created with a plain pointer to this view, so it has to be disposed of
    // before the object goes.
    priv_removeListeners();
    NSRelease(theFormatter);
    NSRelease(paramMap);
    NSRelease(globalMap);
    for (TaVo_ParamSpecMapWrapper*& map : modelSpecMaps) {
        NSRelease(map);
        map = nil;
    }
    for (NSArray* names : {modelNames, envelopeNames, lfoNames}) NSRelease(names);
    for (NSString* path : {currentKitPath, currentPadPath, currentKitFolderPath}) NSRelease(path);
    NSRelease(presetFolders);
    NSRelease(presetKits);
    NSRelease(currentKits);
    NSRelease(padViewNib);
    theFormatter = nil;
    paramMap = globalMap = nil;
    modelNames = envelopeNames = lfoNames = currentKits = nil;
    currentKitPath = currentPadPath = currentKitFolderPath = nil;
    presetFolders = presetKits = nil;
    padViewNib = nil;
    // The controllers and pages the file made go with the view: one release each for
    // the reference the loading gave. The boxes and windows still showing one hold
    // theirs until they go.
    padControllers = {};
    // Both arrays are emptied before the loop below releases the controllers they point to.
    modelControllers = {};
    if (mTopLevelObjects)
        for (id object : *mTopLevelObjects) object->release();
    NSRelease(mTopLevelObjects);
    mTopLevelObjects = nil;
    NSView::dealloc();
}

void Tarvokinelle_View::drawRect(NSRect dirtyRect)
{
    // Black stands in until awakeFromNib has set the style, and when the style has no background
    // colour. The fill comes before the base class draws, so that it lies underneath.
    if (style && style->backgroundColor()) style->backgroundColor()->set();
    else NSColor::blackColor()->set();
    NSRectFill(dirtyRect);
    NSView::drawRect(dirtyRect);
}

// Returning YES lets the click that activates the window also act on the control under it; the
// window is brought to the front at the same time.
BOOL Tarvokinelle_View::acceptsFirstMouse(NSEvent* event)
{
    if (event && event->window()) event->window()->makeKeyAndOrderFront(nil);
    return YES;
}

// A click on the bare background. Taking the first responder role from a text field ends its
// editing, and opening the editor page makes the same click a way back from the setup page.
void Tarvokinelle_View::mouseDown(NSEvent* event)
{
    NSView::mouseDown(event);
    if (NSWindow* shownIn = window()) shownIn->makeFirstResponder(this);
    openEditorView(nil);
}

// Listener --------------------------------------------------------------------------------

void Tarvokinelle_View::priv_addListeners()
{
    // Registers the view for the watched parameters of each pad, the velocity curve and the
    // properties. Without a unit, or when the listener cannot be created, it returns with no
    // listener, and startWatching will try again.
    if (!mAU) return;
    // An old listener is disposed of first; otherwise its events would go on arriving next to
    // those of the new one.
    if (mAUEventListener) {
        AUListenerDispose(mAUEventListener);
        mAUEventListener = nullptr;
    }
    // Events are delivered on the current run loop, so this has to be called on the main thread.
    // The view is passed as a plain pointer, which is why dealloc disposes of the listener.
    AUEventListenerCreate(EventListenerDispatcher, this, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode,
                          kListenerIntervalSeconds, kListenerGranularitySeconds, &mAUEventListener);
    if (!mAUEventListener) return;
    for (UInt32 pad = 0; pad < kTaVo_PadCount; ++pad) {
        // A pad's parameters form one block: for pad 2 and index 7 the identifier is 2 *
        // kTaVo_ParametersPerPad + 7. All pads are registered, not just the edited one, so
        // changing the edited pad needs no new registration.
        const UInt32 base = pad * kTaVo_ParametersPerPad;
        for (UInt32 index : kWatchParams) {
            AudioUnitEvent event = TaVo_ParameterEvent(mAU, base + index);
            AddAUEventTypes(mAUEventListener, this, &event);
        }
        for (UInt32 index = kFirstWatchedModelIndex; index <= kLastWatchedModelIndex; ++index) {
            AudioUnitEvent event = TaVo_ParameterEvent(mAU, base + index);
            AddAUEventTypes(mAUEventListener, this, &event);
        }
    }
    // The curve has a single identifier for the whole instrument, so it is added once, outside the
    // loop over the pads.
    AudioUnitEvent curve = TaVo_ParameterEvent(mAU, kTaVo_VelocityCurveID);
    AddAUEventTypes(mAUEventListener, this, &curve);
    // Properties have one event type of their own.
    for (AudioUnitPropertyID property : kWatchProperties) {
        AudioUnitEvent event{};
        event.mEventType = kAudioUnitEvent_PropertyChange;
        event.mArgument.mProperty = {mAU, property, kAudioUnitScope_Global, 0};
        AUEventListenerAddEventType(mAUEventListener, this, &event);
    }
}

// Ends the link altogether: the unit is forgotten too. Use stopWatching for a pause that is to be
// resumed.
void Tarvokinelle_View::priv_removeListeners()
{
    if (mAUEventListener) AUListenerDispose(mAUEventListener);
    mAUEventListener = nullptr;
    mAU = nullptr;
}

void Tarvokinelle_View::priv_eventListener(void*, const AudioUnitEvent* event, Float32 value)
{
    if (!event) return;
    switch (event->mEventType) {
    case kAudioUnitEvent_ParameterValueChange: {
        const AudioUnitParameterID identifier = event->mArgument.mParameter.mParameterID;
        // Identifiers from the curve's on belong to no pad, so they are passed on whole and not
        // split into pad and index.
        if (identifier >= kTaVo_VelocityCurveID) {
            refreshGUIControlWithParameter(identifier, value);
            return;
        }
        // Undoes the sum made at registration: kTaVo_ParametersPerPad + 7 gives pad 1, index 7.
        const UInt32 pad = identifier / kTaVo_ParametersPerPad;
        const UInt32 index = identifier % kTaVo_ParametersPerPad;
        // The other pads' strips follow their pads through their own controllers.
        if (static_cast<SInt32>(pad) != curEditPart) return;
        if (index > kLastStandardIndex) {
            // The model controller gets the index within the pad, not the full identifier, and a
            // value already held to 0 to 1. It knows the pad from setEditPartID.
            if (TaVo_ControllerClass* model = modelController(curEditModel))
                model->refreshGUIWithParam(index, heldToRange(index, value));
            return;
        }
        // The raw value is passed because the callee holds it to its range itself and needs the
        // model number as it came.
        refreshGUIControlWithParameter(index, value);
        return;
    }
    // A property event names the property but brings no value, so each case reads the property
    // from the unit again.
    case kAudioUnitEvent_PropertyChange:
        switch (event->mArgument.mProperty.mPropertyID) {
        case kProperty_KitName:
            refreshKitNameProperty();
            break;
        case kProperty_PartNamesChanged:
            refreshAllPartNames();
            break;
        case kProperty_KitLoaded:
            refreshGUIAfterLoadingKit();
            break;
        case kProperty_PadLoaded:
            refreshGUIAfterLoadingPad();
            break;
        case kProperty_GlobalMIDIChannel:
            refreshGlobalMIDIChannelProperty();
            break;
        case kProperty_GlobalVolume:
            refreshGlobalVolumeProperty();
            break;
        default:
            break;
        }
        return;
    default: // gestures
        return;
    }
}

// Showing values ----------------------------------------------------------------------------

float Tarvokinelle_View::heldToRange(UInt32 parameter, float value)
{
    // Chooses a table and a row for the parameter: the curve is row 0 of the global table, a
    // standard index is its own row in paramMap, and a model position is dealt with in the branch
    // below, which returns by itself.
    TaVo_ParamSpecMapWrapper* table = paramMap;
    UInt32 row = parameter;
    if (parameter == kTaVo_VelocityCurveID) {
        table = globalMap;
        row = 0;
    } else if (parameter > kLastStandardIndex && parameter < kTaVo_ParametersPerPad) {
        // A model position; its preset is the edited model's, as a position.
        TaVo_ParamSpecMapWrapper* model = modelSpecMaps[static_cast<std::size_t>(curEditModel)];
        // The model tables count from their own first row, so the offset of the model block is
        // taken off.
        row = parameter - kTaVo_FirstModelIndex;
        // Not-a-number is tested ahead of the clamp, because its comparisons are false and
        // std::clamp would return it unchanged. It becomes the model's preset, turned into a
        // position, or 0 without a table or row. Ordinary values are just held: 1.4 becomes 1 and
        // -0.2 becomes 0.
        if (std::isnan(value))
            return model && row < model->numParameters() ? std::clamp(model->unmap(row, model->preset(row)), 0.0f, 1.0f)
                                                          : 0.0f;
        return std::clamp(value, 0.0f, 1.0f);
    }
    // Without a table row there is no range to hold to, so the value passes as it is, with 0 in
    // place of not-a-number.
    if (!table || row >= table->numParameters()) return std::isnan(value) ? 0.0f : value;
    if (std::isnan(value)) return table->preset(row);
    // The two ends are sorted first, because a table may give its range upside down and std::clamp
    // is undefined when the lower bound exceeds the upper.
    const float low = std::min(table->min(row), table->max(row));
    const float high = std::max(table->min(row), table->max(row));
    return std::clamp(value, low, high);
}

// Shows one value in the control that belongs to it, for listener events and full refreshes alike.
// The parameter is an index within the edited pad or the curve's identifier, not a full pad
// identifier. Nothing is sent to the unit from here.
void Tarvokinelle_View::refreshGUIControlWithParameter(UInt32 parameter, Float32 rawValue)
{
    const float value = heldToRange(parameter, rawValue);
    switch (parameter) {
    case kModelIndex: {
        // The model the instrument plays for the value as it is (7 plays the bass drum,
        // not the hi-hat the table's range would make of it); not a number is the bass
        // drum.
        const auto model = static_cast<SInt32>(TaVo_ModelForValue(rawValue));
        // Compared before curEditModel is overwritten. The page and the list are set in either
        // case, but the page's values are read again only after a real change, which spares a
        // round of reads when the same model is reported.
        const bool changed = model != curEditModel;
        curEditModel = model;
        updateCurrentModel();
        if (modelListField) modelListField->selectItemAtIndex(curEditModel);
        // The page now shown shows this pad's values, not those it showed last.
        if (changed) refreshModelEditor();
        break;
    }
    case kRootKeyIndex:
        // Key numbers arrive as floats and are cut toward zero, so 60.9 shows as note 60.
        if (midiRootKeyField) midiRootKeyField->setNoteValue(WholePart(value));
        break;
    case kLowKeyIndex:
        if (midiLowKeyField) midiLowKeyField->setNoteValue(WholePart(value));
        break;
    case kHighKeyIndex:
        if (midiHighKeyField) midiHighKeyField->setNoteValue(WholePart(value));
        break;
    case kTuningIndex:
        // The parameter holds a mapped value and the slider a position, so the table's unmap turns
        // one into the other; pan and volume do the same.
        if (tuningSlider) tuningSlider->setFloatValue(paramMap->unmap(parameter, value));
        break;
    case kPanIndex:
        if (panSlider) panSlider->setFloatValue(paramMap->unmap(parameter, value));
        break;
    case kVolumeIndex:
        if (volumeSlider) volumeSlider->setFloatValue(paramMap->unmap(parameter, value));
        break;
    case kMonoPolyIndex:
        if (polyphonyButton) polyphonyButton->setIntegerValue(WholePart(value));
        break;
    case kMuteIndex:
        if (muteButton) muteButton->setIntegerValue(WholePart(value));
        break;
    case kSoloIndex:
        if (soloButton) soloButton->setIntegerValue(WholePart(value));
        break;
    case kLFO1SwitchIndex:
    case kLFO2SwitchIndex: {
        const std::size_t lfo = parameter == kLFO1SwitchIndex ? 0 : 1;
        // The state is kept even when this LFO is not the selected one, so that it is known when
        // the menu changes to it. The toggle itself is touched only for the selected item, as it
        // would otherwise show the wrong LFO's state.
        lfoToggles[lfo] = WholePart(value) != 0;
        if (lfoMenuButton && lfoMenuButton->indexOfSelectedItem() == static_cast<NSInteger>(lfo))
            lfoMenuButton->setToggleState(lfoToggles[lfo]);
        break;
    }
    case kDistortionSwitchIndex:
    case kFilterSwitchIndex:
        if (effectsTabField)
            effectsTabField->setToggle(WholePart(value) != 0, parameter == kDistortionSwitchIndex ? 0 : 1);
        break;
    case kTaVo_VelocityCurveID:
        if (velocityView) {
            // The view gets the value twice: as a position from 0 to 1, and to draw the curve as 2
            // minus the value. A value of 0 gives position 0.25 and curve 2; 6 gives 1 and -4; -2
            // gives 0 and 4.
            velocityView->setFloatValue((value + kVelocityCurveOffset) * kVelocityCurveScale);
            velocityView->newCurve(kVelocityCurveOffset - value, 0);
        }
        break;
    default: // "Output Switch" and whatever else the view does not show
        break;
    }
}

void Tarvokinelle_View::reportFailedRead(const char* method, const char* description)
{
    NSCatchAndLog(method, [&] {
        // The standard assertion handler reports by raising an exception, hence the catching
        // wrapper: a failed read must not break off the refresh around it. The line number passed
        // is this helper's own, so the method and the description tell the callers apart.
        NSAssertionHandler::currentHandler()->handleFailureInMethod(sel(method), this, SourceFile(), __LINE__,
                                                                    NSString::stringWithUTF8String(description));
    });
}

void Tarvokinelle_View::refreshGUIWithCurEditPart()
{
    if (triggerButton) triggerButton->clearHelpLabel();
    if (!mAU) return;
    // Takes the identifier to read and the index to show separately, as the unit counts across
    // pads and the controls do not. After a failed read the control keeps what it shows and the
    // loop goes on to the next parameter.
    auto show = [this](AudioUnitParameterID identifier, UInt32 parameter) {
        Float32 value = 0;
        if (AudioUnitGetParameter(mAU, identifier, kAudioUnitScope_Global, 0, &value) != noErr) {
            reportFailedRead("refreshGUIWithCurEditPart", "[Tarvokinelle_View refreshGUIWithCurEditPart] GetParameter()");
            return;
        }
        refreshGUIControlWithParameter(parameter, value);
    };
    const UInt32 base = static_cast<UInt32>(curEditPart) * kTaVo_ParametersPerPad;
    for (UInt32 index : kWatchParams) show(base + index, index);
    // The curve belongs to no pad, so its identifier is used unchanged for reading and for
    // showing.
    show(kTaVo_VelocityCurveID, kTaVo_VelocityCurveID);
    updatePartNameInModelEditor();
}

void Tarvokinelle_View::priv_synchronizeUIWithParameterValues()
{
    refreshGUIWithCurEditPart();
    refreshKitNameProperty();
    refreshGlobalMIDIChannelProperty();
    refreshGlobalVolumeProperty();
}

// Follows the Create rule: the caller owns the copy and must release it, as refreshKitNameProperty
// does. Null means there is no unit, the read failed or the unit gave no name.
CFStringRef Tarvokinelle_View::createCFStringKitNameFromAU()
{
    if (!mAU) return nullptr;
    CFStringRef name = nullptr; // the instrument's: not retained for us
    UInt32 size = sizeof name;
    if (AudioUnitGetProperty(mAU, kProperty_KitName, kAudioUnitScope_Global, 0, &name, &size) != noErr || !name)
        return nullptr;
    return CFStringCreateCopy(kCFAllocatorDefault, name);
}

void Tarvokinelle_View::refreshKitNameProperty()
{
    CFStringRef name = createCFStringKitNameFromAU();
    // With no name to show, the field keeps its present text.
    if (!name) return;
    if (kitNameField) kitNameField->setStringValue(NSBridgeToNS(name));
    CFRelease(name);
}

void Tarvokinelle_View::refreshGlobalMIDIChannelProperty()
{
    if (!mAU) return;
    UInt32 channel = 0;
    UInt32 size = sizeof channel;
    if (AudioUnitGetProperty(mAU, kProperty_GlobalMIDIChannel, kAudioUnitScope_Global, 0, &channel, &size) != noErr)
        return;
    // Item 0 is "Omni", 1 to 16 the channels; a channel the menu does not hold leaves it.
    if (globalMIDIChannelMenu && channel <= kMaxMIDIChannel)
        globalMIDIChannelMenu->selectItemAtIndex(static_cast<NSInteger>(channel));
}

void Tarvokinelle_View::refreshGlobalVolumeProperty()
{
    if (!mAU) return;
    Float32 gain = 0;
    UInt32 size = sizeof gain;
    if (AudioUnitGetProperty(mAU, kProperty_GlobalVolume, kAudioUnitScope_Global, 0, &gain, &size) != noErr) return;
    CFStringRef display = nullptr;
    // The global gain goes through the pad volume's row of the table, for its range as well as its
    // law. The call returns the position for the field and hands back the text to display, which
    // is released below after use.
    const float linear = paramMap->unmapParameter(kVolumeIndex, heldToRange(kVolumeIndex, gain), &display);
    if (globalVolumeField) globalVolumeField->updateDisplayString(NSBridgeToNS(display), linear);
    if (display) CFRelease(display);
}

// Returns "untitled" for a pad out of range, a missing unit, a failed read or an empty name, so
// callers can use the result without a test. The string is not owned by the caller.
NSString* Tarvokinelle_View::getNameForPart(SInt64 part)
{
    if (!mAU || part < 0 || part >= static_cast<SInt64>(kTaVo_PadCount)) return "untitled"_ns;
    // The record works both ways: the pad number goes in with the request and the name comes back
    // in the same structure.
    PV_PadNameProperty record{static_cast<SInt32>(part), nullptr};
    UInt32 size = sizeof record;
    if (AudioUnitGetProperty(mAU, kProperty_PartName, kAudioUnitScope_Global, 0, &record, &size) != noErr ||
        !record.mNameString)
        return "untitled"_ns;
    return NSString::stringWithString(NSBridgeToNS(record.mNameString));
}

void Tarvokinelle_View::refreshAllPartNames()
{
    if (mAU)
        for (UInt32 pad = 0; pad < kTaVo_PadCount; ++pad) {
            PV_PadNameProperty record{static_cast<SInt32>(pad), nullptr};
            UInt32 size = sizeof record;
            // A failed read leaves this strip's name as it was and goes on to the next pad,
            // whereas a successful read without a name shows "untitled".
            if (AudioUnitGetProperty(mAU, kProperty_PartName, kAudioUnitScope_Global, 0, &record, &size) != noErr)
                continue;
            if (padControllers[pad])
                padControllers[pad]->setPadName(record.mNameString ? NSBridgeToNS(record.mNameString) : "untitled"_ns);
        }
    updatePartNameInModelEditor();
}

void Tarvokinelle_View::updatePartNameInModelEditor()
{
    if (editPartNameField) editPartNameField->setStringValue(getNameForPart(curEditPart));
}

// Reads a parameter by index and pad. It returns 0 for a bad index or pad, without a unit and
// after a failed read, so a caller cannot tell these from a stored 0 except by the log.
Float32 Tarvokinelle_View::getParameter(UInt32 index, UInt32 part)
{
    if (!mAU || part >= kTaVo_PadCount || index >= kTaVo_ParametersPerPad) {
        NSLog("Tarvokinelle_View: no parameter %u of pad %u to read", index, part);
        return 0;
    }
    Float32 value = 0;
    if (AudioUnitGetParameter(mAU, part * kTaVo_ParametersPerPad + index, kAudioUnitScope_Global, 0, &value) != noErr) {
        reportFailedRead("getParameter:withPart:", "[Tarvokinelle_View getParameters] GetParameter()");
        return 0;
    }
    return value;
}

// Updates the model number alone; the page changes with updateCurrentModel and its values with
// refreshModelEditor. After a failed read the model is the one that belongs to the value 0.
void Tarvokinelle_View::syncCurEditModelWithAU()
{
    const Float32 model = getParameter(kModelIndex, static_cast<UInt32>(curEditPart));
    curEditModel = static_cast<SInt32>(TaVo_ModelForValue(model));
}

void Tarvokinelle_View::updateCurrentModel() { selectModelsTab(curEditModel); }

TaVo_ControllerClass* Tarvokinelle_View::modelController(SInt32 model) const noexcept
{
    // The result is nil for a number out of range and may also be nil for an unconnected outlet,
    // so callers have to test it.
    return model >= 0 && model < static_cast<SInt32>(kTaVo_ModelCount) ? modelControllers[static_cast<std::size_t>(model)]
                                                                         : nil;
}

void Tarvokinelle_View::refreshStandardEditor()
{
    refreshGUIWithCurEditPart();
    for (TaVo_ControllerClass* section : {mEnv1Controller, mLFO1Controller, mDistortionController, mFilterController})
        if (section) {
            // The pad is set before the refresh, so that the section's later actions go to the
            // same pad whose values it shows.
            section->setEditPartID(static_cast<UInt32>(curEditPart));
            section->refreshGUIWithPart(static_cast<UInt32>(curEditPart));
        }
}

void Tarvokinelle_View::refreshModelEditor()
{
    // Only the edited model's controller is moved to the edited pad. The others keep the pad they
    // had last, so this has to run whenever the model or the pad changes.
    TaVo_ControllerClass* model = modelController(curEditModel);
    if (!model) return;
    model->setEditPartID(static_cast<UInt32>(curEditPart));
    model->refreshGUIWithPart(static_cast<UInt32>(curEditPart));
}

void Tarvokinelle_View::refreshModelEditorWithPresets()
{
    TaVo_ControllerClass* model = modelController(curEditModel);
    if (!model) return;
    model->setEditPartID(static_cast<UInt32>(curEditPart));
    // The method is looked up by name, so a controller without it is passed over. The call type in
    // the template must match the method's signature, which the compiler cannot check here.
    if (model->respondsToSelector(sel(kTaVo_RefreshModelPresetsSelector)))
        NSSendMessage<TaVo_RefreshModelPresetsCall>(model, sel(kTaVo_RefreshModelPresetsSelector),
                                                    static_cast<UInt32>(curEditPart));
}

void Tarvokinelle_View::refreshPadEditor()
{
    for (TaVo_PadController* strip : padControllers)
        if (strip) strip->refreshGUI();
}

// A kit brings its own name and volume besides new pads, so those two are read first and the rest
// is shared with loading a pad.
void Tarvokinelle_View::refreshGUIAfterLoadingKit()
{
    refreshKitNameProperty();
    refreshGlobalVolumeProperty();
    refreshGUIAfterLoadingPad();
}

void Tarvokinelle_View::refreshGUIAfterLoadingPad()
{
    refreshAllPartNames();
    // Setting the model number first means that the refresh on the next line finds it unchanged
    // and does not refresh the model's page; that happens once, at the end, after the right page
    // and the strips are in place.
    syncCurEditModelWithAU();
    refreshGUIWithCurEditPart();
    updateCurrentModel();
    refreshPadEditor();
    refreshModelEditor();
}

// Meters ------------------------------------------------------------------------------------

void Tarvokinelle_View::refreshMeterViaTimer(NSTimer*)
{
    if (!mAU) return;
    // The size goes in as the room available and may be rewritten by the call, so it is set again
    // before the second read below.
    UInt32 size = sizeof mPeakMeterAmps;
    if (AudioUnitGetProperty(mAU, kProperty_PeakMeters, kAudioUnitScope_Global, 0, mPeakMeterAmps.data(), &size) ==
        noErr) {
        // The first two peaks are the overall pair and the pads follow in pairs: pad 0 has entries
        // 2 and 3, pad 1 has 4 and 5. A failed read leaves the meters as they are and the trigger
        // states are still tried.
        for (UInt32 pad = 0; pad < kTaVo_PadCount; ++pad)
            if (padControllers[pad])
                padControllers[pad]->refreshMeterWithAmp1(mPeakMeterAmps[2 + 2 * pad], mPeakMeterAmps[3 + 2 * pad]);
        if (globalMeter) globalMeter->refreshChannel1(mPeakMeterAmps[0], mPeakMeterAmps[1]);
    }
    size = sizeof mPadTriggers;
    if (AudioUnitGetProperty(mAU, kProperty_PadTriggerStates, kAudioUnitScope_Global, 0, mPadTriggers.data(), &size) !=
        noErr)
        return;
    for (UInt32 pad = 0; pad < kTaVo_PadCount; ++pad)
        if (padControllers[pad]) padControllers[pad]->setPadState(mPadTriggers[pad]);
    if (partSelector) {
        // The cells are told their states first and the selector is redrawn once after the loop.
        for (UInt32 pad = 0; pad < kTaVo_PadCount; ++pad)
            partSelector->setTriggerState(mPadTriggers[pad] != 0, static_cast<NSInteger>(pad));
        partSelector->updateDisplay();
    }
    // The large trigger button stands for the edited pad, so it takes that pad's state.
    if (triggerButton) triggerButton->setIntegerValue(mPadTriggers[static_cast<std::size_t>(curEditPart)]);
}

// Pages and tabs ------------------------------------------------------------------------------

void Tarvokinelle_View::openEditorView(id)
{
    // The toolbar parts are hidden on the setup page, so both ways of changing the page set their
    // visibility along with the content. Calling this while the editor is already shown changes
    // nothing visible.
    unhideToolbar();
    if (mEditorBox && mEditorView) mEditorBox->setContentView(mEditorView);
}

void Tarvokinelle_View::openSetupView(id)
{
    hideToolbar();
    if (mEditorBox && mSetupView) mEditorBox->setContentView(mSetupView);
}

void Tarvokinelle_View::hideToolbar()
{
    // The list's type is written out because the three outlets have different classes, and a plain
    // braced list could not settle on one.
    for (NSView* view : std::initializer_list<NSView*>{mainLogo, modelbarRect, toolbarRect})
        if (view) view->setHidden(YES);
}

void Tarvokinelle_View::unhideToolbar()
{
    for (NSView* view : std::initializer_list<NSView*>{mainLogo, modelbarRect, toolbarRect})
        if (view) view->setHidden(NO);
}

void Tarvokinelle_View::selectModelsTab(NSInteger model)
{
    // Indexed by model number, so the order has to stay that of modelControllers. A number out of
    // range, or a page the file did not connect, leaves the box as it is.
    NSView* pages[] = {mBassDrumView, mWoodDrumView, mElectroHiHatView};
    if (model < 0 || model >= static_cast<NSInteger>(std::size(pages))) return;
    if (modelsView && pages[model]) modelsView->setContentView(pages[model]);
}

void Tarvokinelle_View::selectModulationsTab(NSInteger tab)
{
    // Tab 0 holds the envelope page and tab 1 the LFO page; other numbers are ignored.
    NSView* pages[] = {mEnv1View, mLFO1View};
    if (tab < 0 || tab >= static_cast<NSInteger>(std::size(pages))) return;
    if (modulationsView && pages[tab]) modulationsView->setContentView(pages[tab]);
}

void Tarvokinelle_View::selectEffectsTab(NSInteger tab)
{
    // The order follows the labels given in awakeFromNib: distortion 0, filter 1.
    NSView* pages[] = {mDistortionView, mFilterView};
    if (tab < 0 || tab >= static_cast<NSInteger>(std::size(pages))) return;
    if (effectsView && pages[tab]) effectsView->setContentView(pages[tab]);
}

// Delegate and preference hooks -------------------------------------------------------------

void Tarvokinelle_View::currentHighlightCell(NSInteger cell)
{
    // A negative cell means that none is highlighted, and the field goes back to the edited pad's
    // name. With cell 2 it shows the third pad's name while the edited pad stays the same.
    if (editPartNameField) editPartNameField->setStringValue(getNameForPart(cell < 0 ? curEditPart : cell));
}

void Tarvokinelle_View::absoluteMIDIPreferenceChanged(BOOL flag)
{
    for (TaVo_MIDINoteField* field : {midiRootKeyField, midiLowKeyField, midiHighKeyField})
        if (field) field->setDisplayAbsoluteValue(flag);
}

void Tarvokinelle_View::padsTransmitVelocityPreferenceChanged(BOOL flag)
{
    // A copy stays in the view besides those passed to the strips, as in
    // maximumPadVelocityPreferenceChanged.
    mPadsTransmitVelocity = flag;
    for (TaVo_PadController* strip : padControllers)
        if (strip) strip->setPadsTransmitVelocity(flag);
}

void Tarvokinelle_View::maximumPadVelocityPreferenceChanged(NSInteger velocity)
{
    mMaximumPadVelocity = velocity;
    for (TaVo_PadController* strip : padControllers)
        if (strip) strip->setMaximumPadVelocity(velocity);
}

// Parameter bindings ------------------------------------------------------------------------

SInt64 Tarvokinelle_View::parameterIDForView(NSView* view)
{
    // Finds the full parameter identifier for a control, with -1 for none. The view's own controls
    // are compared first; then the section controllers and the pad strips are asked.
    if (!view) return -1;
    // Worked out in 64 signed bits, so that identifiers and the -1 share one type. As the base
    // follows curEditPart, the same control gives another identifier once another pad is edited.
    const SInt64 base = SInt64{curEditPart} * kTaVo_ParametersPerPad;
    struct Binding {
        NSView* control;
        SInt64 identifier;
    };
    const Binding own[] = {{modelListField, base + kModelIndex},     {midiRootKeyField, base + kRootKeyIndex},
                           {midiLowKeyField, base + kLowKeyIndex},   {midiHighKeyField, base + kHighKeyIndex},
                           {tuningSlider, base + kTuningIndex},      {panSlider, base + kPanIndex},
                           {polyphonyButton, base + kMonoPolyIndex}, {volumeSlider, base + kVolumeIndex},
                           {muteButton, base + kMuteIndex},          {soloButton, base + kSoloIndex},
                           {velocityView, kTaVo_VelocityCurveID}};
    for (const Binding& binding : own)
        if (binding.control && binding.control == view) return binding.identifier;
    SInt64 found = -1;
    NSCatchAndLog("parameterIDForView:", [&] {
        // The first answer of 0 or more is kept and the remaining controllers are not asked. Of
        // the models only the edited one is included, since its page is the one on show.
        for (TaVo_ControllerClass* section :
             {mEnv1Controller, mLFO1Controller, mDistortionController, mFilterController, modelController(curEditModel)})
            if (section && found < 0) found = section->parameterIDForView(view);
        for (TaVo_PadController* strip : padControllers)
            if (strip && found < 0) found = strip->parameterIDForView(view);
    });
    return found;
}
