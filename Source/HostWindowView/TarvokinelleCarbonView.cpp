#include "TarvokinelleCarbonView.h"

#include "CarbonControllerCalls.h"

#include <Foundation/NSException.h>

namespace {

// Seconds between deliveries of one parameter's changes to the view.
constexpr Float32 kNotificationIntervalSeconds = 0.1f;

} // namespace

TarvokinelleCarbonView::TarvokinelleCarbonView(AudioUnitCarbonView inInstance)
    : AUCarbonViewBase(inInstance, kNotificationIntervalSeconds)
{
}

TarvokinelleCarbonView::~TarvokinelleCarbonView()
{
    if (!mCarbonController) return;
    TaVo_CarbonController* controller = mCarbonController;
    mCarbonController = nullptr;
    // No closed event came, so the window is still there.
    SetWindowAlpha(mCarbonWindow, 1);
    ReleaseCarbonController(controller);
}

OSStatus TarvokinelleCarbonView::CreateUI(Float32, Float32)
{
    const EventTypeSpec windowEvents[] = {{kEventClassWindow, kEventWindowShown},
                                          {kEventClassWindow, kEventWindowHidden},
                                          {kEventClassWindow, kEventWindowClosed}};
    WantEventTypes(GetWindowEventTarget(mCarbonWindow), 3, windowEvents);
    NSCatchAndLog("CreateCarbonController", [&] {
        mCarbonController = CreateCarbonController(DummyWindowCallBack, mEditAudioUnit, mCarbonWindow);
    });
    if (!mCarbonController || !mCarbonController->editorView()) {
        // Nothing to show: the host's window stays as it is, so the user can close it.
        ReleaseCarbonController(mCarbonController);
        mCarbonController = nullptr;
        return kAudioUnitErr_FailedInitialization;
    }
    SetWindowAlpha(mCarbonWindow, 0);
    // A window that is already showing sends no shown event.
    if (IsWindowVisible(mCarbonWindow)) ShowCocoaWindow(mCarbonController);
    return noErr;
}

OSStatus TarvokinelleCarbonView::HandleEvent(EventHandlerCallRef inHandlerRef, EventRef inEvent)
{
    if (GetEventClass(inEvent) == kEventClassWindow) {
        switch (GetEventKind(inEvent)) {
        case kEventWindowShown:
            ShowCocoaWindow(mCarbonController);
            return eventNotHandledErr;
        case kEventWindowHidden:
            HideCocoaWindow(mCarbonController);
            return eventNotHandledErr;
        case kEventWindowClosed: {
            TaVo_CarbonController* controller = mCarbonController;
            mCarbonController = nullptr;
            ReleaseCarbonController(controller);
            return eventNotHandledErr;
        }
        default:
            break;
        }
    }
    return AUCarbonViewBase::HandleEvent(inHandlerRef, inEvent);
}
