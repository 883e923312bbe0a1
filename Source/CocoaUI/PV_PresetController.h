// Presets of one editor section (a group of a pad's parameters, such as the first
// envelope or the distortion): a few factory presets defined in code and a few user
// presets, each a property-list file "User<n>" in a folder, listed in a pop-up menu
// with a "Save" entry; saving goes through a sheet in which the user picks the slot
// to overwrite and a name. Choosing a preset sets the section's parameters of the
// edited pad through the parameter service, with no sending listener, so that every
// section showing them follows.
//
// A preset is a dictionary: "name" holds its title, each parameter's name its value in
// the parameter's units. One identifier rule serves reading, applying and saving:
// edited pad × parameters per pad + the parameter's pad index + the offset. Values
// are held to their parameter's range when applied (a standard pad parameter to its
// table's range, a model parameter's position to 0 to 1).
//
// A user file whose root is not a dictionary, whose "name" is not a string or whose
// values are not all finite numbers, one for each parameter, is ignored (logged with
// its path): its slot gets a preset of the current values, and the file stays as it
// is until the user saves into that slot. A missing file is replaced by such a preset,
// written back. Menu indices that name a separator or no item do nothing.
//
// Main thread only.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <Foundation/NSObject.h>

#include <initializer_list>
#include <utility>

class NSArray;
class NSDictionary;
class NSMutableArray;
class NSMutableDictionary;
class NSPopUpButton;
class NSString;
class NSTextField;
class NSView;
class NSWindow;
class TaVo_ParamSpecMapWrapper;

class PV_PresetController : public NSSubclass<PV_PresetController, NSObject> {
public:
    static NSClassTable<PV_PresetController> classTable();

    // 16 parameters per pad, three factory and three user presets of three parameters,
    // no presets yet.
    PV_PresetController* init() override;
    // auParameters: the pad indices (numbers) of the section's parameters; names: their
    // names, the presets' keys, in the same order; folderPath: the user presets'
    // folder ("~" expanded when used); sheetObject: a view whose window gets the save
    // sheet (not retained).
    PV_PresetController* initWithAU(AudioUnit unit, SInt64 numParamsInPart, SInt64 numFactoryPresets,
                                    SInt64 numUserPresets, NSArray* auParameters, NSArray* names,
                                    NSString* folderPath, NSView* sheetObject);
    // Keeps the save sheet, the preset menu, the sheet's slot menu and name field (not
    // retained), then makes the factory presets, loads the user presets and builds the
    // menus.
    void setupSheet(NSWindow* sheet, NSPopUpButton* mainMenu, NSPopUpButton* userMenu, NSTextField* userName);

    SInt64 editPartID() const noexcept { return mEditPartID; }
    // A negative pad is refused (logged).
    void setEditPartID(SInt64 part);
    SInt64 auParamOffset() const noexcept { return mAuParamOffset; }
    void setAuParamOffset(SInt64 offset) noexcept { mAuParamOffset = offset; }
    void setSavePresetSheet(NSWindow* sheet) noexcept { savePresetSheet = sheet; }
    void setSaveUserPresetMenu(NSPopUpButton* menu) noexcept { saveUserPresetMenu = menu; }
    void setSaveUserPresetName(NSTextField* field) noexcept { saveUserPresetName = field; }

    virtual void createFactoryPresets();
    void loadUserPresets();
    // A preset of the current values, named "user<slot>", put at the slot and saved.
    void createUserPreset(SInt64 slot);
    // Whether the slot's preset was written to its file.
    BOOL saveUserPreset(SInt64 slot);
    void buildPresetsMenu();

    // An item of the preset menu chosen: a function ("Save" raises the sheet), a
    // factory preset or a user preset.
    void presetMenuChanged(NSInteger index);
    void presetFunctionSelected(NSInteger index);
    void refreshViewWithFactoryPreset(NSInteger index);
    void refreshViewWithUserPreset(NSInteger index);

    // The save sheet on the window of the sheet object; nothing (logged) outside a window.
    void raiseSavePresetSheet();
    void endSavePresetSheet(NSWindow*, NSInteger, void*) {}
    // The sheet's buttons. Confirming overwrites the slot chosen in the sheet with the
    // name typed and the current values, once the file is written.
    void confirmSavePreset(id sender);
    void cancelSavePreset(id sender);

    NSArray* factoryPresetList() const;
    NSArray* userPresetList() const;
    // The file of a user slot: the expanded folder, "/User" and the slot number.
    NSString* userPresetPath(SInt64 slot) const;

    static constexpr NSInteger kPresetsItem = 0;
    static constexpr NSInteger kSaveItem = 1;

protected:
    void dealloc() override;
    // For createFactoryPresets: no factory preset, then one preset of (parameter name,
    // value) pairs at a time.
    void removeFactoryPresets();
    void addFactoryPreset(const char* name, std::initializer_list<std::pair<const char*, float>> values);

private:
    // The identifier of the section's parameter j on the edited pad; false when the
    // rule leaves the identifiers' range.
    bool identifierOf(NSUInteger j, AudioUnitParameterID* identifier) const;
    // A preset of the current values of the edited pad, named name.
    NSMutableDictionary* presetOfCurrentValues(NSString* name) const;
    // Sets every parameter of a preset; a parameter the preset lacks is left alone.
    void applyPreset(NSDictionary* preset);
    // The value a preset holds for parameter j, held to the parameter's range.
    float heldValue(NSUInteger j, float value) const;
    // Why a dictionary read from a file is no preset of this section; nil when it is one.
    NSString* problemWithPreset(NSDictionary* preset) const;
    void closeSheet();

    AudioUnit mAU = nullptr;
    AudioUnitParameter auParam{};
    NSMutableArray* factoryPresets = nil; // owned
    NSMutableArray* userPresets = nil;    // owned
    NSArray* auParameters = nil;          // retained
    NSArray* paramNames = nil;            // retained
    NSString* folder = nil;               // retained
    SInt64 numFactoryPresets = 3;
    SInt64 numUserPresets = 3;
    SInt64 totalPresets = 6;
    SInt64 numFunctions = 3; // "Presets", "Save" and a separator before the factory presets
    SInt64 numParamsInPart = 16;
    SInt64 mEditPartID = 0;
    SInt64 numItemsInPreset = 3;
    SInt64 mAuParamOffset = 0;
    NSPopUpButton* presetsMenu = nil;        // not retained
    NSPopUpButton* saveUserPresetMenu = nil; // not retained
    NSWindow* savePresetSheet = nil;         // not retained
    NSTextField* saveUserPresetName = nil;   // not retained
    NSView* sheetObject = nil;               // not retained
    TaVo_ParamSpecMapWrapper* rangeTable = nil; // owned: the standard table, for the ranges
};
