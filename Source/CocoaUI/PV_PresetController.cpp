/*
 * Shows factory and user presets in a pop-up menu, sends a chosen one to a single pad of an audio
 * unit, and stores the pad's current values in a user slot through a save sheet. initWithAU has to
 * come before setupSheet, which fills both lists, reading or creating the user files, and builds
 * the menus. A preset is a dictionary of numbers keyed by parameter name plus a title, and
 * auParameters and paramNames are matched by position. A slot number is at once the place in
 * userPresets, the number in the file name and the place in the save menu, so these must stay
 * aligned.
 */
#include "PV_PresetController.h"

#include "TaVo_ParamMapWrappers.h"

#include <AudioToolbox/AudioUnitUtilities.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSTextField.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSFileManager.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSMutableDictionary.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The title shares the dictionary with the parameter values, so code that walks the entries as
// numbers has to skip this key.
NSString* NameKey() { return "name"_ns; }

// The return code the sheet ends with, whichever button closed it.
constexpr NSInteger kSheetReturnCode = 1;
// Pad indices from 75 on are model parameters, whose values are positions.
constexpr SInt64 kFirstModelIndex = 75;
// Exclusive end: heldValue limits indices 75 to 98 to 0..1, while 99 and above go on to the range
// table check.
constexpr SInt64 kPadIndices = 99;

// Adds a title as an item of its own, even when another item has the same title, so
// that every item stays at the index the controller counts on.
void AddTitle(NSPopUpButton* menu, NSString* title)
{
    // Goes through the menu because the pop-up button's own add method drops an existing item of
    // the same title, which would shift the items after it. A nil title still adds an item, with
    // empty text.
    if (menu && menu->menu()) menu->menu()->addItemWithTitle(title ? title : ""_ns, nullptr, ""_ns);
}

// A separator takes up an index like any other item, and presetMenuChanged counts on that.
void AddSeparator(NSPopUpButton* menu)
{
    if (menu && menu->menu()) menu->menu()->addItem(NSMenuItem::separatorItem());
}

// Answers "" for nil, for an object that is no dictionary and for a title that is no string, so a
// menu item can be made for any preset.
NSString* TitleOf(id preset)
{
    auto* dictionary = dynamic_cast<NSDictionary*>(preset);
    auto* title = dictionary ? dynamic_cast<NSString*>(dictionary->objectForKey(NameKey())) : nil;
    return title ? title : ""_ns;
}

} // namespace

NSClassTable<PV_PresetController> PV_PresetController::classTable()
{
    // Messages are looked up here by name and must be sent with the same signature as the method:
    // presetMenuChanged takes the item's index as an integer, not the sender.
    return {.methods = {{"presetMenuChanged:", &PV_PresetController::presetMenuChanged},
                        {"confirmSavePreset:", &PV_PresetController::confirmSavePreset},
                        {"cancelSavePreset:", &PV_PresetController::cancelSavePreset},
                        {"endSavePresetSheet:returnCode:contextInfo:", &PV_PresetController::endSavePresetSheet}}};
}

PV_PresetController* PV_PresetController::init()
{
    if (!NSObject::init()) return nil;
    numParamsInPart = 16;
    numFactoryPresets = 3;
    numUserPresets = 3;
    totalPresets = numFactoryPresets + numUserPresets;
    // array() answers an autoreleased object, so it is retained here; rangeTable comes from
    // allocInit and is already owned. dealloc releases each of them once.
    factoryPresets = NSRetain(NSMutableArray::array());
    userPresets = NSRetain(NSMutableArray::array());
    numItemsInPreset = 3;
    numFunctions = 3;
    mAuParamOffset = 0;
    rangeTable = TaVo_StdParamMapWrapper::allocInit();
    return this;
}

