// The base of a view component ('auvw'): the view a host embeds in one of its windows
// to edit an audio unit.
//
// The host opens the component (its entry: AUCarbonViewEntry<T>), then creates the view
// with AudioUnitCarbonViewCreate: the base remembers the unit and the window, makes the
// view's pane (a user pane at the host's location and size inside the host's control),
// asks for the pane's scroll and click events and calls CreateUI. The host closes the
// component before it closes the unit.
//
// Default event handling on the pane: scroll information answers the pane's size with
// the last scroll origin, scroll-to records the origin, and a click clears the window's
// keyboard focus (and goes on to the next handler). Everything else is not handled.
//
// A parameter listener on the run loop of the thread that opened the component (the
// host's main thread), with the notification interval given at construction, is made
// with the component and disposed of with it; ParameterChanged receives what it hears.
// Main thread only.
#pragma once

#include <AUBase/CarbonEventHandler.h>
#include <AUBase/ComponentBase.h>

#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AudioUnitCarbonView.h>

#include <Carbon/Carbon.h>

class AUCarbonViewBase : public ComponentBase, public CarbonEventHandler {
public:
    // inNotificationInterval: seconds between deliveries of one parameter's changes.
    explicit AUCarbonViewBase(AudioUnitCarbonView inInstance, Float32 inNotificationInterval = 0.1f);
    ~AUCarbonViewBase() override;

    // The create-view call. A failed CreateUI's status is answered, and the pane goes
    // again; a view that has its pane refuses a second create
    // (kAudioUnitErr_CannotDoInCurrentContext).
    OSStatus CreateCarbonView(AudioUnit inAudioUnit, WindowRef inWindow, ControlRef inParentControl,
                              const Float32Point& inLocation, const Float32Point& inSize, ControlRef& outParentControl);
    // Builds the view's contents in the pane (offsets: the pane's place in the window).
    virtual OSStatus CreateUI(Float32 inXOffset, Float32 inYOffset);

    void SetEventListener(AudioUnitCarbonViewEventListener inListener, void* inUserData);
    OSStatus HandleEvent(EventHandlerCallRef inHandlerRef, EventRef inEvent) override;

    AudioUnit GetEditAudioUnit() const { return mEditAudioUnit; }
    WindowRef GetCarbonWindow() const { return mCarbonWindow; }
    ControlRef GetCarbonPane() const { return mCarbonPane; }
    AUParameterListenerRef GetParameterListener() const { return mParameterListener; }

protected:
    OSStatus DispatchComponentCall(const ComponentParameters& params) override;
    bool CanDo(SInt16 selector) const override;

    // Tells the host's event listener (when one is set) about the user's handling of a
    // parameter's control.
    void TellListener(const AudioUnitParameter& inParameter, AudioUnitCarbonViewEventID inEvent,
                      const void* inEventParam);
    // A change of a parameter added to the listener (with AUListenerAddParameter and
    // GetParameterListener), on the main run loop.
    virtual void ParameterChanged(void* inObject, const AudioUnitParameter& inParameter, Float32 inValue);

    AudioUnit mEditAudioUnit = nullptr;
    WindowRef mCarbonWindow = nullptr;
    ControlRef mCarbonPane = nullptr; // belongs to the window, which disposes of it
    AUParameterListenerRef mParameterListener = nullptr;
    AudioUnitCarbonViewEventListener mEventListener = nullptr;
    void* mEventListenerUserData = nullptr;
    HIPoint mScrollOrigin{0, 0};

private:
    static void ParameterListenerDispatcher(void* inRefCon, void* inObject, const AudioUnitParameter* inParameter,
                                            AudioUnitParameterValue inValue);
    OSStatus CreateCarbonViewChecked(const ComponentParameters& params);
    OSStatus AnswerScrollInfo(EventRef inEvent);
};
