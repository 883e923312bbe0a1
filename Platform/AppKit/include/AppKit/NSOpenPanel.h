// The open panel: the user selects existing files of given types. Every change of
// the selection is announced to the delegate with panelSelectionDidChange: (the
// panel as argument) while the panel is up, so that the delegate can preview it;
// the selection is readable through filenames, filename and URL meanwhile.
#pragma once

#include <AppKit/NSSavePanel.h>

class NSOpenPanel : public NSSubclass<NSOpenPanel, NSSavePanel> {
public:
    // A new panel, autoreleased.
    static NSOpenPanel* openPanel();
    NSOpenPanel* init() override;

    BOOL allowsMultipleSelection() const noexcept { return mAllowsMultipleSelection; }
    void setAllowsMultipleSelection(BOOL allows) noexcept { mAllowsMultipleSelection = allows; }
    BOOL canChooseFiles() const noexcept { return mCanChooseFiles; }
    void setCanChooseFiles(BOOL can) noexcept { mCanChooseFiles = can; }
    BOOL canChooseDirectories() const noexcept { return mCanChooseDirectories; }
    void setCanChooseDirectories(BOOL can) noexcept { mCanChooseDirectories = can; }
    // Extensions (without a dot, any case) of the files that may be chosen; nil for any.
    NSArray* allowedFileTypes() const noexcept { return mFileTypes; }
    void setAllowedFileTypes(NSArray* types);

    // Runs modally in path (nil keeps the folder) with the file types (nil: any),
    // the named file selected first when it qualifies.
    NSInteger runModalForDirectory(NSString* path, NSString* name, NSArray* fileTypes);
    NSInteger runModalForTypes(NSArray* fileTypes);
    void beginSheetForDirectory(NSString* path, NSString* name, NSArray* fileTypes, NSWindow* docWindow,
                                id modalDelegate, SEL didEndSelector, void* contextInfo);

    // The selected paths (autoreleased array of strings), the first of them, and as
    // file URLs.
    NSArray* filenames() const;
    NSArray* URLs() const;
    NSString* filename() const override;
    NSURL* URL() const override;

    // For presenters.
    BOOL isOpenPanel() const noexcept override { return YES; }
    // Whether the path may be selected: it exists, is a file of an allowed type (or a
    // folder when folders may be chosen).
    BOOL canSelectPath(NSString* path) const;
    // Replaces the selection with the selectable ones of paths (relative ones taken
    // in startDirectory(); only the first without multiple selection) and tells the
    // delegate when it changed.
    void setSelection(NSArray* paths);
    // Accepts the selection when it holds a path; the panel then ends with OK.
    BOOL chooseSelection();

protected:
    void dealloc() override;

private:
    NSArray* mFileTypes = nil;   // retained
    NSArray* mSelection = nil;   // retained, paths
    bool mAllowsMultipleSelection = false;
    bool mCanChooseFiles = true;
    bool mCanChooseDirectories = false;
};
