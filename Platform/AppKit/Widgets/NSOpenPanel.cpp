/*
 * Lets a user pick existing files or folders, reusing the folder, naming and modal machinery of
 * NSSavePanel. A run first stores the allowed types, then drops the old selection, may preselect
 * one named file, and only then shows the panel. While it is shown, setSelection() filters
 * candidate paths through canSelectPath(), and chooseSelection() confirms by copying the first
 * selected path into mChosenPath. The results (filenames, URLs, filename, URL) are read from
 * mSelection, not from mChosenPath.
 */
#include <AppKit/NSOpenPanel.h>

#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>

#include <filesystem>
#include <system_error>

namespace {

void AssignArray(NSArray*& field, NSArray* value)
{
    // The copy is taken before the old array is released, so passing the array already in the
    // field, or one kept alive only by it, still works. The field owns the copy; nil just empties
    // it.
    NSArray* copied = value ? static_cast<NSArray*>(value->copy()) : nil;
    if (field) field->release();
    field = copied;
}

bool TypeMatches(const std::string& path, NSArray* types)
{
    // A nil list accepts any file, while an empty array accepts none, because the loop below then
    // finds no match.
    if (!types) return true;
    const std::size_t slash = path.rfind('/');
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = leaf.rfind('.');
    // A leading dot does not start an extension: ".profile" has none and is refused whenever a
    // type list is set.
    if (dot == std::string::npos || dot == 0) return false;
    // Only the part after the last dot counts: "a.tar.gz" yields "gz", so a listed type "tar.gz"
    // can't match it.
    const std::string extension = leaf.substr(dot + 1);
    for (id type : *types) {
        auto* text = dynamic_cast<NSString*>(type);
        if (!text) continue;
        std::string wanted = text->stdString();
        // Types may be written with or without the dot: ".PNG" becomes "PNG" and then matches
        // "photo.png", since case is ignored.
        if (!wanted.empty() && wanted[0] == '.') wanted.erase(0, 1);
        if (wanted.size() != extension.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < wanted.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(wanted[i])) ==
                   std::tolower(static_cast<unsigned char>(extension[i]));
        if (same) return true;
    }
    return false;
}

} // namespace

NSOpenPanel* NSOpenPanel::openPanel() { return static_cast<NSOpenPanel*>(alloc()->init()->autorelease()); }

NSOpenPanel* NSOpenPanel::init()
{
    if (!super::init()) return nil;
    return this;
}

void NSOpenPanel::setAllowedFileTypes(NSArray* types) { AssignArray(mFileTypes, types); }

BOOL NSOpenPanel::canSelectPath(NSString* path) const
{
    if (!path) return NO;
    std::error_code error;
    // The error_code overload reports a failure instead of throwing. Links are followed, so a link
    // to a folder is judged as a folder.
    const auto status = std::filesystem::status(path->stdString(), error);
    // Folders are decided by the flag alone and never reach the type check.
    if (std::filesystem::is_directory(status)) return mCanChooseDirectories;
    if (!std::filesystem::exists(status) || !mCanChooseFiles) return NO;
    return TypeMatches(path->stdString(), mFileTypes);
}

void NSOpenPanel::setSelection(NSArray* paths)
{
    NSMutableArray* selection = NSMutableArray::array();
    if (paths)
        for (id entry : *paths) {
            auto* path = dynamic_cast<NSString*>(entry);
            if (!path) continue;
            // Relative entries are resolved against the start folder before the check and the
            // duplicate test: with "/tmp" as that folder, "a.txt" is stored as "/tmp/a.txt".
            if (!path->isAbsolutePath()) path = startDirectory()->stringByAppendingPathComponent(path);
            if (!canSelectPath(path) || selection->containsObject(path)) continue;
            selection->addObject(path);
            // In single selection the first acceptable path wins, which need not be the first one
            // passed in.
            if (!mAllowsMultipleSelection) break;
        }
    // Compared before mSelection is replaced; a nil selection counts as equal to an empty one, so
    // clearing nothing does not notify the delegate.
    const bool changed = !(mSelection ? mSelection->isEqualToArray(selection) : selection->count() == 0);
    AssignArray(mSelection, selection);
    if (changed) notifyDelegate(sel("panelSelectionDidChange:"));
}

BOOL NSOpenPanel::chooseSelection()
{
    if (!mSelection || mSelection->count() == 0) return NO;
    // The shown writers of mSelection store only strings, which is why this cast and the one in
    // URLs() are not checked.
    NSString* first = dynamic_cast<NSString*>(mSelection->firstObject());
    if (mChosenPath) mChosenPath->release();
    mChosenPath = static_cast<NSString*>(first->copy());
    return YES;
}

NSArray* NSOpenPanel::filenames() const { return mSelection ? mSelection : NSArray::array(); }

NSArray* NSOpenPanel::URLs() const
{
    NSMutableArray* urls = NSMutableArray::array();
    for (id path : *filenames()) urls->addObject(NSURL::fileURLWithPath(static_cast<NSString*>(path)));
    return urls;
}

NSString* NSOpenPanel::filename() const { return dynamic_cast<NSString*>(filenames()->firstObject()); }

NSURL* NSOpenPanel::URL() const
{
    NSString* path = filename();
    return path ? NSURL::fileURLWithPath(path) : nil;
}

NSInteger NSOpenPanel::runModalForDirectory(NSString* path, NSString* name, NSArray* fileTypes)
{
    if (path) setDirectory(path);
    // Set before the preselection below, because canSelectPath() tests the name against these
    // types. Passing nil lifts an earlier restriction.
    setAllowedFileTypes(fileTypes);
    AssignArray(mSelection, nil);
    if (name && name->length() > 0) {
        NSString* leaf = NSString::stringWithStdString(leafName(name->view()));
        NSString* first = startDirectory()->stringByAppendingPathComponent(leaf);
        if (canSelectPath(first)) AssignArray(mSelection, NSArray::arrayWithObject(first));
    }
    const NSInteger answer = runModal();
    // Any answer but OK drops the selection, including the preselected file, so filenames() is
    // empty after a cancelled run.
    if (answer != NSFileHandlingPanelOKButton) AssignArray(mSelection, nil);
    return answer;
}

NSInteger NSOpenPanel::runModalForTypes(NSArray* fileTypes) { return runModalForDirectory(nil, nil, fileTypes); }

void NSOpenPanel::beginSheetForDirectory(NSString* path, NSString* name, NSArray* fileTypes, NSWindow* docWindow,
                                         id modalDelegate, SEL didEndSelector, void* contextInfo)
{
    if (path) setDirectory(path);
    setAllowedFileTypes(fileTypes);
    // The old selection goes before the sheet opens, so a name that is refused below leaves
    // nothing selected.
    AssignArray(mSelection, nil);
    if (name && name->length() > 0) {
        NSString* first = startDirectory()->stringByAppendingPathComponent(
            NSString::stringWithStdString(leafName(name->view())));
        if (canSelectPath(first)) AssignArray(mSelection, NSArray::arrayWithObject(first));
    }
    runAsSheet(docWindow, modalDelegate, didEndSelector, contextInfo);
}

void NSOpenPanel::dealloc()
{
    AssignArray(mFileTypes, nil);
    AssignArray(mSelection, nil);
    super::dealloc();
}