PV_PresetController* PV_PresetController::initWithAU(AudioUnit unit, SInt64 paramsInPart, SInt64 factoryCount,
                                                     SInt64 userCount, NSArray* parameters, NSArray* names,
                                                     NSString* folderPath, NSView* sheetView)
{
    // init makes the two lists and the range table and sets default counts; the lines below then
    // replace the counts with the caller's, negative ones becoming 0.
    if (!init()) return nil;
    mAU = unit;
    numParamsInPart = paramsInPart;
    numFactoryPresets = std::max<SInt64>(factoryCount, 0);
    numUserPresets = std::max<SInt64>(userCount, 0);
    totalPresets = numFactoryPresets + numUserPresets;
    auParameters = NSRetain(parameters);
    paramNames = NSRetain(names);
    folder = NSRetain(folderPath);
    sheetObject = sheetView;
    auParam = {unit, 0, kAudioUnitScope_Global, 0};
    mEditPartID = 0;
    // A parameter needs both its index and its name.
    numItemsInPreset = static_cast<SInt64>(std::min(parameters ? parameters->count() : 0, names ? names->count() : 0));
    return this;
}

// Releases only what was retained or allocated here. The audio unit, the sheet view and the
// controls from setupSheet are plain references. The root dealloc destroys the object, so it must
// come last.
void PV_PresetController::dealloc()
{
    NSRelease(factoryPresets);
    NSRelease(userPresets);
    NSRelease(auParameters);
    NSRelease(paramNames);
    NSRelease(folder);
    NSRelease(rangeTable);
    factoryPresets = userPresets = nil;
    auParameters = paramNames = nil;
    folder = nil;
    rangeTable = nil;
    NSObject::dealloc();
}

// The order matters: the menus take their titles from both lists, so these are filled first.
// Loading may also read current values from the audio unit, for slots without a usable file.
void PV_PresetController::setupSheet(NSWindow* sheet, NSPopUpButton* mainMenu, NSPopUpButton* userMenu,
                                     NSTextField* userName)
{
    savePresetSheet = sheet;
    presetsMenu = mainMenu;
    saveUserPresetMenu = userMenu;
    saveUserPresetName = userName;
    createFactoryPresets();
    loadUserPresets();
    buildPresetsMenu();
}

// Changes which pad later reads and writes address; nothing is sent to the unit here. A negative
// part leaves the current pad selected.
void PV_PresetController::setEditPartID(SInt64 part)
{
    if (part < 0) {
        NSLog("PV_PresetController: there is no pad %lld to edit", static_cast<long long>(part));
        return;
    }
    mEditPartID = part;
}

// Both accessors answer the live list, not a copy, so the caller sees later saves and reloads and
// does not own the result.
NSArray* PV_PresetController::factoryPresetList() const { return factoryPresets; }
NSArray* PV_PresetController::userPresetList() const { return userPresets; }

// The keys have to equal entries of paramNames to have an effect, because applyPreset looks values
// up by those names and skips a name it does not find.
void PV_PresetController::addFactoryPreset(const char* name,
                                           std::initializer_list<std::pair<const char*, float>> values)
{
    NSMutableDictionary* preset = NSMutableDictionary::dictionary();
    preset->setObject(NSString::stringWithUTF8String(name), NameKey());
    for (const auto& [key, value] : values)
        preset->setObject(NSNumber::numberWithFloat(value), NSString::stringWithUTF8String(key));
    factoryPresets->addObject(preset);
}

void PV_PresetController::removeFactoryPresets() { factoryPresets->removeAllObjects(); }

void PV_PresetController::createFactoryPresets()
{
    // Emptying the list first lets setupSheet run again without doubling the presets.
    removeFactoryPresets();
    addFactoryPreset("Factory 1", {{"value1", 1}, {"value2", 2}, {"value3", 3}});
    addFactoryPreset("Factory 2", {{"value1", 4}, {"value2", 5}, {"value3", 6}});
    addFactoryPreset("Factory 3", {{"value1", 7}, {"value2", 8}, {"value3", 9}});
}

