// What shows an open or save panel to the user and reports the answer. The panel
// classes keep the rules (start folder, types, leaf names, selection callbacks,
// replacing an existing file); a presenter only carries the user's choices:
// tests install a scripted presenter, a window-system backend a dialog of its own.
// Main thread only.
#pragma once

#include <Foundation/NSObject.h>

class NSSavePanel;

class NSFilePanelPresenter {
public:
    virtual ~NSFilePanelPresenter() = default;

    // Shows the panel until the user chooses or cancels; answers
    // NSFileHandlingPanelOKButton only after the panel accepted a choice
    // (NSSavePanel::chooseName, NSOpenPanel::chooseSelection).
    virtual NSInteger runPanel(NSSavePanel* panel) = 0;

    // The presenter the panels use: the installed one, else the toolkit's dialog
    // when windows are X11 windows (NSDialogPresenters.h); headless without one,
    // every panel is cancelled at once (and logged).
    static NSFilePanelPresenter* current() noexcept;
    // Not owned; nullptr removes it. Answers the previous one.
    static NSFilePanelPresenter* setCurrent(NSFilePanelPresenter* presenter) noexcept;
};
