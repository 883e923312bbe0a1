// A view of the main interface file that swaps the editor page and the setup page in
// a box (openSetup:, closeSetup:) and gives the meter panel its look. The main view
// switches the same pages itself (openEditorView:, openSetupView:); nothing else reads
// which page this one showed last. Its outlets are not retained: the pages are the
// file's top-level objects. Main thread only.
#pragma once

#include <AppKit/NSView.h>

class NSBox;
class TaVo_EditorView;
class TaVo_FillRect;
class TaVo_GUIStyle;
class TaVo_SetupView;

class TaVo_ViewController : public NSSubclass<TaVo_ViewController, NSView> {
public:
    static NSClassTable<TaVo_ViewController> classTable();

    // The shared style; the box shows the editor page; the meter panel is filled with
    // the style's control colour, without a frame, with rounded corners.
    void awakeFromNib() override;
    void openSetup(id sender);
    void closeSetup(id sender);

    // 0 while the editor page is shown, 1 the setup page.
    NSInteger viewMode() const noexcept { return curViewMode; }

private:
    void show(NSView* page, NSInteger mode);

    TaVo_GUIStyle* style = nil; // shared, not retained
    NSBox* mBox = nil;
    TaVo_SetupView* mSetupView = nil;
    TaVo_EditorView* mEditorView = nil;
    TaVo_FillRect* mMeterRect = nil;
    NSInteger curViewMode = 0;
};