// Turns position j of the parameter list into the unit's parameter ID for the edited pad. On
// false, *identifier is left untouched.
bool PV_PresetController::identifierOf(NSUInteger j, AudioUnitParameterID* identifier) const
{
    if (!auParameters || j >= auParameters->count()) return false;
    auto* index = dynamic_cast<NSNumber*>(auParameters->objectAtIndex(j));
    if (!index) return false;
    // Each pad owns a block of numParamsInPart IDs. With 16 per pad, pad 2, index 5 and offset 0
    // this gives 2 * 16 + 5 = 37.
    const long long id = static_cast<long long>(mEditPartID) * numParamsInPart + index->longLongValue() + mAuParamOffset;
    // The sum is made in 64 bits so that a value outside the ID type is refused here rather than
    // wrapped to another parameter by the cast.
    if (id < 0 || id > static_cast<long long>(std::numeric_limits<AudioUnitParameterID>::max())) return false;
    *identifier = static_cast<AudioUnitParameterID>(id);
    return true;
}

// Slot 0 maps to "User0" in the folder, without an extension. Answers nil when there is no folder,
// which callers must check.
NSString* PV_PresetController::userPresetPath(SInt64 slot) const
{
    if (!folder) return nil;
    return folder->stringByExpandingTildeInPath()->stringByAppendingString(
        NSString::stringWithFormat("/User%lld", static_cast<long long>(slot)));
}

// Reads the edited pad's values from the unit into a new autoreleased dictionary.
NSMutableDictionary* PV_PresetController::presetOfCurrentValues(NSString* name) const
{
    NSMutableDictionary* preset = NSMutableDictionary::dictionary();
    preset->setObject(name, NameKey());
    for (NSUInteger j = 0; j < static_cast<NSUInteger>(numItemsInPreset); ++j) {
        AudioUnitParameterID identifier = 0;
        Float32 value = 0;
        if (identifierOf(j, &identifier))
            AudioUnitGetParameter(mAU, identifier, kAudioUnitScope_Global, 0, &value);
        // Stored even when the ID is invalid, with the initial 0, so that every name has an entry;
        // problemWithPreset rejects a file that lacks one.
        preset->setObject(NSNumber::numberWithFloat(value), paramNames->objectAtIndex(j));
    }
    return preset;
}

// Answers nil for a usable preset, otherwise the reason as text for the log. It checks every
// entry, also those whose key is not in paramNames, and then that no parameter is absent.
NSString* PV_PresetController::problemWithPreset(NSDictionary* preset) const
{
    if (!preset) return "it holds no dictionary"_ns;
    if (!dynamic_cast<NSString*>(preset->objectForKey(NameKey()))) return "its \"name\" is not a string"_ns;
    for (const auto& [key, value] : *preset) {
        auto* name = dynamic_cast<NSString*>(key);
        if (name && name->isEqualToString(NameKey())) continue;
        auto* number = dynamic_cast<NSNumber*>(value);
        // Booleans are number objects too, so they need a test of their own.
        if (!number || number->isBoolean() || !std::isfinite(number->doubleValue()))
            return NSString::stringWithFormat("the value of \"%s\" is not a number",
                                              name ? name->UTF8String() : "?");
    }
    for (NSUInteger j = 0; j < static_cast<NSUInteger>(numItemsInPreset); ++j)
        if (!preset->objectForKey(paramNames->objectAtIndex(j)))
            return NSString::stringWithFormat(
                "it has no value for \"%s\"", static_cast<NSString*>(paramNames->objectAtIndex(j))->UTF8String());
    return nil;
}

// Each pass adds exactly one entry, whether the file is good, absent or unusable; leaving one out
// would move all later presets to the wrong slot.
void PV_PresetController::loadUserPresets()
{
    userPresets->removeAllObjects();
    for (SInt64 slot = 0; slot < numUserPresets; ++slot) {
        NSString* path = userPresetPath(slot);
        NSDictionary* read = path ? NSMutableDictionary::dictionaryWithContentsOfFile(path) : nil;
        // Asked separately from the read, which is nil both for an absent and for an unreadable
        // file. Only an absent one may lead to createUserPreset, which writes to that path.
        const bool exists = path && NSFileManager::defaultManager()->fileExistsAtPath(path);
        if (!exists) {
            NSLog("User preset %d not found.  Creating a default preset instead.\n", static_cast<int>(slot));
            createUserPreset(slot);
            continue;
        }
        if (NSString* problem = problemWithPreset(read)) {
            // Kept on disk: the user may want it back; saving into the slot replaces it.
            NSLog("User preset %d (%s) is ignored: %s.", static_cast<int>(slot), path->UTF8String(),
                  problem->UTF8String());
            userPresets->addObject(
                presetOfCurrentValues(NSString::stringWithFormat("user%lld", static_cast<long long>(slot))));
            continue;
        }
        userPresets->addObject(NSMutableDictionary::dictionaryWithDictionary(read));
    }
}

