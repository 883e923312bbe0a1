// A stand-in editor bundle for the host-window view tests, built three times with
// its own class names each (TEST_EDITOR_PREFIX):
//   TEST_EDITOR_KIND 1: the factory answers a view of kTestEditorWidth × kTestEditorHeight
//   points that behaves like an editor: it listens to the unit and polls it from a
//   timer, and stops both only when it is taken out of its superview;
//   TEST_EDITOR_KIND 2: the factory answers nil;
//   TEST_EDITOR_KIND 3: the factory lacks the view call.
// The exported counters let the tests see what is left behind.
#include "TestEditorCounters.h"

#include <AudioUnit/AUCocoaUIView.h>
#include <AudioToolbox/AudioUnitUtilities.h>

#include <AppKit/NSColor.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSView.h>

#include <Foundation/NSBundle.h>
#include <Foundation/NSTimer.h>

#define TEST_EDITOR_PASTE2(a, b) a##b
#define TEST_EDITOR_PASTE(a, b) TEST_EDITOR_PASTE2(a, b)
#define TEST_EDITOR_CLASS(name) TEST_EDITOR_PASTE(TEST_EDITOR_PREFIX, name)

namespace {

TestEditorCounts gCounts;

// Seconds between two polls of the unit, as the editor's meter timer.
constexpr NSTimeInterval kPollSeconds = 0.05;
// The parameter the view listens to and polls ("Velocity Curve" in the instrument).
constexpr AudioUnitParameterID kWatchedParameter = 297;

void Heard(void*, void*, const AudioUnitEvent*, UInt64, AudioUnitParameterValue) { ++gCounts.heardEvents; }

} // namespace

class TEST_EDITOR_CLASS(View) : public NSSubclass<TEST_EDITOR_CLASS(View), NSView> {
public:
    static NSClassTable<TEST_EDITOR_CLASS(View)> classTable()
    {
        return {.methods = {{"poll:", &TEST_EDITOR_CLASS(View)::poll}}};
    }

    TEST_EDITOR_CLASS(View)* initWithUnit(AudioUnit unit)
    {
        if (!NSView::initWithFrame(NSMakeRect(0, 0, kTestEditorWidth, kTestEditorHeight))) return nil;
        ++gCounts.liveViews;
        mUnit = unit;
        if (AUEventListenerCreate(Heard, this, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode, 0.05f, 0.05f,
                                  &mListener) == noErr) {
            AudioUnitEvent event{};
            event.mEventType = kAudioUnitEvent_ParameterValueChange;
            event.mArgument.mParameter = {unit, kWatchedParameter, kAudioUnitScope_Global, 0};
            AUEventListenerAddEventType(mListener, this, &event);
            ++gCounts.liveListeners;
        }
        mTimer = NSRetain(NSTimer::scheduledTimerWithTimeInterval(kPollSeconds, this, sel("poll:"), nil, YES));
        ++gCounts.runningTimers;
        return this;
    }

    void poll(NSTimer*)
    {
        AudioUnitParameterValue value = 0;
        AudioUnitGetParameter(mUnit, kWatchedParameter, kAudioUnitScope_Global, 0, &value);
        ++gCounts.polls;
    }

    void drawRect(NSRect) override
    {
        NSColor::colorWithDeviceRed(0.2, 0.4, 0.6, 1)->setFill();
        NSRectFill(bounds());
        NSColor::colorWithDeviceRed(0.9, 0.8, 0.1, 1)->setFill();
        NSRectFill(NSMakeRect(kTestEditorWidth - 40, kTestEditorHeight - 30, 30, 20));
    }

    // As the editor does: the timer and the listener stop here and nowhere else.
    void removeFromSuperview() override
    {
        stop();
        NSView::removeFromSuperview();
    }

protected:
    void dealloc() override
    {
        --gCounts.liveViews;
        NSView::dealloc();
    }

private:
    void stop()
    {
        if (mTimer) {
            mTimer->invalidate();
            mTimer->release();
            mTimer = nil;
            --gCounts.runningTimers;
        }
        if (mListener) {
            AUListenerDispose(mListener);
            mListener = nullptr;
            --gCounts.liveListeners;
        }
    }

    AudioUnit mUnit = nullptr;
    AUEventListenerRef mListener = nullptr;
    NSTimer* mTimer = nil; // retained; the timer retains the view until it is invalidated
};

class TEST_EDITOR_CLASS(Factory) : public NSSubclass<TEST_EDITOR_CLASS(Factory), NSObject> {
public:
    static NSClassTable<TEST_EDITOR_CLASS(Factory)> classTable()
    {
#if TEST_EDITOR_KIND == 3
        return {.methods = {{kAUCocoaUIBaseInterfaceVersion, &TEST_EDITOR_CLASS(Factory)::interfaceVersion}}};
#else
        return {.methods = {{kAUCocoaUIBaseInterfaceVersion, &TEST_EDITOR_CLASS(Factory)::interfaceVersion},
                            {kAUCocoaUIBaseViewForAudioUnit, &TEST_EDITOR_CLASS(Factory)::uiViewForAudioUnit}}};
#endif
    }

    TEST_EDITOR_CLASS(Factory)* init() override
    {
        if (!NSObject::init()) return nil;
        ++gCounts.liveFactories;
        return this;
    }

    UInt32 interfaceVersion() const { return 0; }

    NSView* uiViewForAudioUnit(AudioUnit unit, NSSize)
    {
        ++gCounts.viewRequests;
#if TEST_EDITOR_KIND == 1
        if (!unit) return nil;
        return NSAutorelease(TEST_EDITOR_CLASS(View)::alloc()->initWithUnit(unit));
#else
        (void)unit;
        return nil;
#endif
    }

protected:
    void dealloc() override
    {
        --gCounts.liveFactories;
        NSObject::dealloc();
    }
};

extern "C" __attribute__((visibility("default"))) void NSBundleRegisterClasses()
{
    NSRegisterClasses<TEST_EDITOR_CLASS(Factory), TEST_EDITOR_CLASS(View)>();
}

extern "C" __attribute__((visibility("default"))) TestEditorCounts TestEditorCurrentCounts() { return gCounts; }
