// The root view of the editor, the one the factory loads from the main interface file
// "Tarvokinelle" and hands to the host. It owns the file's objects (the section, model
// and pad controllers, the preference controller, the pages), decides which pad is
// being edited, shows the controls of the edited pad and the global controls, keeps
// one event listener for the parameters and properties those controls show, and polls
// the instrument's peak meters and pad trigger flags every 0.05 s.
//
// Lifetime. The factory hands the view the file's other top-level objects
// (setTopLevelObjects:), then the unit (setAU:), which links the controllers, builds
// the three pad strips, starts the listener and the meter timer. Both stop when the
// view leaves its window (a window that closes and releases it, a host that takes it
// out) or its superview, and start again, with a full refresh, when it enters a new
// window; the instrument can be closed once the view is out of its window. The timer
// does not keep the view alive: releasing the view stops it. A second setAU: replaces
// the listener and the timer and links everything again; the strips are built once.
//
// Values from the instrument are held to their table's range (a value that is not a
// number as the table's preset) before any control sees them; "Model" becomes a model
// by the instrument's own rule, from the value as the instrument holds it. A read that fails is reported
// as the toolkit reports failed calls and the refresh goes on with the next value. Every
// outlet may be missing: what would reach it does nothing. No exception leaves the
// calls a host makes (the factory's, the listener's, removeFromSuperview and the
// window moves).
//
// Main thread only, like every view; the listener and the timer are on the run loop
// of the thread that links.
#pragma once

#include "TaVo_ControllerClasses.h"

#include <AppKit/NSView.h>

#include <array>

class NSBox;
class NSMutableArray;
class NSNib;
class NSTimer;
class NSURL;
class TaVo_BarSlider;
class TaVo_BassDrumView;
class TaVo_CheckButton;
class TaVo_DistortionTabView;
class TaVo_EditorView;
class TaVo_ElectroHiHatView;
class TaVo_Env1TabView;
class TaVo_FillRect;
class TaVo_FilterTabView;
class TaVo_Formatter;
class TaVo_GridSelector;
class TaVo_GUIStyle;
class TaVo_ImageManager;
class TaVo_ImageView;
class TaVo_LFO1TabView;
class TaVo_MainViewTimerTarget;
class TaVo_Meter;
class TaVo_MIDINoteField;
class TaVo_NumberField;
class TaVo_PadController;
class TaVo_PadTriggerButton;
class TaVo_ParamSpecMapWrapper;
class TaVo_PopUpButton;
class TaVo_PowerButton;
class TaVo_PreferenceController;
class TaVo_PushButton;
class TaVo_RoundRect;
class TaVo_SetupView;
class TaVo_SimpleSlider;
class TaVo_SoloButton;
class TaVo_Switch;
class TaVo_TextField;
class TaVo_UpDownButton;
class TaVo_URLLabel;
class TaVo_VelocityCurveView;
class TaVo_WoodDrumView;

// The message the main view sends a model controller after the edited pad's model
// changed, when the controller answers it: refreshModelGUIPresetsWithPart:.
inline constexpr const char* kTaVo_RefreshModelPresetsSelector = "refreshModelGUIPresetsWithPart:";
using TaVo_RefreshModelPresetsCall = void(UInt32);

// The product's web page, which the setup page's link and openWebsite: open.
inline constexpr const char* kTaVo_WebsiteURL = "https://www.plondavertisk.example/tarvokinelle";

// pads, names and global controls: what the main view asks the envelope and LFO
// controllers when their menus change, when the controller answers it.
inline constexpr const char* kTaVo_SetSelectedEnvSelector = "setSelectedEnv:";
inline constexpr const char* kTaVo_SetSelectedLFOSelector = "setSelectedLFO:";
using TaVo_SetSelectedSectionCall = void(SInt32);
// paramForSelectedLFO:: the index of the selected LFO's parameter whose LFO 1 index is given.
inline constexpr const char* kTaVo_ParamForSelectedLFOSelector = "paramForSelectedLFO:";
using TaVo_ParamForSelectedLFOCall = UInt32(UInt32);

