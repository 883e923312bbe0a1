// A stand-in editor bundle for the tkhost edit tests, in the place of the instrument's
// editor: its factory has the class name the instrument names, and its view behaves as
// the editor does where tkhost meets it. It listens to the unit and polls its meters
// from a timer (showing the level in a meter of its own), stopping both when it leaves
// its window or its superview; it binds one
// control to a parameter (parameterIDForView:); the control, when clicked, sends what
// the editor's controls send, as does a change of the watched parameter, and redraws
// it when its parameter changes or a kit, pad or state is loaded.
//
// Built with TK_STAND_IN_FAULT set, it has one fault for the validate tests to find:
//   1  the meter timer outlives the view (closing stops the listener only)
//   2  the control begins a gesture and never ends it
//   3  the control raises when it is pressed
//   4  the control does not redraw when its parameter changes
//   5  what the host left in the tuning goes back to it unchecked (NaN and all)
#include "StandInEditor.h"

#include <TarvokinelleProperties.h>

#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AUCocoaUIView.h>
#include <AudioUnit/AUViewParameterBinding.h>

#include <AppKit/NSColor.h>
#include <AppKit/NSControl.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSView.h>

#include <Foundation/NSBundle.h>
#include <Foundation/NSException.h>
#include <Foundation/NSTimer.h>

#include <algorithm>
#include <array>
#include <cmath>

#ifndef TK_STAND_IN_FAULT
#define TK_STAND_IN_FAULT 0
#endif

namespace {

using namespace TarvokinelleProperty;

constexpr NSTimeInterval kMeterSeconds = 0.05;
constexpr int kFault = TK_STAND_IN_FAULT;
constexpr AudioUnitParameterValue kTuningMost = 12; // semitones either way

NSRect Rect(const double (&r)[4]) { return NSMakeRect(r[0], r[1], r[2], r[3]); }

// Sends a change of the tuning as the editor's controllers do: begin, set, end, with
// the editor's listener as the sender; then a property the editor sets.
void SendTuningUp(AudioUnit unit, AUEventListenerRef sender)
{
    AudioUnitParameter parameter{unit, kStandInBoundParameter, kAudioUnitScope_Global, 0};
    AudioUnitParameterValue tuning = 0;
    AudioUnitGetParameter(unit, kStandInBoundParameter, kAudioUnitScope_Global, 0, &tuning);
    // What the host left there may be anything: the editor sends only values in range.
    if (kFault == 5) {
        AUParameterSet(sender, nullptr, &parameter, tuning, 0);
        return;
    }
    if (!std::isfinite(tuning)) tuning = 0;
    AudioUnitEvent gesture{};
    gesture.mArgument.mParameter = parameter;
    gesture.mEventType = kAudioUnitEvent_BeginParameterChangeGesture;
    AUEventListenerNotify(sender, nullptr, &gesture);
    AUParameterSet(sender, nullptr, &parameter, std::clamp(tuning + 1.0f, -kTuningMost, kTuningMost), 0);
    gesture.mEventType = kAudioUnitEvent_EndParameterChangeGesture;
    if (kFault != 2) AUEventListenerNotify(sender, nullptr, &gesture);
    CFStringRef name = CFStringCreateWithCString(nullptr, kStandInKitName, kCFStringEncodingUTF8);
    AudioUnitSetProperty(unit, kProperty_KitName, kAudioUnitScope_Global, 0, &name, sizeof name);
    CFRelease(name);
}

} // namespace