// A slot equal to the count appends, which is the case while loading. The entry stays in the list
// even if writing its file fails, as it does without a folder.
void PV_PresetController::createUserPreset(SInt64 slot)
{
    if (slot < 0 || slot > static_cast<SInt64>(userPresets->count())) return;
    NSMutableDictionary* preset = presetOfCurrentValues(NSString::stringWithFormat("user%lld", static_cast<long long>(slot)));
    userPresets->insertObject(preset, static_cast<NSUInteger>(slot));
    saveUserPreset(slot);
}

// Writes the list's entry as it is now, so the caller updates userPresets first. NO covers a bad
// slot, no folder and a failed write.
BOOL PV_PresetController::saveUserPreset(SInt64 slot)
{
    if (slot < 0 || slot >= static_cast<SInt64>(userPresets->count())) return NO;
    NSString* path = userPresetPath(slot);
    auto* preset = dynamic_cast<NSDictionary*>(userPresets->objectAtIndex(static_cast<NSUInteger>(slot)));
    return path && preset && preset->writeToFile(path, YES);
}

void PV_PresetController::buildPresetsMenu()
{
    if (presetsMenu) {
        presetsMenu->removeAllItems();
        AddTitle(presetsMenu, "Presets"_ns);
        AddTitle(presetsMenu, "Save"_ns);
        AddSeparator(presetsMenu); // at numFunctions − 1
        for (id preset : *factoryPresets) AddTitle(presetsMenu, TitleOf(preset));
        AddSeparator(presetsMenu); // at numFactoryPresets + numFunctions
        for (id preset : *userPresets) AddTitle(presetsMenu, TitleOf(preset));
    }
    // This menu holds user presets alone, with no header or separators, so the selected index is
    // the slot itself.
    if (saveUserPresetMenu) {
        saveUserPresetMenu->removeAllItems();
        for (id preset : *userPresets) AddTitle(saveUserPresetMenu, TitleOf(preset));
    }
}

void PV_PresetController::presetMenuChanged(NSInteger index)
{
    if (index < 0) return;
    if (index < numFunctions) {
        presetFunctionSelected(index);
        return;
    }
    // With three function items and three factory presets, items 3 to 5 give factory 0 to 2. Item
    // 6, the separator, ends as user index -1, which the range check there ignores, and item 7
    // becomes user preset 0.
    const NSInteger factory = index - static_cast<NSInteger>(numFunctions);
    if (factory < static_cast<NSInteger>(factoryPresets->count())) {
        refreshViewWithFactoryPreset(factory);
        return;
    }
    // Past the factory presets and the separator after them.
    refreshViewWithUserPreset(factory - static_cast<NSInteger>(factoryPresets->count()) - 1);
}

void PV_PresetController::presetFunctionSelected(NSInteger index)
{
    if (index == kSaveItem) raiseSavePresetSheet();
}

// Limits a value to the parameter's range before it is sent. It reads auParameters unchecked, so j
// must have passed identifierOf first. An index without a known range leaves the value unchanged.
float PV_PresetController::heldValue(NSUInteger j, float value) const
{
    auto* index = dynamic_cast<NSNumber*>(auParameters->objectAtIndex(j));
    const long long padIndex = index ? index->longLongValue() : -1;
    if (padIndex >= kFirstModelIndex && padIndex < kPadIndices) return std::clamp(value, 0.0f, 1.0f);
    if (padIndex < 0 || !rangeTable || padIndex >= static_cast<long long>(rangeTable->numParameters())) return value;
    const NSUInteger row = static_cast<NSUInteger>(padIndex);
    // The table may list a range from high to low; std::clamp needs its bounds in ascending order.
    const float low = std::min(rangeTable->min(row), rangeTable->max(row));
    const float high = std::max(rangeTable->min(row), rangeTable->max(row));
    return std::clamp(value, low, high);
}