class Tarvokinelle_View : public NSSubclass<Tarvokinelle_View, NSView> {
public:
    static NSClassTable<Tarvokinelle_View> classTable();

    // Set-up and teardown.
    Tarvokinelle_View* initWithFrame(NSRect frame) override;
    Tarvokinelle_View* initWithCoder(NSCoder* coder) override;
    void initCustomView();
    void awakeFromNib() override;
    void initControllerArrays();
    // setTopLevelObjects:: keeps the array of the interface file's other top-level
    // objects; each is released once when the view goes. Once only.
    void setTopLevelObjects(NSArray* objects);
    // setAU:: links everything to the unit (a null unit is refused and logged).
    void setAU(AudioUnit unit);
    void removeFromSuperview() override;
    void viewWillMoveToWindow(NSWindow* newWindow) override;
    void viewDidMoveToWindow() override;

    void drawRect(NSRect dirtyRect) override;
    BOOL isOpaque() override { return YES; }
    BOOL acceptsFirstResponder() override { return YES; }
    BOOL becomeFirstResponder() override { return YES; }
    BOOL acceptsFirstMouse(NSEvent* event) override;
    void mouseDown(NSEvent* event) override;

    // Listener and refresh.
    void priv_addListeners();
    void priv_removeListeners();
    void priv_eventListener(void* object, const AudioUnitEvent* event, Float32 value);
    void priv_synchronizeUIWithParameterValues();
    void refreshGUIWithCurEditPart();
    // refreshGUIControlWithParameter:value:: a pad index of the edited pad (0 to 98) or
    // an identifier above 296, with the value as the instrument holds it.
    void refreshGUIControlWithParameter(UInt32 parameter, Float32 value);
    void refreshKitNameProperty();
    void refreshGlobalMIDIChannelProperty();
    void refreshGlobalVolumeProperty();
    void refreshAllPartNames();
    void refreshGUIAfterLoadingKit();
    void refreshGUIAfterLoadingPad();
    void refreshStandardEditor();
    void refreshModelEditor();
    void refreshModelEditorWithPresets();
    void refreshPadEditor();
    void syncCurEditModelWithAU();
    void updateCurrentModel();
    void updatePartNameInModelEditor();
    // getNameForPart:: the pad's name (autoreleased); "untitled" when there is none.
    NSString* getNameForPart(SInt64 part);
    // A new copy of the kit name, or null; the caller releases it.
    CFStringRef createCFStringKitNameFromAU();
    // getParameter:withPart:: the value of pad × 99 + index as the instrument holds it;
    // 0 (reported) when the read fails or the pad is none of the three.
    Float32 getParameter(UInt32 index, UInt32 part);
    // One tick of the meter timer.
    void refreshMeterViaTimer(NSTimer* timer);

    // Pages and tabs.
    void openEditorView(id sender);
    void openSetupView(id sender);
    void hideToolbar();
    void unhideToolbar();
    void selectModelsTab(NSInteger model);
    void selectModulationsTab(NSInteger tab);
    void selectEffectsTab(NSInteger tab);

    // The selector's delegate: the pad under the pointer (−1 for none) names itself.
    void currentHighlightCell(NSInteger cell);
    // The preferences' hooks.
    void absoluteMIDIPreferenceChanged(BOOL flag);
    void padsTransmitVelocityPreferenceChanged(BOOL flag);
    void maximumPadVelocityPreferenceChanged(NSInteger velocity);

