/*
 * Runs a save dialog and turns a typed name into a full path. The panel's settings are copied
 * strings; runWithPresenter() clears mChosenPath, lets the current NSFilePanelPresenter show the
 * panel and accepts OK only if a path was chosen. The path is set through chooseName(), which
 * relies on pathForName() and leafName() and asks before replacing a file. Modal and sheet runs
 * share this route, and a sheet then reports the answer to its delegate.
 */
#include <AppKit/NSSavePanel.h>

#include <AppKit/NSFilePanelPresenter.h>

#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>

#include <filesystem>
#include <system_error>

namespace {

void Assign(NSString*& field, NSString* value)
{
    // Copying before the release keeps a call that passes the field's own string valid.
    NSString* copied = value ? static_cast<NSString*>(value->copy()) : nil;
    if (field) field->release();
    field = copied;
}

bool HasExtension(const std::string& leaf, const std::string& type)
{
    // At least one character must precede the dot: for type "txt", "a.txt" passes but ".txt" alone
    // does not.
    if (leaf.size() <= type.size() + 1) return false;
    const std::string tail = leaf.substr(leaf.size() - type.size() - 1);
    if (tail[0] != '.') return false;
    for (std::size_t i = 0; i < type.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i + 1])) != std::tolower(static_cast<unsigned char>(type[i])))
            return false;
    return true;
}

} // namespace

std::string NSSavePanel::leafName(std::string_view name)
{
    // Every "/"-separated part that names a file is kept, run together: "a/b" gives
    // "ab", "../../x" gives "x", so that an offered name never leaves the folder.
    std::string leaf;
    std::size_t start = 0;
    // The "<=" allows one last, empty part after a trailing slash; the step past the end then
    // stops the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part != "." && part != "..")
            for (char c : part)
                if (c != '\0') leaf += c;
        start = end + 1;
    }
    // Dropping null characters can leave a dot name that the test on the part did not see: "."
    // followed by a null ends up as "." and is cleared here.
    if (leaf == "." || leaf == "..") leaf.clear();
    return leaf;
}

NSSavePanel* NSSavePanel::savePanel() { return static_cast<NSSavePanel*>(alloc()->init()->autorelease()); }

NSSavePanel* NSSavePanel::init()
{
    if (!super::init()) return nil;
    return this;
}

void NSSavePanel::setDirectory(NSString* path) { Assign(mDirectory, path); }
void NSSavePanel::setRequiredFileType(NSString* type) { Assign(mRequiredFileType, type); }
void NSSavePanel::setTitle(NSString* title) { Assign(mTitle, title); }
void NSSavePanel::setMessage(NSString* message) { Assign(mMessage, message); }

NSString* NSSavePanel::nameFieldStringValue() const { return mNameField ? mNameField : ""_ns; }

void NSSavePanel::setNameFieldStringValue(NSString* name)
{
    // Reduced to a bare name before it is stored, so the field holds no slash.
    Assign(mNameField, name ? NSString::stringWithStdString(leafName(name->view())) : nil);
}

NSString* NSSavePanel::startDirectory() const
{
    // A missing or empty directory falls back to the home folder.
    NSString* folder = mDirectory && mDirectory->length() > 0 ? mDirectory : "~"_ns;
    return folder->stringByExpandingTildeInPath();
}

