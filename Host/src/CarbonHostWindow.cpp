/*
 * Puts up a Carbon document window for a view to live in and follows its lifetime. The window can
 * go away on its own, for instance through its close box, so a handler for the "closed" event sets
 * mWindow to null. The other methods test mWindow first and do nothing, or return null or an
 * error, once the window is gone.
 */
#include <Host/CarbonHostWindow.h>

namespace Host {

std::unique_ptr<CarbonHostWindow> CarbonHostWindow::Create(SInt16 left, SInt16 top, SInt16 width, SInt16 height,
                                                           OSStatus* status) {
    std::unique_ptr<CarbonHostWindow> host(new CarbonHostWindow());
    // A Rect runs top, left, bottom, right: left 100, top 50, width 640 and height 480 give {50,
    // 100, 530, 740}.
    const Rect bounds{top, left, static_cast<SInt16>(top + height), static_cast<SInt16>(left + width)};
    OSStatus made = CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute | kWindowStandardHandlerAttribute,
                                    &bounds, &host->mWindow);
    if (made == noErr) {
        // The oldest handler of the window, so that it hears "closed" after every other.
        const EventTypeSpec closed{kEventClassWindow, kEventWindowClosed};
        made = InstallEventHandler(GetWindowEventTarget(host->mWindow), NewEventHandlerUPP(WindowClosed), 1, &closed,
                                   host.get(), &host->mClosedHandler);
        if (made != noErr) DisposeWindow(host->mWindow);
    }
    if (status) *status = made;
    return made == noErr ? std::move(host) : nullptr;
}

CarbonHostWindow::~CarbonHostWindow() {
    if (mWindow) DisposeWindow(mWindow);
    if (mClosedHandler) RemoveEventHandler(mClosedHandler);
}

// userData is the object given when the handler was installed. Answering "not handled" lets the
// event travel on to other handlers.
OSStatus CarbonHostWindow::WindowClosed(EventHandlerCallRef, EventRef, void* userData) {
    static_cast<CarbonHostWindow*>(userData)->mWindow = nullptr;
    return eventNotHandledErr;
}

// Null when the window is gone or has no root control.
ControlRef CarbonHostWindow::RootControl() const {
    ControlRef root = nullptr;
    if (mWindow) GetRootControl(mWindow, &root);
    return root;
}

void CarbonHostWindow::Show() {
    if (mWindow) ShowWindow(mWindow);
}

void CarbonHostWindow::Hide() {
    if (mWindow) HideWindow(mWindow);
}

// Asks for closing by event, the way the close box does, instead of disposing of the window
// directly, so handlers get their say. When the window does close, mWindow is already null on
// return.
OSStatus CarbonHostWindow::RequestClose() {
    if (!mWindow) return errInvalidWindowRef;
    EventRef event = nullptr;
    OSStatus status = CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, GetCurrentEventTime(),
                                  kEventAttributeNone, &event);
    if (status != noErr) return status;
    SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof mWindow, &mWindow);
    status = SendEventToEventTarget(event, GetWindowEventTarget(mWindow));
    // Sending does not use up the reference CreateEvent gave.
    ReleaseEvent(event);
    return status;
}

} // namespace Host