    // Kit and pad files (Tarvokinelle_ViewFiles.cpp). The view chooses files and
    // folders and sends the instrument its requests; it never reads a kit or pad file
    // itself. Kits live in the sub-folders of the factory kit folder, pads in the
    // factory pad folder; the path strings are the platform's ("/Library/..."), found
    // on this system through its domain folders. The editor creates no folder.
    //
    // createKitFileMenu: "File", "Load Kit", "Save Kit", the three items without an
    // action and their separators, then one submenu per factory sub-folder that holds
    // kits, each item carrying the full path of its kit file.
    void createKitFileMenu();
    void kitFileMenu(id sender);
    // A factory-kit item: loads the path it carries, when the file is still there.
    void loadPresetFromMenu(id sender);
    // New arrays (the caller releases them): the sub-folders of path that hold kits,
    // and the kit file names of path, both in listing order; empty for a folder that
    // is not there.
    NSArray* createArrayOfKitFoldersFromPath(NSString* path);
    BOOL detectKitsInFolder(NSString* path);
    NSArray* createArrayOfKitsFromPath(NSString* path);
    // The previous and next kit of the last kit loaded's folder, wrapping around.
    void presetScroll(id sender);
    void selectNextCurrentKit(BOOL next);
    void populateCurrentKitsWithPath(NSString* kitPath);
    void setCurrentPresetButtonsIsInactiveState(BOOL inactive);
    void getCurrentKitPathFromAU();
    // The panels. A kit or pad open panel previews each selection and restores the
    // snapshot taken before it when cancelled.
    void openLoadKitDialog();
    void openSaveKitDialog();
    void openLoadPadDialogForPart(SInt64 pad, BOOL withMidiKeys);
    void openSavePadDialogForPart(SInt64 pad);
    void panelSelectionDidChange(id sender);
    // The requests. The saves answer whether the instrument wrote the file.
    void loadKit(NSURL* url, BOOL previewMode);
    BOOL saveKit(NSURL* url, NSString* name);
    void loadPadFromFile(NSURL* url, UInt32 pad, BOOL midiKey, BOOL previewMode);
    BOOL savePad(UInt32 pad, NSString* name, NSURL* url);
    void backupKitParameters();
    void restoreKitParameters();
    void backupPadParameters(SInt64 pad);
    void restorePadParameters(SInt64 pad);
    // The pad's settings to the instrument's clipboard, and back onto a pad (with or
    // without its MIDI keys); also the pad strips' file menus.
    void copyPadToClipboard(SInt64 pad);
    void pastePadFromClipboard(SInt64 pad, BOOL withMidiKeys);
    void padFileMenu(id sender);
    // An item of a pad file menu (the view's, for the edited pad, or a strip's, for
    // its pad), by its index: the load and save panels, copy and the two pastes.
    void padFileMenuItemChosen(NSInteger item, SInt64 pad);
    // The methods above that menus, buttons and panels send, for the class table.
    static std::vector<NSClassTable<Tarvokinelle_View>::Method> fileMethods();

    SInt64 currentKitPosition() const noexcept { return currentKitIndex; }
    NSArray* currentKitNames() const noexcept { return currentKits; }
    NSString* kitPanelFolder() const noexcept { return currentKitPath; }
    NSString* padPanelFolder() const noexcept { return currentPadPath; }

    // parameterIDForView: (AudioUnit/AUViewParameterBinding.h): the identifier a view
    // of the editor shows, from the view's own controls and then its controllers'; −1
    // for a view that shows no parameter.
    SInt64 parameterIDForView(NSView* view);

