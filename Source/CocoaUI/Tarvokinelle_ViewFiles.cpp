// The main view's kit and pad files: the kit menu with its factory-kit submenus, the
// previous and next kit buttons, the kit and pad open and save panels with their
// previews and snapshots, and the pad menu. Every request is a synchronous property
// set on the instrument; what it changes comes back through the view's listener.
#include "Tarvokinelle_View.h"

#include "TaVo_ImageManager.h"
#include "TaVo_PadController.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_UpDownButton.h"

#include <TarvokinelleProperties.h>

#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSOpenPanel.h>
#include <AppKit/NSSavePanel.h>

#include <CoreFoundation/CFPlatform.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSFileManager.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>

#include <array>

using namespace TarvokinelleProperty;

namespace {

// The factory kits: one sub-folder per submenu of the kit menu.
constexpr const char* kFactoryKitFolder = "/Library/Audio/Presets/Plondavertisk/TarvokinelleKits/";
constexpr const char* kKitExtension = "tkpl";
constexpr const char* kPadExtension = "tkpp";
// What the instrument calls a kit and a pad nobody named: no file name is offered.
constexpr const char* kUntitledKit = "<untitled>";
constexpr const char* kUntitledPad = "untitled";

// The kit menu's items; separators go in at these indices, in this order, so that
// the first factory folder's item sits at index 9.
constexpr std::array<NSInteger, 3> kKitMenuSeparators = {3, 6, 8};
constexpr NSInteger kLoadKitItem = 1;
constexpr NSInteger kSaveKitItem = 2;
// "Freeze Kit", "Unfreeze Kit" and "Export Kit", once the separators are in.
constexpr std::array<NSInteger, 3> kInertKitItems = {4, 5, 7};

enum PadMenuItem : NSInteger {
    kLoadPadItem = 1,
    kLoadPadWithKeysItem = 2,
    kSavePadItem = 3,
    kCopyPadItem = 5,
    kPastePadItem = 6,
    kPastePadWithKeysItem = 7,
};

// Where a folder or file of the platform's domains is on this system; any other path
// as it is.
NSString* OnDisk(NSString* path)
{
    return path ? NSString::stringWithStdString(CFPlatform::DomainPath(path->stdString())) : nil;
}

BOOL IsFolder(NSString* path)
{
    BOOL folder = NO;
    return NSFileManager::defaultManager()->fileExistsAtPath(path, &folder) && folder;
}

BOOL HasExtension(NSString* name, const char* extension)
{
    return name && name->pathExtension()->isEqualToString(NSString::stringWithUTF8String(extension));
}

// The index of the chosen item of a file menu: the sender's when it is a pop-up.
NSInteger ChosenItem(id sender, NSPopUpButton* fallback)
{
    auto* menu = dynamic_cast<NSPopUpButton*>(sender);
    if (!menu) menu = fallback;
    return menu ? menu->indexOfSelectedItem() : -1;
}

BOOL IsPad(SInt64 pad) { return pad >= 0 && pad < static_cast<SInt64>(kTaVo_PadCount); }

// The folder of a chosen file, the start folder of the next panel.
void KeepFolderOf(NSURL* url, NSString*& folder)
{
    NSString* path = url ? url->path() : nil;
    if (!path) return;
    NSString* kept = NSRetain(path->stringByDeletingLastPathComponent());
    NSRelease(folder);
    folder = kept;
}

// The file name without folder and extension: the name a saved kit or pad takes.
NSString* NameOfFile(NSURL* url)
{
    NSString* path = url ? url->path() : nil;
    return path ? path->lastPathComponent()->stringByDeletingPathExtension() : nil;
}

} // namespace

std::vector<NSClassTable<Tarvokinelle_View>::Method> Tarvokinelle_View::fileMethods()
{
    return {{"kitFileMenu:", &Tarvokinelle_View::kitFileMenu},
            {"loadPresetFromMenu:", &Tarvokinelle_View::loadPresetFromMenu},
            {"presetScroll:", &Tarvokinelle_View::presetScroll},
            {"padFileMenu:", &Tarvokinelle_View::padFileMenu},
            {"panelSelectionDidChange:", &Tarvokinelle_View::panelSelectionDidChange}};
}

// The kit menu -------------------------------------------------------------------------------