NSString* NSSavePanel::pathForName(NSString* name) const
{
    if (!name) return nil;
    std::string folder = startDirectory()->stdString();
    std::string typed = name->stdString();
    if (!typed.empty() && typed[0] == '/') {
        const std::size_t slash = typed.rfind('/');
        // A typed absolute path overrides the start folder: "/tmp/a.txt" splits into "/tmp" and
        // "a.txt", and "/a.txt" keeps "/" as its folder.
        folder = slash == 0 ? "/" : typed.substr(0, slash);
        typed = typed.substr(slash + 1);
    }
    std::string leaf = leafName(typed);
    // Nothing usable is left, for example after "/tmp/" or "..", so there is no path.
    if (leaf.empty()) return nil;
    if (mRequiredFileType && mRequiredFileType->length() > 0) {
        const std::string type = mRequiredFileType->stdString();
        // For type "txt", "note" becomes "note.txt" while "note.TXT" is kept, as case is ignored.
        if (!HasExtension(leaf, type)) leaf += "." + type;
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    return NSString::stringWithStdString(folder + leaf);
}

BOOL NSSavePanel::chooseName(NSString* name, const std::function<BOOL(NSString* path)>& confirmReplace)
{
    NSString* path = pathForName(name);
    if (!path) return NO;
    std::error_code error;
    const auto status = std::filesystem::status(path->stdString(), error);
    // A folder can't be replaced, so it is refused without asking.
    if (std::filesystem::is_directory(status)) return NO;
    // Without a callback an existing file is refused. A refusal leaves mChosenPath as it was.
    if (std::filesystem::exists(status) && !(confirmReplace && confirmReplace(path))) return NO;
    Assign(mChosenPath, path);
    return YES;
}

NSString* NSSavePanel::filename() const { return mChosenPath; }

NSURL* NSSavePanel::URL() const
{
    NSString* path = filename();
    return path ? NSURL::fileURLWithPath(path) : nil;
}

NSInteger NSSavePanel::runWithPresenter()
{
    // Cleared first, so a path from an earlier run can't make this one look confirmed.
    Assign(mChosenPath, nil);
    NSFilePanelPresenter* presenter = NSFilePanelPresenter::current();
    if (!presenter) {
        NSLog("%s", "No file panel can be shown here: the panel is cancelled.");
        return NSFileHandlingPanelCancelButton;
    }
    // Starts as cancel, which remains the answer if runPanel() does not return one.
    NSInteger answer = NSFileHandlingPanelCancelButton;
    NSCatchAndLog("file panel", [&] { answer = presenter->runPanel(this); });
    // OK counts only with a chosen path; the next line maps any other unexpected answer to cancel
    // as well.
    if (answer == NSFileHandlingPanelOKButton && !filename()) answer = NSFileHandlingPanelCancelButton;
    if (answer != NSFileHandlingPanelOKButton) answer = NSFileHandlingPanelCancelButton;
    return answer;
}

NSInteger NSSavePanel::runModal()
{
    mSheet = false;
    return runWithPresenter();
}

NSInteger NSSavePanel::runModalForDirectory(NSString* path, NSString* name)
{
    if (path) setDirectory(path);
    // Unlike the path, a nil name is passed on and clears the field from an earlier run.
    setNameFieldStringValue(name);
    return runModal();
}

void NSSavePanel::runAsSheet(NSWindow*, id modalDelegate, SEL didEndSelector, void* contextInfo)
{
    mSheet = true;
    // Returns only when the panel is done, so the delegate gets its message before runAsSheet()
    // returns.
    const NSInteger answer = runWithPresenter();
    // Reset before the delegate is called, so a panel opened from that callback does not start out
    // marked as a sheet.
    mSheet = false;
    if (modalDelegate && didEndSelector && modalDelegate->respondsToSelector(didEndSelector))
        NSCatchAndLog("sheet end", [&] {
            // The argument types must match the delegate's method: panel, answer and the caller's
            // untouched contextInfo.
            NSSendMessage<void(id, NSInteger, void*)>(modalDelegate, didEndSelector, this, answer, contextInfo);
        });
}

void NSSavePanel::beginSheetForDirectory(NSString* path, NSString* name, NSWindow* docWindow, id modalDelegate,
                                         SEL didEndSelector, void* contextInfo)
{
    if (path) setDirectory(path);
    setNameFieldStringValue(name);
    runAsSheet(docWindow, modalDelegate, didEndSelector, contextInfo);
}

void NSSavePanel::notifyDelegate(SEL selector)
{
    // Delegate methods are optional, so one that is not implemented is skipped.
    if (!mDelegate || !mDelegate->respondsToSelector(selector)) return;
    NSCatchAndLog(sel_getName(selector), [&] { mDelegate->performSelector(selector, this); });
}

void NSSavePanel::dealloc()
{
    // Assigning nil releases the copies held by the panel, and this must happen before the
    // superclass tears the object down.
    Assign(mChosenPath, nil);
    Assign(mDirectory, nil);
    Assign(mRequiredFileType, nil);
    Assign(mTitle, nil);
    Assign(mMessage, nil);
    Assign(mNameField, nil);
    super::dealloc();
}