    // pads, names and global controls -------------------------------------------------
    // sendAUParameter:type:value:gesture:: the controllers' sender for the edited pad
    // (type 0 or 1: curEditPart × 99 + index; 2: 297 + index; 3: the index itself),
    // with the view's own listener as sender. A set the unit refuses is reported as
    // the toolkit reports failed calls, and the control shows the instrument's value
    // again.
    void sendAUParameter(UInt32 index, ParameterAddressType type, Float32 value, AutomationGesture gesture);
    // The pad selector: its active cell becomes the edited pad (other cells: nothing).
    void editPartSelected(id sender);
    // The selector's delegate: a right click on a cell auditions that pad at velocity
    // 127 until the button comes up again (rightClickCellReleased:).
    void rightClickCell(NSInteger cell);
    void rightClickCellReleased(NSInteger cell);
    // editPartName:: renames the edited pad; kitName:: renames the kit.
    void editPartName(id sender);
    void kitName(id sender);
    void setKitNameInAU(NSString* name);
    // The name fields' delegate: editing may always end; when it has, the field gives up
    // the keyboard (the window's content view becomes first responder).
    BOOL controlTextShouldEndEditing(id control, id editor);
    void controlTextDidEndEditing(id notification);
    // The edited pad's switches and pop-up: the control's state, begin, set and end in
    // one step ("Mute" 9, "Solo" 10, "Mono/Poly Mode" 7, "Output Switch" 6).
    void mute(id sender);
    void solo(id sender);
    void polyphony(id sender);
    void output(id sender);
    // The edited pad's sliders, mapped through the standard table and sent with the
    // slider's gesture; the pad button shows what changed and its value.
    void tuning(id sender);
    void volume(id sender);
    void pan(id sender);
    // The key zone: the field's note; a linked drag moves the other two keys by the same
    // number of notes and sends all three, the root key first (a new root key sets the
    // instrument's whole zone).
    void midiLowKey(id sender);
    void midiRootKey(id sender);
    void midiHighKey(id sender);
    // The velocity curve, for all pads: 8 × the view's position − 2 to identifier 297.
    void velocityCurve(id sender);
    // The edited pad's pad button: a note-on for a press of a pad that is not silenced,
    // its note-off at the release, silenced pad or not; velocities held to 1...127.
    void trigger(id sender);
    // The edited pad's pad button has the view as its delegate: its modifier clicks and
    // the pads dropped onto it do what they do on the edited pad's strip.
    void padTriggerShiftClick();
    void padTriggerCommandClick();
    void padTriggerShiftAlternateClick();
    void padTriggerCopyPad(NSInteger pad);
    void padTriggerMovePad(NSInteger pad);
    // The model pop-up: the edited pad plays the chosen model, its page shows and its
    // controller sends the model's presets.
    void modelTypeChanged(id sender);
    void envelopeMenu(id sender);
    void lfoMenu(id sender);
    void effectsTabsChanged(id sender);
    // Properties the instrument describes but does not take.
    void choke(id sender);
    void velocity(id sender);
    void globalMIDIChannel(id sender);
    void globalVolume(id sender);
    // All notes off and all sound off.
    void PanicButton(id sender);
    void openWebsite(id sender);
    // From a strip: that pad becomes the edited one (pads outside 0 to 2: nothing).
    void openModelEditorWithPart(SInt32 part);
    void newPartName(NSString* name, SInt32 part);
    void setName(NSString* name, SInt64 part);
    // Note-ons with the velocity held to 1...127, and note-offs (velocity 127).
    void triggerNoteOnForPart(SInt64 part, SInt64 velocity);
    void triggerNoteOffForPart(SInt64 part);
    // Only the edited model's controller listens, for the edited pad.
    void configureModelListenersWithPart(UInt32 part, UInt32 model);