void Tarvokinelle_View::createKitFileMenu()
{
    if (presetFolders) presetFolders->removeAllObjects();
    if (presetKits) presetKits->removeAllObjects();
    // No kit loaded yet: nothing to step through, as with a folder of one kit.
    if (!currentKits) setCurrentPresetButtonsIsInactiveState(YES);
    if (!kitFileMenuButton) return;
    kitFileMenuButton->removeAllItems();
    kitFileMenuButton->addItemsWithTitles(NSArray::arrayWithObjects(
        {"File"_ns, "Load Kit"_ns, "Save Kit"_ns, "Freeze Kit"_ns, "Unfreeze Kit"_ns, "Export Kit"_ns}));
    NSMenu* menu = kitFileMenuButton->menu();
    if (!menu) return;
    for (NSInteger index : kKitMenuSeparators) menu->insertItem(NSMenuItem::separatorItem(), index);
    // Listed for what a later version offers; they do nothing, so they look it.
    for (NSInteger index : kInertKitItems)
        if (NSMenuItem* item = menu->itemAtIndex(index)) item->setEnabled(NO);
    if (imageManager) kitFileMenuButton->setMenuImage(imageManager->folderImage());

    NSString* factory = NSString::stringWithUTF8String(kFactoryKitFolder);
    NSArray* folders = createArrayOfKitFoldersFromPath(factory);
    for (id entry : *folders) {
        auto* folder = static_cast<NSString*>(entry);
        if (presetFolders) presetFolders->addObject(folder);
        NSString* folderPath = OnDisk(factory->stringByAppendingPathComponent(folder));
        // The folder may have lost its kits since it was listed.
        NSArray* kits = createArrayOfKitsFromPath(folderPath);
        if (kits->count() > 0) {
            if (presetKits) presetKits->addObject(kits);
            NSMenu* submenu = NSMenu::alloc()->initWithTitle(folder);
            for (id kitEntry : *kits) {
                auto* kit = static_cast<NSString*>(kitEntry);
                NSMenuItem* item = NSMenuItem::alloc()->initWithTitle(kit->stringByDeletingPathExtension(),
                                                                      sel("loadPresetFromMenu:"), ""_ns);
                // The item loads the file it names, whatever the folders hold later.
                item->setRepresentedObject(folderPath->stringByAppendingPathComponent(kit));
                submenu->addItem(item);
                item->release();
            }
            NSMenuItem* holder = menu->addItemWithTitle(folder, nullptr, ""_ns);
            menu->setSubmenu(submenu, holder);
            submenu->release();
        }
        kits->release();
    }
    folders->release();
}

void Tarvokinelle_View::kitFileMenu(id sender)
{
    switch (ChosenItem(sender, kitFileMenuButton)) {
    case kLoadKitItem:
        openLoadKitDialog();
        break;
    case kSaveKitItem:
        openSaveKitDialog();
        break;
    default: // the title, "Freeze Kit", "Unfreeze Kit", "Export Kit"
        break;
    }
}

void Tarvokinelle_View::loadPresetFromMenu(id sender)
{
    auto* item = dynamic_cast<NSMenuItem*>(sender);
    auto* path = item ? dynamic_cast<NSString*>(item->representedObject()) : nil;
    if (!path) return;
    if (!NSFileManager::defaultManager()->fileExistsAtPath(path)) {
        NSLog("Message from Tarvokinelle: the kit %s is no longer there.", path->UTF8String());
        return;
    }
    loadKit(NSURL::fileURLWithPath(path), NO);
}

NSArray* Tarvokinelle_View::createArrayOfKitFoldersFromPath(NSString* path)
{
    NSMutableArray* folders = NSMutableArray::allocInit();
    if (!path) return folders;
    NSArray* entries = NSFileManager::defaultManager()->directoryContentsAtPath(OnDisk(path));
    if (!entries) return folders;
    for (id entry : *entries) {
        NSString* candidate = OnDisk(path->stringByAppendingPathComponent(static_cast<NSString*>(entry)));
        if (IsFolder(candidate) && detectKitsInFolder(candidate)) folders->addObject(entry);
    }
    return folders;
}

BOOL Tarvokinelle_View::detectKitsInFolder(NSString* path)
{
    NSArray* entries = path ? NSFileManager::defaultManager()->directoryContentsAtPath(OnDisk(path)) : nil;
    if (!entries) return NO;
    for (id entry : *entries)
        if (HasExtension(static_cast<NSString*>(entry), kKitExtension)) return YES;
    return NO;
}

NSArray* Tarvokinelle_View::createArrayOfKitsFromPath(NSString* path)
{
    NSMutableArray* kits = NSMutableArray::allocInit();
    NSArray* entries = path ? NSFileManager::defaultManager()->directoryContentsAtPath(OnDisk(path)) : nil;
    if (!entries) return kits;
    for (id entry : *entries)
        if (HasExtension(static_cast<NSString*>(entry), kKitExtension)) kits->addObject(entry);
    return kits;
}

