// The save panel: the user picks a folder and a file name for a new file. The panel
// starts in a given folder with an offered name, which is used as a leaf name only
// (path separators and "." or ".." parts are dropped); a required file type is
// appended to a chosen name that lacks it; choosing an existing file asks whether to
// replace it. The panel is shown by the current NSFilePanelPresenter.
#pragma once

#include <Foundation/NSObject.h>

#include <functional>
#include <string>

class NSArray;
class NSString;
class NSURL;
class NSWindow;

inline constexpr NSInteger NSFileHandlingPanelCancelButton = 0;
inline constexpr NSInteger NSFileHandlingPanelOKButton = 1;

class NSSavePanel : public NSSubclass<NSSavePanel, NSObject> {
public:
    // A new panel, autoreleased.
    static NSSavePanel* savePanel();
    NSSavePanel* init() override;

    // Unretained.
    id delegate() const noexcept { return mDelegate; }
    void setDelegate(id delegate) noexcept { mDelegate = delegate; }

    // Folder shown when the panel opens; nil until set. "~" is expanded when shown.
    NSString* directory() const noexcept { return mDirectory; }
    void setDirectory(NSString* path);
    // The type (extension without a dot) every saved file gets; nil for none.
    NSString* requiredFileType() const noexcept { return mRequiredFileType; }
    void setRequiredFileType(NSString* type);
    BOOL canCreateDirectories() const noexcept { return mCanCreateDirectories; }
    void setCanCreateDirectories(BOOL can) noexcept { mCanCreateDirectories = can; }
    NSString* title() const noexcept { return mTitle; }
    void setTitle(NSString* title);
    NSString* message() const noexcept { return mMessage; }
    void setMessage(NSString* message);

    // The name in the name field; set names are reduced to a leaf name.
    NSString* nameFieldStringValue() const; // never nil
    void setNameFieldStringValue(NSString* name);

    // Runs the panel modally: NSFileHandlingPanelOKButton or ...CancelButton.
    NSInteger runModal();
    // Sets the folder (nil keeps it) and the offered name (nil offers none) first.
    NSInteger runModalForDirectory(NSString* path, NSString* name);
    // The sheet form: runs the panel for docWindow, then sends the delegate's
    // didEndSelector with (panel, return code, contextInfo) — a method
    // void(NSSavePanel*, NSInteger, void*) — when it answers it.
    void beginSheetForDirectory(NSString* path, NSString* name, NSWindow* docWindow, id modalDelegate,
                                SEL didEndSelector, void* contextInfo);

    // The chosen file's full path (nil before an accepted choice), as a file URL.
    virtual NSString* filename() const;
    virtual NSURL* URL() const;

    // For presenters.
    virtual BOOL isOpenPanel() const noexcept { return NO; }
    // Whether the panel is up as a sheet (beginSheet…) rather than modally.
    BOOL isSheet() const noexcept { return mSheet; }
    // The folder as shown: directory with "~" expanded, or the home folder.
    NSString* startDirectory() const;
    // The full path a typed name stands for: a name is taken in startDirectory(), an
    // absolute path in its own folder; the leaf is reduced as above and gets the
    // required type. Nil when no leaf name remains.
    NSString* pathForName(NSString* name) const;
    // Accepts the typed name when its path can be used: an existing file is
    // replaced only when confirmReplace(path) says yes (an existing folder never).
    // Answers whether the choice was accepted; the panel then ends with OK.
    BOOL chooseName(NSString* name, const std::function<BOOL(NSString* path)>& confirmReplace);

    // The leaf-name rule applied to offered and typed names.
    static std::string leafName(std::string_view name);

protected:
    void dealloc() override;
    NSInteger runWithPresenter();
    void runAsSheet(NSWindow* docWindow, id modalDelegate, SEL didEndSelector, void* contextInfo);
    // Notifies the delegate; exceptions are logged and go no further.
    void notifyDelegate(SEL selector);

    NSString* mChosenPath = nil; // retained

private:
    id mDelegate = nil;
    NSString* mDirectory = nil;
    NSString* mRequiredFileType = nil;
    NSString* mTitle = nil;
    NSString* mMessage = nil;
    NSString* mNameField = nil;
    bool mCanCreateDirectories = false;
    bool mSheet = false;
};