    SInt32 editedPad() const noexcept { return curEditPart; }
    SInt32 editedModel() const noexcept { return curEditModel; }
    AudioUnit audioUnit() const noexcept { return mAU; }
    // The meter timer while it runs (nil otherwise), and whether the listener is there.
    NSTimer* meterTimer() const noexcept { return theTimer; }
    BOOL isListening() const noexcept { return mAUEventListener != nullptr; }
    TaVo_PadController* padController(UInt32 pad) const noexcept { return pad < kTaVo_PadCount ? padControllers[pad] : nil; }

protected:
    void dealloc() override;

private:
    // The listener and the timer, for the unit that is linked; stopWatching keeps the
    // unit, so that a new window can start them again.
    void startWatching();
    void stopWatching();
    void startMeterTimer();
    void stopMeterTimer();
    // A value as its control may show it: held to the standard table's range for
    // indices 0 to 74, to the global table's for 297, to 0...1 for model positions
    // (75 to 98); a value that is not a number becomes the table's preset.
    float heldToRange(UInt32 parameter, float value);
    // Reports a failed read as the toolkit reports failed calls, without ending the
    // refresh that made it.
    void reportFailedRead(const char* method, const char* description);
    TaVo_ControllerClass* modelController(SInt32 model) const noexcept;
    // pads, names and global controls
    void selectEditedPad(SInt32 pad);
    void padSliderMoved(UInt32 index, const char* label, id sender);
    void padSwitchMoved(UInt32 index, NSInteger state);
    void keyMoved(UInt32 index, id sender);
    void refreshControlAfterRefusal(UInt32 index, ParameterAddressType type);
    template <class T> void setGlobalProperty(AudioUnitPropertyID property, const T& value);

    TaVo_GUIStyle* style = nil;               // shared, not retained
    TaVo_ImageManager* imageManager = nil;    // shared, not retained
    NSNib* padViewNib = nil;                  // owned
    AudioUnit mAU = nullptr;                  // borrowed
    AUEventListenerRef mAUEventListener = nullptr;
    TaVo_ParamSpecMapWrapper* paramMap = nil;                        // owned: the standard table
    TaVo_ParamSpecMapWrapper* globalMap = nil;                       // owned: the velocity curve's table
    std::array<TaVo_ParamSpecMapWrapper*, kTaVo_ModelCount> modelSpecMaps{}; // owned, model order
    TaVo_Formatter* theFormatter = nil;      // owned; asked for nothing
    SInt32 curEditPart = 0;
    SInt32 curEditModel = 0;
    NSArray* modelNames = nil;               // owned
    NSArray* envelopeNames = nil;            // owned
    NSArray* lfoNames = nil;                 // owned
    std::array<BOOL, 4> lfoToggles{};         // LFO 1 and LFO 2 switch states (entries 0 and 1)