// Previous and next kit --------------------------------------------------------------------

void Tarvokinelle_View::presetScroll(id sender)
{
    auto* button = dynamic_cast<TaVo_UpDownButton*>(sender);
    if (!button) button = presetScrollButton;
    if (button) selectNextCurrentKit(button->upClick());
}

void Tarvokinelle_View::selectNextCurrentKit(BOOL next)
{
    const auto count = static_cast<SInt64>(currentKits ? currentKits->count() : 0);
    if (count == 0 || !currentKitFolderPath) return;
    // From no position in the list, the next kit is the first and the previous the last.
    if (currentKitIndex < 0 || currentKitIndex >= count) currentKitIndex = next ? 0 : count - 1;
    else currentKitIndex = next ? (currentKitIndex + 1) % count : (currentKitIndex + count - 1) % count;
    NSString* path = currentKitFolderPath->stringByAppendingPathComponent(
        static_cast<NSString*>(currentKits->objectAtIndex(static_cast<NSUInteger>(currentKitIndex))));
    if (!NSFileManager::defaultManager()->fileExistsAtPath(path)) {
        // The folder changed since it was read: read it again for the next step.
        NSLog("Message from Tarvokinelle: the kit %s is no longer there.", path->UTF8String());
        populateCurrentKitsWithPath(path);
        return;
    }
    loadKit(NSURL::fileURLWithPath(path), NO);
}

void Tarvokinelle_View::populateCurrentKitsWithPath(NSString* kitPath)
{
    if (!kitPath) return;
    NSString* folder = kitPath->stringByDeletingLastPathComponent();
    NSArray* kits = createArrayOfKitsFromPath(folder);
    NSRelease(currentKits);
    currentKits = kits;
    // The folder the list was read from, whatever it holds, so that the list and the
    // folder its names are looked up in never part.
    NSString* kept = NSRetain(folder);
    NSRelease(currentKitFolderPath);
    currentKitFolderPath = kept;
    if (kits->count() > 1) {
        // The file's own name, compared as it is: a name with a literal "%41" is its
        // own, not the "A" a second decoding would make of it.
        const NSUInteger found = kits->indexOfObject(kitPath->lastPathComponent());
        currentKitIndex = found == NSNotFound ? -1 : static_cast<SInt64>(found);
        setCurrentPresetButtonsIsInactiveState(NO);
    } else {
        currentKitIndex = -1;
        setCurrentPresetButtonsIsInactiveState(YES);
    }
}

void Tarvokinelle_View::setCurrentPresetButtonsIsInactiveState(BOOL inactive)
{
    if (presetScrollButton) presetScrollButton->setIsInactive(inactive);
}

void Tarvokinelle_View::getCurrentKitPathFromAU()
{
    if (!mAU) return;
    CFStringRef path = nullptr; // a new string the caller releases
    UInt32 size = sizeof path;
    if (AudioUnitGetProperty(mAU, kProperty_CurrentKitPath, kAudioUnitScope_Global, 0, &path, &size) != noErr) return;
    if (path && CFStringGetLength(path) > 0) {
        populateCurrentKitsWithPath(NSBridgeToNS(path));
    } else {
        currentKitIndex = -1;
        setCurrentPresetButtonsIsInactiveState(YES);
    }
    if (path) CFRelease(path);
}

// Panels ------------------------------------------------------------------------------------

void Tarvokinelle_View::openLoadKitDialog()
{
    fileKitMode = YES;
    backupKitParameters();
    NSOpenPanel* panel = NSOpenPanel::openPanel();
    panel->setAllowsMultipleSelection(NO);
    panel->setDelegate(this);
    const NSInteger answer = panel->runModalForDirectory(OnDisk(currentKitPath), nil,
                                                         NSArray::arrayWithObject(NSString::stringWithUTF8String(kKitExtension)));
    panel->setDelegate(nil);
    NSURL* chosen = answer == NSFileHandlingPanelOKButton ? panel->URL() : nil;
    if (!chosen) {
        restoreKitParameters();
        return;
    }
    loadKit(chosen, NO);
    KeepFolderOf(chosen, currentKitPath);
}