class StandInTuningControl : public NSSubclass<StandInTuningControl, NSControl> {
public:
    void mouseDown(NSEvent*) override
    {
        if (kFault == 3) NSException::raise(NSInternalInconsistencyException, "the stand-in control is broken");
        if (mUnit) SendTuningUp(mUnit, mSender);
    }
    // The tuning as a bar lit from the left edge: -12 none, +12 all of it.
    void drawRect(NSRect) override
    {
        NSColor::colorWithDeviceRed(0.3, 0.3, 0.1, 1)->setFill();
        NSRectFill(bounds());
        NSRect lit = bounds();
        const double tuning = std::isfinite(mTuning) ? mTuning : 0.0;
        lit.size.width *= std::clamp((tuning + kTuningMost) / (2 * kTuningMost), 0.0, 1.0);
        NSColor::colorWithDeviceRed(0.9, 0.8, 0.1, 1)->setFill();
        NSRectFill(lit);
    }
    AudioUnit mUnit = nullptr;
    AUEventListenerRef mSender = nullptr;
    AudioUnitParameterValue mTuning = 0; // as last heard
};

class StandInPanel : public NSSubclass<StandInPanel, NSView> {
public:
    void drawRect(NSRect) override
    {
        NSColor::colorWithDeviceRed(0.1, 0.1, 0.15, 1)->setFill();
        NSRectFill(bounds());
    }
};

class StandInEditorView : public NSSubclass<StandInEditorView, NSView> {
public:
    static NSClassTable<StandInEditorView> classTable()
    {
        return {.methods = {{"poll:", &StandInEditorView::poll},
                            {kAUViewParameterIDForView, &StandInEditorView::parameterIDForView}}};
    }

    StandInEditorView* initWithUnit(AudioUnit unit)
    {
        if (!NSView::initWithFrame(NSMakeRect(0, 0, kStandInWidth, kStandInHeight))) return nil;
        mUnit = unit;
        NSView* panel = StandInPanel::alloc()->initWithFrame(Rect(kStandInPanel));
        mControl = static_cast<StandInTuningControl*>(StandInTuningControl::alloc()->initWithFrame(Rect(kStandInControl)));
        panel->addSubview(mControl);
        mControl->release();
        addSubview(panel);
        panel->release();
        NSView* hidden = StandInPanel::alloc()->initWithFrame(Rect(kStandInHiddenPanel));
        hidden->setHidden(YES);
        addSubview(hidden);
        hidden->release();
        start();
        return this;
    }

    SInt64 parameterIDForView(NSView* view) { return view == mControl ? SInt64{kStandInBoundParameter} : -1; }

    void poll(NSTimer*)
    {
        std::array<Float32, 8> meters{};
        UInt32 size = sizeof meters;
        if (AudioUnitGetProperty(mUnit, kProperty_PeakMeters, kAudioUnitScope_Global, 0, meters.data(), &size) != noErr)
            return;
        const Float32 level = std::clamp(std::max(meters[0], meters[1]), 0.0f, 1.0f);
        if (level == mLevel) return;
        mLevel = level;
        setNeedsDisplayInRect(Rect(kStandInMeter));
    }

    void drawRect(NSRect) override
    {
        // The velocity curve shows in the red: -2 none, 6 full.
        const double red = std::clamp((mCurve + 2.0) / 8.0, 0.0, 1.0);
        NSColor::colorWithDeviceRed(red, 0.3, 0.5, 1)->setFill();
        NSRectFill(bounds());
        NSRect meter = Rect(kStandInMeter);
        NSColor::colorWithDeviceRed(0.1, 0.1, 0.15, 1)->setFill();
        NSRectFill(meter);
        meter.size.width *= mLevel;
        NSColor::colorWithDeviceRed(0.2, kStandInMeterLitGreen / 255.0, 0.3, 1)->setFill();
        NSRectFill(meter);
    }