    // Interface-file outlets. Where an action of the view has the outlet's name (mute:
    // and mute), the field carries the kind of its control; the files use the outlet
    // names.
    TaVo_FillRect* toolbarRect = nil;
    TaVo_RoundRect* modelbarRect = nil;
    TaVo_FillRect* kitPresetRect = nil;
    TaVo_FillRect* meterRect = nil;
    TaVo_PopUpButton* kitFileMenuButton = nil;       // "kitFileMenu"
    TaVo_TextField* kitNameField = nil;              // "kitName"
    TaVo_PopUpButton* globalMIDIChannelMenu = nil;   // "globalMIDIChannel"
    TaVo_NumberField* globalVolumeField = nil;       // "globalVolume"
    TaVo_Meter* globalMeter = nil;
    TaVo_UpDownButton* presetScrollButton = nil;     // "presetScroll"
    NSBox* mEditorBox = nil;
    TaVo_EditorView* mEditorView = nil;
    TaVo_SetupView* mSetupView = nil;
    TaVo_URLLabel* websiteLabel = nil;
    TaVo_ImageView* setupLogo = nil;
    TaVo_ImageView* mainLogo = nil;
    TaVo_PushButton* closeInfoView = nil;
    TaVo_GridSelector* partSelector = nil;
    TaVo_TextField* editPartNameField = nil;         // "editPartName"
    TaVo_PowerButton* muteButton = nil;              // "mute"
    TaVo_SoloButton* soloButton = nil;               // "solo"
    TaVo_PopUpButton* padFileMenuButton = nil;       // "padFileMenu"
    TaVo_SimpleSlider* panSlider = nil;              // "pan"
    TaVo_CheckButton* polyphonyButton = nil;         // "polyphony"
    TaVo_PadTriggerButton* triggerButton = nil;      // "trigger"
    TaVo_BarSlider* tuningSlider = nil;              // "tuning"
    TaVo_BarSlider* volumeSlider = nil;              // "volume"
    TaVo_MIDINoteField* midiLowKeyField = nil;       // "midiLowKey"
    TaVo_MIDINoteField* midiRootKeyField = nil;      // "midiRootKey"
    TaVo_MIDINoteField* midiHighKeyField = nil;      // "midiHighKey"
    TaVo_VelocityCurveView* velocityView = nil;
    TaVo_PadController* mPad1Controller = nil;
    TaVo_PadController* mPad2Controller = nil;
    TaVo_PadController* mPad3Controller = nil;
    TaVo_Switch* modulationsTab = nil;
    NSBox* modulationsView = nil;
    TaVo_PopUpButton* envelopeMenuButton = nil;      // "envelopeMenu"
    TaVo_PopUpButton* lfoMenuButton = nil;           // "lfoMenu"
    TaVo_Env1TabView* mEnv1View = nil;
    TaVo_ControllerClass* mEnv1Controller = nil;
    TaVo_LFO1TabView* mLFO1View = nil;
    TaVo_ControllerClass* mLFO1Controller = nil;
    TaVo_Switch* effectsTabField = nil;
    NSBox* effectsView = nil;
    TaVo_FilterTabView* mFilterView = nil;
    TaVo_ControllerClass* mFilterController = nil;
    TaVo_DistortionTabView* mDistortionView = nil;
    TaVo_ControllerClass* mDistortionController = nil;
    TaVo_ControllerClass* mBassDrumCtrl = nil;
    TaVo_ControllerClass* mWoodDrumCtrl = nil;
    TaVo_ControllerClass* mElectroHiHatCtrl = nil;
    TaVo_Switch* modelTab = nil;
    TaVo_PopUpButton* modelListField = nil;
    NSBox* modelsView = nil;
    TaVo_BassDrumView* mBassDrumView = nil;
    TaVo_WoodDrumView* mWoodDrumView = nil;
    TaVo_ElectroHiHatView* mElectroHiHatView = nil;
    TaVo_PreferenceController* preferenceController = nil;

    std::array<TaVo_PadController*, kTaVo_PadCount> padControllers{};        // the pad outlets, pad order
    std::array<TaVo_ControllerClass*, kTaVo_ModelCount> modelControllers{};  // the model outlets, model order

    NSTimer* theTimer = nil;                        // retained while it runs
    TaVo_MainViewTimerTarget* mTimerTarget = nil;   // owned: what the timer retains in the view's place
    std::array<Float32, 8> mPeakMeterAmps{};        // the peak-meters property: master L, R, then pads 1 to 3 L, R
    std::array<UInt8, kTaVo_PadCount> mPadTriggers{}; // the trigger-states property

    // Kit and pad file state.
    NSString* currentKitPath = nil;       // retained: the kit panels' start folder
    NSString* currentPadPath = nil;       // retained: the pad panels' start folder
    SInt64 filePadID = -1;
    BOOL loadMidiKeys = NO;
    BOOL fileKitMode = NO;
    NSMutableArray* presetFolders = nil;  // owned
    NSMutableArray* presetKits = nil;     // owned
    NSArray* currentKits = nil;           // owned
    SInt64 currentKitIndex = -1;
    NSString* currentKitFolderPath = nil; // retained

    BOOL mPadsTransmitVelocity = NO;
    SInt64 mMaximumPadVelocity = 127;
    // pads, names and global controls: the pads whose auditions sound until their
    // buttons come up (−1 for none).
    SInt64 mTriggerSoundingPad = -1;
    SInt64 mRightClickSoundingPad = -1;
    NSArray* mTopLevelObjects = nil;      // retained: the file's objects, one reference each besides
    BOOL mStripsBuilt = NO;
    BOOL mCustomViewInitialised = NO;
};