void Tarvokinelle_View::openSaveKitDialog()
{
    fileKitMode = YES;
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setRequiredFileType(NSString::stringWithUTF8String(kKitExtension));
    panel->setCanCreateDirectories(YES);
    // The kit's name is text from a kit file: the panel keeps only a leaf name of it.
    CFStringRef kitName = createCFStringKitNameFromAU();
    NSString* offered = kitName ? NSBridgeToNS(kitName) : nil;
    if (offered && offered->isEqualToString(NSString::stringWithUTF8String(kUntitledKit))) offered = nil;
    const NSInteger answer = panel->runModalForDirectory(OnDisk(currentKitPath), offered);
    if (kitName) CFRelease(kitName);
    NSURL* chosen = answer == NSFileHandlingPanelOKButton ? panel->URL() : nil;
    if (!chosen) return;
    // A save that failed keeps the folder and the names as they were; the instrument
    // has told the user.
    if (!saveKit(chosen, NameOfFile(chosen))) return;
    KeepFolderOf(chosen, currentKitPath);
    refreshKitNameProperty();
}

void Tarvokinelle_View::openLoadPadDialogForPart(SInt64 pad, BOOL withMidiKeys)
{
    if (!IsPad(pad)) {
        NSLog("Tarvokinelle_View: no pad %lld to load", static_cast<long long>(pad));
        return;
    }
    filePadID = pad;
    loadMidiKeys = withMidiKeys;
    fileKitMode = NO;
    backupPadParameters(pad);
    NSOpenPanel* panel = NSOpenPanel::openPanel();
    panel->setAllowsMultipleSelection(NO);
    panel->setDelegate(this);
    const NSInteger answer = panel->runModalForDirectory(OnDisk(currentPadPath), nil,
                                                         NSArray::arrayWithObject(NSString::stringWithUTF8String(kPadExtension)));
    panel->setDelegate(nil);
    NSURL* chosen = answer == NSFileHandlingPanelOKButton ? panel->URL() : nil;
    if (!chosen) {
        restorePadParameters(pad);
        return;
    }
    loadPadFromFile(chosen, static_cast<UInt32>(pad), withMidiKeys, NO);
    KeepFolderOf(chosen, currentPadPath);
}

void Tarvokinelle_View::openSavePadDialogForPart(SInt64 pad)
{
    if (!IsPad(pad)) {
        NSLog("Tarvokinelle_View: no pad %lld to save", static_cast<long long>(pad));
        return;
    }
    fileKitMode = NO;
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setRequiredFileType(NSString::stringWithUTF8String(kPadExtension));
    panel->setCanCreateDirectories(YES);
    TaVo_PadController* strip = padControllers[static_cast<std::size_t>(pad)];
    NSString* offered = strip ? strip->padName() : nil;
    if (offered && offered->isEqualToString(NSString::stringWithUTF8String(kUntitledPad))) offered = nil;
    const NSInteger answer = panel->runModalForDirectory(OnDisk(currentPadPath), offered);
    NSURL* chosen = answer == NSFileHandlingPanelOKButton ? panel->URL() : nil;
    if (!chosen) return;
    NSString* name = NameOfFile(chosen);
    // The pad takes the file's name only when the file was written.
    if (!savePad(static_cast<UInt32>(pad), name, chosen)) return;
    KeepFolderOf(chosen, currentPadPath);
    if (mAU) setName(name, pad);
    if (strip) strip->setPadName(name);
    updatePartNameInModelEditor();
}

void Tarvokinelle_View::panelSelectionDidChange(id sender)
{
    auto* panel = dynamic_cast<NSOpenPanel*>(sender);
    NSArray* selected = panel ? panel->filenames() : nil;
    if (!selected || selected->count() == 0) return;
    if (fileKitMode) loadKit(panel->URL(), YES);
    else if (IsPad(filePadID)) loadPadFromFile(panel->URL(), static_cast<UInt32>(filePadID), loadMidiKeys, YES);
}

// Requests ------------------------------------------------------------------------------------

void Tarvokinelle_View::loadKit(NSURL* url, BOOL previewMode)
{
    if (!mAU || !url) return;
    PV_KitFileProperty record{};
    record.url = NSBridgeToCF(url);
    record.op = kKitFileLoad;
    record.preview = previewMode;
    AudioUnitSetProperty(mAU, kProperty_KitFile, kAudioUnitScope_Global, 0, &record, sizeof record);
    if (!previewMode) populateCurrentKitsWithPath(url->path());
}

BOOL Tarvokinelle_View::saveKit(NSURL* url, NSString* name)
{
    if (!mAU || !url) return NO;
    PV_KitFileProperty record{};
    record.url = NSBridgeToCF(url);
    record.op = kKitFileSave;
    record.name = NSBridgeToCF(name);
    if (AudioUnitSetProperty(mAU, kProperty_KitFile, kAudioUnitScope_Global, 0, &record, sizeof record) != noErr)
        return NO;
    getCurrentKitPathFromAU();
    return YES;
}

