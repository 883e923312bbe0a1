#include <AppKit/NSFilePanelPresenter.h>

namespace {
NSFilePanelPresenter* gPresenter = nullptr; // main thread only
}

NSFilePanelPresenter* NSFilePanelPresenter::current() noexcept { return gPresenter; }

NSFilePanelPresenter* NSFilePanelPresenter::setCurrent(NSFilePanelPresenter* presenter) noexcept
{
    NSFilePanelPresenter* previous = gPresenter;
    gPresenter = presenter;
    return previous;
}
