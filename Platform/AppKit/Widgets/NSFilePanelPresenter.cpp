/*
 * Chooses the presenter for file panels: one set by setCurrent comes first, then the dialogs on
 * X11, else nullptr.
 */
#include <AppKit/NSFilePanelPresenter.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSDialogPresenters.h>

namespace {
NSFilePanelPresenter* gPresenter = nullptr; // main thread only
}

NSFilePanelPresenter* NSFilePanelPresenter::current() noexcept
{
    if (gPresenter) return gPresenter;
    if (NSApplication::windowBackend() == NSWindowBackendKind::X11) return &NSFilePanelDialogPresenter::shared();
    return nullptr;
}

// Answers the previous presenter so the caller can restore it; nullptr brings back the default.
NSFilePanelPresenter* NSFilePanelPresenter::setCurrent(NSFilePanelPresenter* presenter) noexcept
{
    NSFilePanelPresenter* previous = gPresenter;
    gPresenter = presenter;
    return previous;
}