void Tarvokinelle_View::loadPadFromFile(NSURL* url, UInt32 pad, BOOL midiKey, BOOL previewMode)
{
    if (!mAU || !url || pad >= kTaVo_PadCount) return;
    PV_PadFileProperty record{};
    record.url = NSBridgeToCF(url);
    record.op = kPadFileLoad;
    record.part = static_cast<SInt16>(pad);
    record.loadMIDIKeys = midiKey;
    record.preview = previewMode;
    AudioUnitSetProperty(mAU, kProperty_PadFile, kAudioUnitScope_Global, 0, &record, sizeof record);
}

BOOL Tarvokinelle_View::savePad(UInt32 pad, NSString* name, NSURL* url)
{
    if (!mAU || !url || pad >= kTaVo_PadCount) return NO;
    PV_PadFileProperty record{};
    record.url = NSBridgeToCF(url);
    record.op = kPadFileSave;
    record.part = static_cast<SInt16>(pad);
    record.name = NSBridgeToCF(name);
    return AudioUnitSetProperty(mAU, kProperty_PadFile, kAudioUnitScope_Global, 0, &record, sizeof record) == noErr;
}

void Tarvokinelle_View::backupKitParameters()
{
    if (!mAU) return;
    PV_KitFileProperty record{};
    record.op = kKitFileBackup;
    AudioUnitSetProperty(mAU, kProperty_KitFile, kAudioUnitScope_Global, 0, &record, sizeof record);
}

void Tarvokinelle_View::restoreKitParameters()
{
    if (!mAU) return;
    PV_KitFileProperty record{};
    record.op = kKitFileRestore;
    AudioUnitSetProperty(mAU, kProperty_KitFile, kAudioUnitScope_Global, 0, &record, sizeof record);
}

void Tarvokinelle_View::backupPadParameters(SInt64 pad)
{
    if (!mAU || !IsPad(pad)) return;
    PV_PadFileProperty record{};
    record.op = kPadFileBackup;
    record.part = static_cast<SInt16>(pad);
    AudioUnitSetProperty(mAU, kProperty_PadFile, kAudioUnitScope_Global, 0, &record, sizeof record);
}

void Tarvokinelle_View::restorePadParameters(SInt64 pad)
{
    if (!mAU || !IsPad(pad)) return;
    PV_PadFileProperty record{};
    record.op = kPadFileRestore;
    record.part = static_cast<SInt16>(pad);
    AudioUnitSetProperty(mAU, kProperty_PadFile, kAudioUnitScope_Global, 0, &record, sizeof record);
    refreshGUIWithCurEditPart();
    updateCurrentModel();
    refreshModelEditor();
}

void Tarvokinelle_View::copyPadToClipboard(SInt64 pad)
{
    if (!mAU || !IsPad(pad)) return;
    PV_PadEditProperty record{kCopyToClipboard, static_cast<SInt16>(pad), 0, 0, false};
    AudioUnitSetProperty(mAU, kProperty_PadEditBuffer, kAudioUnitScope_Global, 0, &record, sizeof record);
}

void Tarvokinelle_View::pastePadFromClipboard(SInt64 pad, BOOL withMidiKeys)
{
    if (!mAU || !IsPad(pad)) return;
    PV_PadEditProperty record{kPasteFromClipboard, 0, static_cast<SInt16>(pad), 0, static_cast<bool>(withMidiKeys)};
    AudioUnitSetProperty(mAU, kProperty_PadEditBuffer, kAudioUnitScope_Global, 0, &record, sizeof record);
}

void Tarvokinelle_View::padFileMenu(id sender) { padFileMenuItemChosen(ChosenItem(sender, padFileMenuButton), curEditPart); }

void Tarvokinelle_View::padFileMenuItemChosen(NSInteger item, SInt64 pad)
{
    switch (item) {
    case kLoadPadItem:
        openLoadPadDialogForPart(pad, NO);
        break;
    case kLoadPadWithKeysItem:
        openLoadPadDialogForPart(pad, YES);
        break;
    case kSavePadItem:
        openSavePadDialogForPart(pad);
        break;
    case kCopyPadItem:
        copyPadToClipboard(pad);
        break;
    case kPastePadItem:
        pastePadFromClipboard(pad, NO);
        break;
    case kPastePadWithKeysItem:
        pastePadFromClipboard(pad, YES);
        break;
    default: // the title and the separator
        break;
    }
}