    // As the editor does: the timer and the listener stop when the view leaves its
    // window, and when it is taken out of its superview.
    void viewWillMoveToWindow(NSWindow* window) override
    {
        if (!window) stop();
        NSView::viewWillMoveToWindow(window);
    }
    void removeFromSuperview() override
    {
        stop();
        NSView::removeFromSuperview();
    }

protected:
    void dealloc() override
    {
        stop();
        NSView::dealloc();
    }

private:
    static void Heard(void* self, void*, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value)
    {
        auto* view = static_cast<StandInEditorView*>(self);
        if (event->mEventType == kAudioUnitEvent_PropertyChange) {
            // A kit, a pad or a state came in: the control shows what the unit holds now.
            AudioUnitGetParameter(view->mUnit, kStandInBoundParameter, kAudioUnitScope_Global, 0,
                                  &view->mControl->mTuning);
            view->mControl->setNeedsDisplay(YES);
            return;
        }
        if (event->mEventType != kAudioUnitEvent_ParameterValueChange) return;
        if (event->mArgument.mParameter.mParameterID == kStandInBoundParameter) {
            if (kFault == 4) return;
            view->mControl->mTuning = value;
            view->mControl->setNeedsDisplay(YES);
            return;
        }
        view->mCurve = value;
        view->setNeedsDisplay(YES);
        SendTuningUp(view->mUnit, view->mListener);
    }

    void start()
    {
        if (AUEventListenerCreate(Heard, this, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode, 0.05f, 0.05f,
                                  &mListener) == noErr) {
            AudioUnitEvent event{};
            event.mEventType = kAudioUnitEvent_ParameterValueChange;
            event.mArgument.mParameter = {mUnit, kStandInWatchedParameter, kAudioUnitScope_Global, 0};
            AUEventListenerAddEventType(mListener, this, &event);
            event.mArgument.mParameter.mParameterID = kStandInBoundParameter;
            AUEventListenerAddEventType(mListener, this, &event);
            for (const AudioUnitPropertyID property : {kProperty_KitLoaded, kProperty_PadLoaded}) {
                AudioUnitEvent loaded{};
                loaded.mEventType = kAudioUnitEvent_PropertyChange;
                loaded.mArgument.mProperty = {mUnit, property, kAudioUnitScope_Global, 0};
                AUEventListenerAddEventType(mListener, this, &loaded);
            }
        }
        AudioUnitGetParameter(mUnit, kStandInWatchedParameter, kAudioUnitScope_Global, 0, &mCurve);
        AudioUnitGetParameter(mUnit, kStandInBoundParameter, kAudioUnitScope_Global, 0, &mControl->mTuning);
        mControl->mUnit = mUnit;
        mControl->mSender = mListener;
        mTimer = NSRetain(NSTimer::scheduledTimerWithTimeInterval(kMeterSeconds, this, sel("poll:"), nil, YES));
    }

    void stop()
    {
        if (mTimer && kFault != 1) {
            mTimer->invalidate();
            mTimer->release();
            mTimer = nil;
        }
        if (mListener) {
            AUListenerDispose(mListener);
            mListener = nullptr;
        }
        if (mControl) mControl->mUnit = nullptr;
    }

    AudioUnit mUnit = nullptr;
    AUEventListenerRef mListener = nullptr;
    NSTimer* mTimer = nil; // retained; it retains the view until invalidated
    StandInTuningControl* mControl = nil;
    AudioUnitParameterValue mCurve = 0;
    Float32 mLevel = 0;
};

class Tarvokinelle_ViewFactory : public NSSubclass<Tarvokinelle_ViewFactory, NSObject> {
public:
    static NSClassTable<Tarvokinelle_ViewFactory> classTable()
    {
        return {.methods = {{kAUCocoaUIBaseInterfaceVersion, &Tarvokinelle_ViewFactory::interfaceVersion},
                            {kAUCocoaUIBaseViewForAudioUnit, &Tarvokinelle_ViewFactory::uiViewForAudioUnit}}};
    }
    UInt32 interfaceVersion() const { return 0; }
    NSView* uiViewForAudioUnit(AudioUnit unit, NSSize)
    {
        return unit ? NSAutorelease(StandInEditorView::alloc()->initWithUnit(unit)) : nil;
    }
};

extern "C" __attribute__((visibility("default"))) void NSBundleRegisterClasses()
{
    NSRegisterClasses<Tarvokinelle_ViewFactory, StandInEditorView, StandInPanel, StandInTuningControl>();
}