void PV_PresetController::applyPreset(NSDictionary* preset)
{
    if (!preset || !mAU) return;
    for (NSUInteger j = 0; j < static_cast<NSUInteger>(numItemsInPreset); ++j) {
        auto* number = dynamic_cast<NSNumber*>(preset->objectForKey(paramNames->objectAtIndex(j)));
        AudioUnitParameterID identifier = 0;
        // Tested as float because that is what is sent: a stored 1e300 is finite as a double and
        // passes problemWithPreset, but not here. A skipped item keeps its current value in the
        // unit, and the rest still apply.
        if (!number || !std::isfinite(number->floatValue()) || !identifierOf(j, &identifier)) continue;
        AudioUnitParameter parameter = auParam;
        parameter.mAudioUnit = mAU;
        parameter.mParameterID = identifier;
        // With no listener named as the sender, none is left out of the notification, so views
        // listening to the parameter follow the preset.
        AUParameterSet(nullptr, nullptr, &parameter, heldValue(j, number->floatValue()), 0);
    }
}

void PV_PresetController::refreshViewWithFactoryPreset(NSInteger index)
{
    if (index < 0 || index >= static_cast<NSInteger>(factoryPresets->count())) return;
    applyPreset(dynamic_cast<NSDictionary*>(factoryPresets->objectAtIndex(static_cast<NSUInteger>(index))));
}

void PV_PresetController::refreshViewWithUserPreset(NSInteger index)
{
    if (index < 0 || index >= static_cast<NSInteger>(userPresets->count())) return;
    applyPreset(dynamic_cast<NSDictionary*>(userPresets->objectAtIndex(static_cast<NSUInteger>(index))));
}

void PV_PresetController::raiseSavePresetSheet()
{
    NSWindow* window = sheetObject ? sheetObject->window() : nil;
    if (!savePresetSheet || !window || !NSApp) {
        NSLog("PV_PresetController: the save sheet has no window to show on");
        return;
    }
    // No did-end selector is passed, so the buttons' own methods do the work, through closeSheet.
    NSApp->beginSheet(savePresetSheet, window, this, nullptr, nullptr);
}

void PV_PresetController::closeSheet()
{
    if (!savePresetSheet) return;
    savePresetSheet->orderOut(this);
    if (NSApp) NSApp->endSheet(savePresetSheet, kSheetReturnCode);
}

void PV_PresetController::confirmSavePreset(id)
{
    // The sheet closes whatever the outcome; a failed save is only logged.
    closeSheet();
    const NSInteger slot = saveUserPresetMenu ? saveUserPresetMenu->indexOfSelectedItem() : -1;
    if (slot < 0 || slot >= static_cast<NSInteger>(userPresets->count())) {
        NSLog("Preset save failed.\n");
        return;
    }
    NSString* typed = saveUserPresetName ? saveUserPresetName->stringValue() : nil;
    // An empty text is taken as the name; only a missing one falls back to the slot's present
    // title.
    NSMutableDictionary* preset = presetOfCurrentValues(typed ? typed : TitleOf(userPresets->objectAtIndex(slot)));
    // The slot changes only once its file holds the new preset.
    id previous = NSRetain(userPresets->objectAtIndex(static_cast<NSUInteger>(slot)));
    // The list lets go of the old preset here, so the reference taken above keeps it alive in case
    // it has to be put back. The new one must be in the list before saving, because saveUserPreset
    // writes from there.
    userPresets->replaceObjectAtIndex(static_cast<NSUInteger>(slot), preset);
    if (saveUserPreset(slot)) {
        // Needed because the preset's title may have changed, and both menus show it.
        buildPresetsMenu();
        NSLog("Preset save succeeded.\n");
    } else {
        userPresets->replaceObjectAtIndex(static_cast<NSUInteger>(slot), previous);
        NSLog("Preset save failed.\n");
    }
    NSRelease(previous);
}

void PV_PresetController::cancelSavePreset(id) { closeSheet(); }
