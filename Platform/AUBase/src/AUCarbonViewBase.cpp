/*
 * Hosts a plug-in's custom view in a Carbon window and passes events between the two. A component
 * call reaches DispatchComponentCall, is unpacked and checked, and for a create request ends in
 * CreateCarbonView, which builds a user pane, embeds it in the host's control and calls CreateUI
 * to fill it. From then on HandleEvent serves the pane's scroll and click events, using the pane,
 * window and scroll origin kept as members. Parameter changes travel separately, from the listener
 * made in the constructor to ParameterChanged.
 */
#include <AUBase/AUCarbonViewBase.h>

#include <Foundation/NSException.h>

#include <algorithm>
#include <cmath>

namespace {

// One scroll step of the pane, in points.
constexpr CGFloat kScrollLineSize = 10;

// A coordinate in the toolbox's 16-bit range; false for NaN.
bool ToCoordinate(Float32 value, SInt16* out)
{
    // NaN has to go first, since clamp would pass it through and lround has no defined result for
    // it. Other values saturate: 40000 becomes 32767, and 10.5 rounds to 11.
    if (std::isnan(value)) return false;
    *out = static_cast<SInt16>(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
    return true;
}

} // namespace

AUCarbonViewBase::AUCarbonViewBase(AudioUnitCarbonView inInstance, Float32 inNotificationInterval)
    : ComponentBase(inInstance)
{
    // The listener is tied to the run loop of the constructing thread, so that thread must run its
    // loop in the default mode for parameter changes to arrive.
    const OSStatus status = AUListenerCreate(ParameterListenerDispatcher, this, CFRunLoopGetCurrent(),
                                             kCFRunLoopDefaultMode, inNotificationInterval, &mParameterListener);
    // Throwing is the constructor's only way to report the failure. The destructor does not run
    // then, and there is no listener to dispose of.
    if (status != noErr) throw status;
}

AUCarbonViewBase::~AUCarbonViewBase()
{
    if (mParameterListener) AUListenerDispose(mParameterListener);
}

OSStatus AUCarbonViewBase::CreateCarbonView(AudioUnit inAudioUnit, WindowRef inWindow, ControlRef inParentControl,
                                            const Float32Point& inLocation, const Float32Point& inSize,
                                            ControlRef& outParentControl)
{
    // Cleared before any check, so the caller sees null on every error return.
    outParentControl = nullptr;
    if (!inAudioUnit || !inWindow || !inParentControl) return kAudio_ParamError;
    // One instance holds one pane. A second create call is refused while the first pane is
    // recorded.
    if (mCarbonPane) return kAudioUnitErr_CannotDoInCurrentContext;
    if (!IsValidWindowPtr(inWindow)) return errInvalidWindowRef;
    if (GetControlOwner(inParentControl) != inWindow) return errInvalidControl;
    SInt16 left = 0, top = 0, width = 0, height = 0;
    // The sign test comes after rounding, so a width of -0.4 counts as 0 and is accepted, while -1
    // is rejected.
    if (!ToCoordinate(inLocation.x, &left) || !ToCoordinate(inLocation.y, &top) || !ToCoordinate(inSize.x, &width) ||
        !ToCoordinate(inSize.y, &height) || width < 0 || height < 0)
        return kAudio_ParamError;
    // The sums are computed as int and capped before narrowing: top 32000 with height 1000 gives
    // 33000, stored as 32767 rather than wrapping to a negative edge.
    const Rect bounds{top, left, static_cast<SInt16>(std::min(top + height, 32767)),
                      static_cast<SInt16>(std::min(left + width, 32767))};

    ControlRef pane = nullptr;
    OSStatus status = CreateUserPaneControl(inWindow, &bounds, kControlSupportsEmbedding, &pane);
    if (status != noErr) return status;
    // Until embedding succeeds no member has been set, so disposing of the pane is all the undo
    // needed.
    status = EmbedControl(pane, inParentControl);
    if (status != noErr) {
        DisposeControl(pane);
        return status;
    }
    // These must be set before events are requested and CreateUI runs, because the event handlers
    // read the pane and window from the members.
    mEditAudioUnit = inAudioUnit;
    mCarbonWindow = inWindow;
    mCarbonPane = pane;
    const EventTypeSpec paneEvents[] = {{kEventClassScrollable, kEventScrollableGetInfo},
                                        {kEventClassScrollable, kEventScrollableScrollTo},
                                        {kEventClassControl, kEventControlClick}};
    WantEventTypes(GetControlEventTarget(pane), 3, paneEvents);

    // CreateUI receives the location as the unrounded floats the host passed, not the clamped
    // coordinates used for the pane.
    status = CreateUI(inLocation.x, inLocation.y);
    // Undo everything, so that a later create call gets past the check for an existing pane.
    // Controls already embedded in the pane are disposed of with it.
    if (status != noErr) {
        DisposeControl(pane);
        mCarbonPane = nullptr;
        mCarbonWindow = nullptr;
        mEditAudioUnit = nullptr;
        return status;
    }
    outParentControl = pane;
    return noErr;
}

// Default for views without controls of their own; a subclass overrides it to fill the pane, and
// an error returned there cancels the creation.
OSStatus AUCarbonViewBase::CreateUI(Float32, Float32) { return noErr; }

// A null listener turns notifications off, as TellListener tests for it. The user data is handed
// back untouched with each event.
void AUCarbonViewBase::SetEventListener(AudioUnitCarbonViewEventListener inListener, void* inUserData)
{
    mEventListener = inListener;
    mEventListenerUserData = inUserData;
}

void AUCarbonViewBase::TellListener(const AudioUnitParameter& inParameter, AudioUnitCarbonViewEventID inEvent,
                                    const void* inEventParam)
{
    if (mEventListener)
        mEventListener(mEventListenerUserData, GetComponentInstance(), &inParameter, inEvent, inEventParam);
}

void AUCarbonViewBase::ParameterChanged(void*, const AudioUnitParameter&, Float32) {}

void AUCarbonViewBase::ParameterListenerDispatcher(void* inRefCon, void* inObject,
                                                   const AudioUnitParameter* inParameter,
                                                   AudioUnitParameterValue inValue)
{
    if (!inParameter) return;
    // The refCon is the pointer given to AUListenerCreate in the constructor, which had this same
    // type, so the cast restores it exactly.
    auto* view = static_cast<AUCarbonViewBase*>(inRefCon);
    NSCatchAndLog("view component parameter listener",
                  [&] { view->ParameterChanged(inObject, *inParameter, inValue); });
}

OSStatus AUCarbonViewBase::HandleEvent(EventHandlerCallRef, EventRef inEvent)
{
    const UInt32 eventClass = GetEventClass(inEvent);
    const UInt32 eventKind = GetEventKind(inEvent);
    if (eventClass == kEventClassScrollable && eventKind == kEventScrollableGetInfo) return AnswerScrollInfo(inEvent);
    if (eventClass == kEventClassScrollable && eventKind == kEventScrollableScrollTo) {
        HIPoint origin{};
        // The stored origin changes only once the parameter has been read, so a malformed event
        // leaves the old position in place.
        if (GetEventParameter(inEvent, kEventParamOrigin, typeHIPoint, nullptr, sizeof origin, nullptr, &origin) != noErr)
            return eventNotHandledErr;
        mScrollOrigin = origin;
        return noErr;
    }
    if (eventClass == kEventClassControl && eventKind == kEventControlClick) {
        // A click on the pane takes the keyboard focus away from whichever control had it.
        // Reporting the event as not handled lets normal click processing go on.
        ClearKeyboardFocus(mCarbonWindow);
        return eventNotHandledErr;
    }
    return eventNotHandledErr;
}

OSStatus AUCarbonViewBase::AnswerScrollInfo(EventRef inEvent)
{
    Rect bounds{};
    GetControlBounds(mCarbonPane, &bounds);
    // Image and view are both given this size, so a pane 400 by 300 reports content of exactly 400
    // by 300.
    const HISize size{static_cast<CGFloat>(bounds.right - bounds.left), static_cast<CGFloat>(bounds.bottom - bounds.top)};
    const HISize line{kScrollLineSize, kScrollLineSize};
    SetEventParameter(inEvent, kEventParamImageSize, typeHISize, sizeof size, &size);
    SetEventParameter(inEvent, kEventParamViewSize, typeHISize, sizeof size, &size);
    SetEventParameter(inEvent, kEventParamLineSize, typeHISize, sizeof line, &line);
    SetEventParameter(inEvent, kEventParamOrigin, typeHIPoint, sizeof mScrollOrigin, &mScrollOrigin);
    return noErr;
}

OSStatus AUCarbonViewBase::CreateCarbonViewChecked(const ComponentParameters& params)
{
    // The count has to be checked before indexing, as the last argument read is params[5].
    if (!HasWords(params, 6)) return kAudio_ParamError;
    const auto unit = ComponentParamTo<AudioUnit>(params.params[0]);
    const auto window = ComponentParamTo<WindowRef>(params.params[1]);
    const auto parent = ComponentParamTo<ControlRef>(params.params[2]);
    const auto* location = ComponentParamTo<const Float32Point*>(params.params[3]);
    const auto* size = ComponentParamTo<const Float32Point*>(params.params[4]);
    auto* outControl = ComponentParamTo<ControlRef*>(params.params[5]);
    // Only the pointers dereferenced here are tested; CreateCarbonView checks the unit, window and
    // parent itself.
    if (!location || !size || !outControl) return kAudio_ParamError;
    return CreateCarbonView(unit, window, parent, *location, *size, *outControl);
}

OSStatus AUCarbonViewBase::DispatchComponentCall(const ComponentParameters& params)
{
    switch (params.what) {
    case kAudioUnitCarbonViewCreateSelect:
        return CreateCarbonViewChecked(params);
    case kAudioUnitCarbonViewSetEventListenerSelect:
        if (!HasWords(params, 2)) return kAudio_ParamError;
        SetEventListener(ComponentParamTo<AudioUnitCarbonViewEventListener>(params.params[0]),
                         ComponentParamTo<void*>(params.params[1]));
        return noErr;
    default:
        return ComponentBase::DispatchComponentCall(params);
    }
}

bool AUCarbonViewBase::CanDo(SInt16 selector) const
{
    // Keep this list in step with the cases of DispatchComponentCall.
    return selector == kAudioUnitCarbonViewCreateSelect || selector == kAudioUnitCarbonViewSetEventListenerSelect ||
           ComponentBase::CanDo(selector);
}
