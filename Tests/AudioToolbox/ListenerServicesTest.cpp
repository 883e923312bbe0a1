// Parameter listener and event services against a fake unit: synchronous and run-loop
// delivery, the sender rule, coalescing, property-change forwarding, disposal and
// bad calls.
#include "FakeUnit.h"

#include <AudioToolbox/AudioToolbox.h>
#include <AudioToolbox/AudioToolboxPlatform.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One callback as it was heard. Parameter and event callbacks are both stored in this form, so the
// tests can check them alike; the event is held by value and outlives the callback's pointer.
struct Received {
    void* object;
    AudioUnitEvent event;
    AudioUnitParameterValue value;
    std::thread::id thread;
};

// Collects what a listener hears; usable from any thread.
class Recorder {
public:
    void Add(const Received& received) {
        std::lock_guard<std::mutex> lock(mMutex);
        mReceived.push_back(received);
    }
    // Returns what was heard so far and empties the list in one locked step, so nothing is lost
    // between reading and clearing. The next Count starts again from zero.
    std::vector<Received> Take() {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(mReceived, {});
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReceived.size();
    }

    // Wraps the bare parameter in a value-change event, the only kind a parameter listener hears.
    // The refCon given at creation must be a Recorder.
    static void ParameterProc(void* refCon, void* object, const AudioUnitParameter* parameter,
                              AudioUnitParameterValue value) {
        AudioUnitEvent event{};
        event.mEventType = kAudioUnitEvent_ParameterValueChange;
        event.mArgument.mParameter = *parameter;
        static_cast<Recorder*>(refCon)->Add(Received{object, event, value, std::this_thread::get_id()});
    }
    static void EventProc(void* refCon, void* object, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value) {
        static_cast<Recorder*>(refCon)->Add(Received{object, *event, value, std::this_thread::get_id()});
    }

private:
    std::mutex mMutex;
    std::vector<Received> mReceived;
};

AudioUnitParameter Parameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope = kAudioUnitScope_Global,
                             AudioUnitElement element = 0) {
    return AudioUnitParameter{unit, id, scope, element};
}

// Fills the parameter side of the argument, so the type must be a value change or a gesture;
// property changes are built by PropertyEvent.
AudioUnitEvent ParameterEvent(AudioUnitEventType type, const AudioUnitParameter& parameter) {
    AudioUnitEvent event{};
    event.mEventType = type;
    event.mArgument.mParameter = parameter;
    return event;
}

AudioUnitEvent PropertyEvent(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope = kAudioUnitScope_Global,
                             AudioUnitElement element = 0) {
    AudioUnitEvent event{};
    event.mEventType = kAudioUnitEvent_PropertyChange;
    event.mArgument.mProperty = AudioUnitProperty{unit, id, scope, element};
    return event;
}

// A notification interval no test run reaches: what waits for it is still waiting when
// the test looks, however slow the machine.
constexpr Float32 kNeverReachedIntervalSeconds = 3600.0f;
// How long a test waits for an event that is due before it counts as lost.
constexpr double kPatienceSeconds = 60.0;

// Runs the current thread's run loop in the default mode for about this long, at least
// once.
void RunLoopFor(double seconds) {
    // The body comes before the time check, so even zero seconds gives the loop one turn.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        // A mode without sources or timers returns at once as finished. The short sleep keeps the
        // wait from spinning at full speed in that case.
        if (CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.005, false) == kCFRunLoopRunFinished)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

// Runs the run loop until the predicate holds or the time-out passes.
template <typename Predicate> bool RunLoopUntil(Predicate predicate, double timeoutSeconds = kPatienceSeconds) {
    // The predicate is tested before the deadline and between slices of at most about 5 ms. A
    // condition that already holds therefore returns true without running the loop, and one met in
    // the last slice still counts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.005, false) == kCFRunLoopRunFinished)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ListenerServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mUnit = FakeUnit::Open();
        ASSERT_NE(mUnit, nullptr);
    }
    // Listeners go before the unit, because disposing of one may still have to remove a property
    // listener from that unit. A listener the test disposed of itself must have been taken off the
    // list with Forget, or it would be disposed of twice.
    void TearDown() override {
        for (AUParameterListenerRef listener : mListeners) AUListenerDispose(listener);
        CloseComponent(mUnit);
    }
    // With no run loop the listener is called directly, on the thread that makes the change,
    // before the announcing call returns. EXPECT is used because an ASSERT cannot leave a function
    // that returns a value.
    AUParameterListenerRef SyncParameterListener(Recorder& recorder) {
        AUParameterListenerRef listener = nullptr;
        EXPECT_EQ(AUListenerCreate(&Recorder::ParameterProc, &recorder, nullptr, nullptr, 0.0f, &listener), noErr);
        mListeners.push_back(listener);
        return listener;
    }
    // A null run loop makes the listener synchronous, as above; otherwise events wait for that
    // loop in the default mode. Both kinds of listener share one list and one dispose call.
    AUEventListenerRef EventListener(Recorder& recorder, CFRunLoopRef runLoop, Float32 interval, Float32 granularity) {
        AUEventListenerRef listener = nullptr;
        EXPECT_EQ(AUEventListenerCreate(&Recorder::EventProc, &recorder, runLoop, kCFRunLoopDefaultMode, interval,
                                        granularity, &listener),
                  noErr);
        mListeners.push_back(listener);
        return listener;
    }
    // Only drops the fixture's record of the listener. The disposal itself is the test's job and
    // belongs right before this call.
    void Forget(AUParameterListenerRef listener) { std::erase(mListeners, listener); }

    AudioUnit mUnit = nullptr;
    std::vector<AUParameterListenerRef> mListeners;
};

// Sets go through AUParameterSet, which stores the value in the unit and then tells the listeners.
// The test checks which value they are told and on which thread.
TEST_F(ListenerServicesTest, SynchronousListenerHearsTheValueReadBackFromTheUnitOnTheSettingThread) {
    Recorder recorder;
    AUParameterListenerRef listener = SyncParameterListener(recorder);
    int object = 0;
    const AudioUnitParameter parameter = Parameter(mUnit, 3);
    ASSERT_EQ(AUListenerAddParameter(listener, &object, &parameter), noErr);

    // The unit keeps values within 0 to 100: the listener hears what the unit holds.
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 150.0f, 0), noErr);
    // 150 was clamped to 100 by the unit, so hearing 100 proves the value was read back and not
    // passed along from the caller.
    auto received = recorder.Take();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value, FakeUnit::kMaxValue);
    EXPECT_EQ(received[0].object, &object);
    EXPECT_EQ(received[0].event.mArgument.mParameter.mParameterID, 3u);
    EXPECT_EQ(received[0].thread, std::this_thread::get_id());

    std::thread::id setter;
    std::thread other([&] {
        setter = std::this_thread::get_id();
        AUParameterSet(nullptr, nullptr, &parameter, 42.5f, 0);
    });
    // The callback runs inside the set, so once the thread has ended the record is complete. The
    // join also makes the setter's identifier readable here without a lock.
    other.join();
    received = recorder.Take();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value, 42.5f);
    EXPECT_EQ(received[0].thread, setter);
}

// Crosses the two notification calls with the two kinds of listener: each call must reach both the
// parameter listener and the event listener.
TEST_F(ListenerServicesTest, NotifyWithoutSetCarriesTheUnitsCurrentValue) {
    Recorder parameterRecorder;
    Recorder eventRecorder;
    AUParameterListenerRef parameterListener = SyncParameterListener(parameterRecorder);
    AUEventListenerRef eventListener = EventListener(eventRecorder, nullptr, 0.0f, 0.0f);
    const AudioUnitParameter parameter = Parameter(mUnit, 5);
    const AudioUnitEvent valueEvent = ParameterEvent(kAudioUnitEvent_ParameterValueChange, parameter);
    ASSERT_EQ(AUListenerAddParameter(parameterListener, nullptr, &parameter), noErr);
    ASSERT_EQ(AUEventListenerAddEventType(eventListener, nullptr, &valueEvent), noErr);

    // A direct set announces nothing; the notification that follows it does.
    ASSERT_EQ(AudioUnitSetParameter(mUnit, 5, kAudioUnitScope_Global, 0, 7.25f, 0), noErr);
    // The value 7.25 is already in the unit, yet nobody was told: listeners depend on the services
    // being called, not on the unit's parameter changing.
    EXPECT_EQ(parameterRecorder.Count(), 0u);
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &valueEvent), noErr);
    ASSERT_EQ(AudioUnitSetParameter(mUnit, 5, kAudioUnitScope_Global, 0, 8.5f, 0), noErr);
    ASSERT_EQ(AUParameterListenerNotify(nullptr, nullptr, &parameter), noErr);

    // Each recorder holds one entry per notification, with the value the unit had at that moment:
    // 7.25 for the first and 8.5 for the second.
    for (Recorder* recorder : {&parameterRecorder, &eventRecorder}) {
        const auto received = recorder->Take();
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received[0].value, 7.25f);
        EXPECT_EQ(received[1].value, 8.5f);
    }
}

// The sender rule is checked for synchronous listeners, for a queued one, and for gestures as well
// as values.
TEST_F(ListenerServicesTest, TheSendingListenerNeverHearsItsOwnChange) {
    Recorder first;
    Recorder second;
    Recorder queued;
    AUParameterListenerRef a = SyncParameterListener(first);
    AUParameterListenerRef b = SyncParameterListener(second);
    AUEventListenerRef c = EventListener(queued, CFRunLoopGetCurrent(), 0.0f, 0.0f);
    const AudioUnitParameter parameter = Parameter(mUnit, 1);
    const AudioUnitEvent valueEvent = ParameterEvent(kAudioUnitEvent_ParameterValueChange, parameter);
    const AudioUnitEvent begin = ParameterEvent(kAudioUnitEvent_BeginParameterChangeGesture, parameter);
    // Both listeners register under the same object pointer, which is simply the address of a.
    // What happens next therefore depends on the sender argument alone.
    for (AUParameterListenerRef listener : {a, b}) ASSERT_EQ(AUListenerAddParameter(listener, a, &parameter), noErr);
    ASSERT_EQ(AUEventListenerAddEventType(c, nullptr, &valueEvent), noErr);
    ASSERT_EQ(AUEventListenerAddEventType(c, nullptr, &begin), noErr);

    // Sender and object are both a here. Only the sender is skipped: b, registered under that same
    // object, still hears the change.
    ASSERT_EQ(AUParameterSet(a, a, &parameter, 10.0f, 0), noErr);
    EXPECT_EQ(first.Count(), 0u);
    EXPECT_EQ(second.Count(), 1u);

    // Neither a nor b registered for the gesture, so the counts below grow by one each, from the
    // value 11 alone.
    ASSERT_EQ(AUEventListenerNotify(c, nullptr, &begin), noErr);
    ASSERT_EQ(AUParameterSet(c, nullptr, &parameter, 11.0f, 0), noErr);
    EXPECT_EQ(first.Count(), 1u);
    EXPECT_EQ(second.Count(), 2u);
    // c is served by the run loop, so its silence means something only after the loop has run and
    // had the chance to deliver.
    RunLoopFor(0.05);
    // c heard only a's set.
    const auto heard = queued.Take();
    // Three events could have reached c: the value 10, its own gesture and its own value 11. Only
    // the first remains, so the sender is skipped for queued events too.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].value, 10.0f);

    // No sender: everyone.
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 12.0f, 0), noErr);
    EXPECT_EQ(first.Count(), 2u);
    EXPECT_EQ(second.Count(), 3u);
}

// Both bad parameters are registered first, and registration accepts them. If a failed set were
// announced anyway, the recorder would hear it.
TEST_F(ListenerServicesTest, AFailedSetIsReturnedAndAnnouncesNothing) {
    Recorder recorder;
    AUParameterListenerRef listener = SyncParameterListener(recorder);
    const AudioUnitParameter wrongScope = Parameter(mUnit, 2, kAudioUnitScope_Output);
    // Valid identifiers run from 0 to 15, so the count itself, 16, is the first unknown one.
    const AudioUnitParameter unknown = Parameter(mUnit, FakeUnit::kParameterCount);
    ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &wrongScope), noErr);
    ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &unknown), noErr);
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &wrongScope, 1.0f, 0), kAudioUnitErr_InvalidScope);
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &unknown, 1.0f, 0), kAudioUnitErr_InvalidParameter);
    // A parameter without a unit is refused with a parameter error, whereas the two statuses above
    // are the unit's own answers passed through.
    const AudioUnitParameter noUnit = Parameter(nullptr, 2);
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &noUnit, 1.0f, 0), kAudio_ParamError);
    EXPECT_EQ(recorder.Count(), 0u);
}

// A registration is identified by its object and all four fields of the parameter. The running
// count shows which notifications match and how often each is delivered.
TEST_F(ListenerServicesTest, RegistrationsMatchUnitIdentifierScopeAndElementAndAreKeptOnce) {
    AudioUnit otherUnit = FakeUnit::Open();
    ASSERT_NE(otherUnit, nullptr);
    Recorder recorder;
    AUParameterListenerRef listener = SyncParameterListener(recorder);
    const AudioUnitParameter watched = Parameter(mUnit, 4);
    ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &watched), noErr);
    ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &watched), noErr); // kept once

    // Each entry differs from the watched parameter in exactly one field: identifier, unit, scope,
    // then element. Matching that left out a field would let one of them through.
    const AudioUnitParameter others[] = {Parameter(mUnit, 5), Parameter(otherUnit, 4),
                                         Parameter(mUnit, 4, kAudioUnitScope_Output), Parameter(mUnit, 4, 0, 1)};
    // A notification that nobody is registered for still succeeds.
    for (const AudioUnitParameter& other : others) ASSERT_EQ(AUParameterListenerNotify(nullptr, nullptr, &other), noErr);
    EXPECT_EQ(recorder.Count(), 0u);

    ASSERT_EQ(AUParameterListenerNotify(nullptr, nullptr, &watched), noErr);
    // One call, although the parameter was added twice: the second registration was accepted but
    // not stored again.
    EXPECT_EQ(recorder.Count(), 1u);

    // The same parameter under two objects is two registrations.
    int object = 0;
    ASSERT_EQ(AUListenerAddParameter(listener, &object, &watched), noErr);
    ASSERT_EQ(AUParameterListenerNotify(nullptr, nullptr, &watched), noErr);
    // One call from before plus one for each of the two objects makes three.
    EXPECT_EQ(recorder.Count(), 3u);

    // Removal goes by object as well, so only the registration under null disappears. Removing it
    // again is a success that changes nothing.
    ASSERT_EQ(AUListenerRemoveParameter(listener, nullptr, &watched), noErr);
    ASSERT_EQ(AUListenerRemoveParameter(listener, nullptr, &watched), noErr); // already gone
    // Discards the three earlier records so that the next check sees only what the remaining
    // registration hears.
    recorder.Take();
    ASSERT_EQ(AUParameterListenerNotify(nullptr, nullptr, &watched), noErr);
    const auto received = recorder.Take();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].object, &object);
    // The fixture closes only its own unit, so the second one is closed here.
    CloseComponent(otherUnit);
}

// Two parameters with three event types each are registered, then four events are sent. They must
// arrive in the order they were sent, not in the order of registration.
TEST_F(ListenerServicesTest, RunLoopListenerHearsEventsInOrderOnlyWhenItsRunLoopRuns) {
    Recorder recorder;
    AUEventListenerRef listener = EventListener(recorder, CFRunLoopGetCurrent(), 0.0f, 0.0f);
    const AudioUnitParameter p1 = Parameter(mUnit, 1);
    const AudioUnitParameter p2 = Parameter(mUnit, 2);
    for (const AudioUnitParameter& parameter : {p1, p2})
        for (AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture,
                                        kAudioUnitEvent_EndParameterChangeGesture,
                                        kAudioUnitEvent_ParameterValueChange}) {
            const AudioUnitEvent event = ParameterEvent(type, parameter);
            ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &event), noErr);
        }

    const AudioUnitEvent begin = ParameterEvent(kAudioUnitEvent_BeginParameterChangeGesture, p1);
    const AudioUnitEvent end = ParameterEvent(kAudioUnitEvent_EndParameterChangeGesture, p1);
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &begin), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p1, 20.0f, 0), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p2, 30.0f, 0), noErr);
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &end), noErr);
    // Even with a zero interval, events are queued and not called from the notifying thread's
    // stack, although here that is the run loop's own thread.
    EXPECT_EQ(recorder.Count(), 0u);

    // A zero time-out gives the loop a single pass, which must deliver all four waiting events.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    const auto received = recorder.Take();
    // The two value changes both survive because they belong to different parameters; merging
    // applies to one parameter at a time.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].event.mEventType, kAudioUnitEvent_BeginParameterChangeGesture);
    EXPECT_EQ(received[1].event.mEventType, kAudioUnitEvent_ParameterValueChange);
    EXPECT_EQ(received[1].value, 20.0f);
    EXPECT_EQ(received[2].event.mArgument.mParameter.mParameterID, 2u);
    EXPECT_EQ(received[2].value, 30.0f);
    EXPECT_EQ(received[3].event.mEventType, kAudioUnitEvent_EndParameterChangeGesture);
    for (const Received& one : received) EXPECT_EQ(one.thread, std::this_thread::get_id());
}

TEST_F(ListenerServicesTest, RunLoopListenerIsCalledOnItsRunLoopThreadWhenNotifiedFromAnother) {
    Recorder recorder;
    AUParameterListenerRef listener = nullptr;
    ASSERT_EQ(AUListenerCreate(&Recorder::ParameterProc, &recorder, CFRunLoopGetCurrent(), nullptr, 0.0f, &listener),
              noErr);
    // Created directly, not through the helpers, so it has to be listed by hand for TearDown to
    // dispose of.
    mListeners.push_back(listener);
    const AudioUnitParameter parameter = Parameter(mUnit, 9);
    ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &parameter), noErr);
    std::thread other([&] { AUParameterSet(nullptr, nullptr, &parameter, 64.0f, 0); });
    // The setting thread is gone before the loop first runs, so the event must have been kept with
    // the listener and not with the thread that caused it.
    other.join();
    // The listener was created with a null mode and is served here, where the loop runs in the
    // default mode.
    ASSERT_TRUE(RunLoopUntil([&] { return recorder.Count() == 1; }));
    const auto received = recorder.Take();
    EXPECT_EQ(received[0].thread, std::this_thread::get_id());
    EXPECT_EQ(received[0].value, 64.0f);
}

TEST_F(ListenerServicesTest, RunLoopListenerHearsOnlyWhileItsRunLoopRunsInItsMode) {
    Recorder recorder;
    AUEventListenerRef listener = nullptr;
    // A mode of the test's own, so that running the default mode cannot serve the listener by
    // accident.
    CFStringRef mode = CFSTR("com.tarvokinelle.tests.ListenerMode");
    ASSERT_EQ(AUEventListenerCreate(&Recorder::EventProc, &recorder, CFRunLoopGetCurrent(), mode, 0.0f, 0.0f, &listener),
              noErr);
    mListeners.push_back(listener);
    const AudioUnitParameter parameter = Parameter(mUnit, 6);
    const AudioUnitEvent value = ParameterEvent(kAudioUnitEvent_ParameterValueChange, parameter);
    ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &value), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 3.0f, 0), noErr);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    // The default-mode pass neither delivers the event nor discards it: the pass in the listener's
    // own mode below still finds it.
    EXPECT_EQ(recorder.Count(), 0u);
    CFRunLoopRunInMode(mode, 0, false);
    EXPECT_EQ(recorder.Count(), 1u);
}

// The very long interval does not hold back the first delivery, since none came before it. It does
// hold back everything after that, which the end of the test relies on.
TEST_F(ListenerServicesTest, WaitingValueChangesOfOneParameterCoalesceToTheNewest) {
    Recorder recorder;
    AUEventListenerRef listener =
        EventListener(recorder, CFRunLoopGetCurrent(), kNeverReachedIntervalSeconds, kNeverReachedIntervalSeconds);
    const AudioUnitParameter p1 = Parameter(mUnit, 1);
    const AudioUnitParameter p2 = Parameter(mUnit, 2);
    for (const AudioUnitParameter& parameter : {p1, p2})
        for (AudioUnitEventType type : {kAudioUnitEvent_ParameterValueChange,
                                        kAudioUnitEvent_BeginParameterChangeGesture}) {
            const AudioUnitEvent event = ParameterEvent(type, parameter);
            ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &event), noErr);
        }

    // Queue trace: 1, 2 and 3 for p1 collapse to 3; then 50 for p2 is added; then 4 for p1
    // replaces the 3 and goes to the back. What remains is 50, then 4.
    for (float value : {1.0f, 2.0f, 3.0f}) ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p1, value, 0), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p2, 50.0f, 0), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p1, 4.0f, 0), noErr);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    auto received = recorder.Take();
    // p1's waiting changes merged into the newest, which moved behind p2's.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].event.mArgument.mParameter.mParameterID, 2u);
    EXPECT_EQ(received[0].value, 50.0f);
    EXPECT_EQ(received[1].event.mArgument.mParameter.mParameterID, 1u);
    EXPECT_EQ(received[1].value, 4.0f);

    // Within the interval after a delivery nothing goes out.
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p1, 5.0f, 0), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p1, 6.0f, 0), noErr);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    // The values 5 and 6 are waiting for an interval of an hour, so a pass of the loop delivers
    // neither.
    EXPECT_EQ(recorder.Count(), 0u);
}

TEST_F(ListenerServicesTest, WaitingEventsGoOutOnceTheIntervalAfterTheLastDeliveryHasPassed) {
    constexpr Float32 kInterval = 0.05f;
    Recorder recorder;
    AUEventListenerRef listener = EventListener(recorder, CFRunLoopGetCurrent(), kInterval, kInterval);
    const AudioUnitParameter parameter = Parameter(mUnit, 1);
    const AudioUnitEvent value = ParameterEvent(kAudioUnitEvent_ParameterValueChange, parameter);
    ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &value), noErr);

    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 1.0f, 0), noErr);
    // Taken before the first delivery, so the measured wait can come out longer than the true gap
    // between deliveries but never shorter. Read afterwards, the clock could make a correct
    // delivery look early.
    const auto beforeDelivery = std::chrono::steady_clock::now();
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    ASSERT_EQ(recorder.Take().size(), 1u) << "the first event after a quiet interval goes out at once";

    // Both sets fall after a delivery, so they wait; the loop is then run until something arrives
    // instead of for a fixed time.
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 2.0f, 0), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 3.0f, 0), noErr);
    ASSERT_TRUE(RunLoopUntil([&] { return recorder.Count() > 0; }));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - beforeDelivery).count();
    // Never sooner than the interval (a slow machine only waits longer).
    EXPECT_GE(waited, kInterval * 0.999);
    const auto received = recorder.Take();
    ASSERT_FALSE(received.empty());
    // Only the last value is checked, so the test does not depend on how many deliveries a slow
    // machine makes.
    EXPECT_EQ(received.back().value, 3.0f);
}

// Value changes merge only while nothing else for the parameter lies between them. Merging across
// a gesture's start would move a change from before the gesture into it.
TEST_F(ListenerServicesTest, AGestureBetweenTwoValueChangesKeepsBoth) {
    Recorder recorder;
    AUEventListenerRef listener =
        EventListener(recorder, CFRunLoopGetCurrent(), kNeverReachedIntervalSeconds, kNeverReachedIntervalSeconds);
    const AudioUnitParameter parameter = Parameter(mUnit, 1);
    const AudioUnitEvent begin = ParameterEvent(kAudioUnitEvent_BeginParameterChangeGesture, parameter);
    const AudioUnitEvent value = ParameterEvent(kAudioUnitEvent_ParameterValueChange, parameter);
    ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &begin), noErr);
    ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &value), noErr);

    // Sent as 1, begin, 2, 3. The gesture protects the 1, while 2 and 3 are neighbours and merge,
    // so 1, begin, 3 arrive.
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 1.0f, 0), noErr);
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &begin), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 2.0f, 0), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 3.0f, 0), noErr);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    const auto received = recorder.Take();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].value, 1.0f);
    EXPECT_EQ(received[1].event.mEventType, kAudioUnitEvent_BeginParameterChangeGesture);
    EXPECT_EQ(received[2].value, 3.0f);
}

TEST_F(ListenerServicesTest, ListenersWithoutARunLoopAreNeverCoalesced) {
    Recorder recorder;
    AUParameterListenerRef listener = nullptr;
    // The interval of half a second has no effect without a run loop: there is no queue to hold
    // events, so each of the three sets calls the listener at once.
    ASSERT_EQ(AUListenerCreate(&Recorder::ParameterProc, &recorder, nullptr, nullptr, 0.5f, &listener), noErr);
    mListeners.push_back(listener);
    const AudioUnitParameter parameter = Parameter(mUnit, 1);
    ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &parameter), noErr);
    for (float value : {1.0f, 2.0f, 3.0f}) ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, value, 0), noErr);
    EXPECT_EQ(recorder.Count(), 3u);
}

// The services sit between the unit and the listeners: they install one property listener on the
// unit per watched property and pass each announcement on. The fake's listener count shows when
// that shared listener is added and removed.
TEST_F(ListenerServicesTest, PropertyRegistrationsInstallOneUnitListenerAndForwardEachAnnouncement) {
    FakeUnit* fake = FakeUnit::From(mUnit);
    Recorder sync;
    Recorder queued;
    AUEventListenerRef a = EventListener(sync, nullptr, 0.0f, 0.0f);
    AUEventListenerRef b = EventListener(queued, CFRunLoopGetCurrent(), 0.0f, 0.0f);
    const AudioUnitEvent custom = PropertyEvent(mUnit, FakeUnit::kCustomProperty);
    const AudioUnitEvent other = PropertyEvent(mUnit, FakeUnit::kOtherProperty);
    ASSERT_EQ(AUEventListenerAddEventType(a, nullptr, &custom), noErr);
    ASSERT_EQ(AUEventListenerAddEventType(b, nullptr, &custom), noErr);
    // Two listeners watch the same property, yet the unit sees a single registration. A second
    // property adds its own.
    EXPECT_EQ(fake->PropertyListenerCount(), 1u);
    ASSERT_EQ(AUEventListenerAddEventType(a, nullptr, &other), noErr);
    EXPECT_EQ(fake->PropertyListenerCount(), 2u);

    const UInt32 value = 7;
    // The set makes the unit announce the change, which reaches a before this call returns and is
    // queued for b until its loop runs.
    ASSERT_EQ(AudioUnitSetProperty(mUnit, FakeUnit::kCustomProperty, kAudioUnitScope_Global, 0, &value, sizeof value),
              noErr);
    auto heard = sync.Take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event.mEventType, kAudioUnitEvent_PropertyChange);
    EXPECT_EQ(heard[0].event.mArgument.mProperty.mPropertyID, FakeUnit::kCustomProperty);
    EXPECT_EQ(heard[0].event.mArgument.mProperty.mAudioUnit, mUnit);
    EXPECT_EQ(queued.Count(), 0u);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    EXPECT_EQ(queued.Count(), 1u);

    // Announcements for another element are not the registered property.
    fake->PropertyChanged(FakeUnit::kCustomProperty, kAudioUnitScope_Global, 1);
    // The fake calls its listeners by property identifier alone, so this announcement for element
    // 1 did reach the services. They must compare scope and element themselves.
    EXPECT_EQ(sync.Count(), 0u);

    ASSERT_EQ(AUEventListenerRemoveEventType(a, nullptr, &custom), noErr);
    // b still watches the custom property, so its unit listener stays when a lets go; the other
    // one belongs to a.
    EXPECT_EQ(fake->PropertyListenerCount(), 2u);
    ASSERT_EQ(AUListenerDispose(b), noErr);
    Forget(b);
    // Disposing of b removes the last interest in the custom property and with it the unit's
    // listener. Only the one for the other property is left, and it goes with a.
    EXPECT_EQ(fake->PropertyListenerCount(), 1u);
    ASSERT_EQ(AUListenerDispose(a), noErr);
    Forget(a);
    EXPECT_EQ(fake->PropertyListenerCount(), 0u);
}

TEST_F(ListenerServicesTest, APropertyTheUnitRefusesIsNotRegistered) {
    Recorder recorder;
    AUEventListenerRef listener = EventListener(recorder, nullptr, 0.0f, 0.0f);
    const AudioUnitEvent refused = PropertyEvent(mUnit, FakeUnit::kUnlistenableProperty);
    // The caller receives the status the unit gave when it refused the listener, and no
    // registration is left behind.
    EXPECT_EQ(AUEventListenerAddEventType(listener, nullptr, &refused), kAudioUnitErr_InvalidProperty);
    const AudioUnitEvent noUnit = PropertyEvent(nullptr, FakeUnit::kCustomProperty);
    EXPECT_EQ(AUEventListenerAddEventType(listener, nullptr, &noUnit), kAudio_ParamError);
    EXPECT_EQ(FakeUnit::From(mUnit)->PropertyListenerCount(), 0u);
}

// Every misuse has to come back as a status instead of a crash, both for arguments that are wrong
// in themselves and for listeners that do not exist.
TEST_F(ListenerServicesTest, BadCallsAreAnsweredWithStatuses) {
    Recorder recorder;
    AUParameterListenerRef listener = nullptr;
    EXPECT_EQ(AUListenerCreate(nullptr, &recorder, nullptr, nullptr, 0.0f, &listener), kAudio_ParamError);
    EXPECT_EQ(AUListenerCreate(&Recorder::ParameterProc, &recorder, nullptr, nullptr, 0.0f, nullptr),
              kAudio_ParamError);
    // The interval must not be negative. The NaN passed as granularity below is a separate case,
    // since a plain less-than-zero comparison is false for it.
    EXPECT_EQ(AUListenerCreate(&Recorder::ParameterProc, &recorder, nullptr, nullptr, -1.0f, &listener),
              kAudio_ParamError);
    EXPECT_EQ(AUEventListenerCreate(&Recorder::EventProc, &recorder, nullptr, nullptr, 0.0f, NAN, &listener),
              kAudio_ParamError);

    AUParameterListenerRef parameterListener = SyncParameterListener(recorder);
    const AudioUnitParameter parameter = Parameter(mUnit, 1);
    const AudioUnitEvent begin = ParameterEvent(kAudioUnitEvent_BeginParameterChangeGesture, parameter);
    // Copied from a valid event with only the type changed, so the type alone can be the reason
    // for the refusal.
    AudioUnitEvent unknownType = begin;
    unknownType.mEventType = static_cast<AudioUnitEventType>(7);
    EXPECT_EQ(AUListenerAddParameter(parameterListener, nullptr, nullptr), kAudio_ParamError);
    // A parameter listener hears values only.
    EXPECT_EQ(AUEventListenerAddEventType(parameterListener, nullptr, &begin), kAudio_ParamError);
    AUEventListenerRef eventListener = EventListener(recorder, nullptr, 0.0f, 0.0f);
    EXPECT_EQ(AUEventListenerAddEventType(eventListener, nullptr, &unknownType), kAudio_ParamError);
    EXPECT_EQ(AUEventListenerNotify(nullptr, nullptr, &unknownType), kAudio_ParamError);
    EXPECT_EQ(AUEventListenerNotify(nullptr, nullptr, nullptr), kAudio_ParamError);
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, nullptr, 0.0f, 0), kAudio_ParamError);
    EXPECT_EQ(AUParameterListenerNotify(nullptr, nullptr, nullptr), kAudio_ParamError);

    // A disposed or made-up listener is unknown; it is never dereferenced.
    ASSERT_EQ(AUListenerDispose(parameterListener), noErr);
    Forget(parameterListener);
    // The old pointer value is used again on purpose: after disposal it must be treated like one
    // that was never issued.
    EXPECT_EQ(AUListenerDispose(parameterListener), kAudio_ParamError);
    EXPECT_EQ(AUListenerAddParameter(parameterListener, nullptr, &parameter), kAudio_ParamError);
    // An address that no listener was created at. The services can only recognise it by looking it
    // up among the live ones.
    auto* madeUp = reinterpret_cast<AUParameterListenerRef>(std::uintptr_t{0x1234});
    EXPECT_EQ(AUListenerRemoveParameter(madeUp, nullptr, &parameter), kAudio_ParamError);
    EXPECT_EQ(AUListenerDispose(nullptr), kAudio_ParamError);
    // An unknown sender only means nobody is skipped.
    EXPECT_EQ(AUParameterSet(madeUp, nullptr, &parameter, 1.0f, 0), noErr);
}

TEST_F(ListenerServicesTest, TheLiveCountFollowsCreationAndDisposal) {
    Recorder recorder;
    // Other listeners may be alive in the process, so the checks count from this starting value
    // and not from zero.
    const std::size_t before = AudioToolboxPlatform::LiveListenerCount();
    AUParameterListenerRef parameterListener = SyncParameterListener(recorder);
    AUEventListenerRef eventListener = EventListener(recorder, CFRunLoopGetCurrent(), 0.1f, 0.1f);
    // Synchronous and run-loop listeners are counted alike.
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), before + 2);
    ASSERT_EQ(AUListenerDispose(parameterListener), noErr);
    Forget(parameterListener);
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), before + 1);
    // A failed dispose leaves the count alone.
    EXPECT_EQ(AUListenerDispose(parameterListener), kAudio_ParamError);
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), before + 1);
    ASSERT_EQ(AUListenerDispose(eventListener), noErr);
    Forget(eventListener);
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), before);
}

// Disposes of its own listener on the first call. If it were called again, the count would exceed
// one and the second dispose would fail its check too.
struct SelfDisposer {
    AUParameterListenerRef listener = nullptr;
    int calls = 0;
    static void Proc(void* refCon, void*, const AudioUnitEvent*, UInt64, AudioUnitParameterValue) {
        auto* self = static_cast<SelfDisposer*>(refCon);
        ++self->calls;
        EXPECT_EQ(AUListenerDispose(self->listener), noErr);
    }
};

TEST_F(ListenerServicesTest, AListenerMayDisposeOfItselfInsideItsCallback) {
    // One round without a run loop and one with. The cast is needed because a braced list must
    // have a single element type, and a bare nullptr has its own.
    for (CFRunLoopRef runLoop : {static_cast<CFRunLoopRef>(nullptr), CFRunLoopGetCurrent()}) {
        SelfDisposer disposer;
        // Not added to the fixture's list, because the callback does the disposing.
        ASSERT_EQ(AUEventListenerCreate(&SelfDisposer::Proc, &disposer, runLoop, nullptr, 0.0f, 0.0f,
                                        &disposer.listener),
                  noErr);
        const AudioUnitParameter p1 = Parameter(mUnit, 1);
        const AudioUnitParameter p2 = Parameter(mUnit, 2);
        for (const AudioUnitParameter& parameter : {p1, p2}) {
            const AudioUnitEvent event = ParameterEvent(kAudioUnitEvent_ParameterValueChange, parameter);
            ASSERT_EQ(AUEventListenerAddEventType(disposer.listener, nullptr, &event), noErr);
        }
        // Without a run loop this set already calls and disposes of the listener, so the later
        // sets find nobody. With one, both changes are queued first, and the callback for p1
        // disposes of the listener while p2's change still waits.
        ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p1, 1.0f, 0), noErr);
        ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p2, 2.0f, 0), noErr);
        RunLoopFor(0.02);
        ASSERT_EQ(AUParameterSet(nullptr, nullptr, &p1, 3.0f, 0), noErr);
        RunLoopFor(0.02);
        // Queued events behind the disposing one are dropped too.
        EXPECT_EQ(disposer.calls, 1);
    }
}

TEST_F(ListenerServicesTest, DisposedListenerStopsHearingEvenWithEventsStillQueued) {
    Recorder recorder;
    AUEventListenerRef listener = EventListener(recorder, CFRunLoopGetCurrent(), 0.0f, 0.0f);
    const AudioUnitParameter parameter = Parameter(mUnit, 1);
    const AudioUnitEvent value = ParameterEvent(kAudioUnitEvent_ParameterValueChange, parameter);
    ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &value), noErr);
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 1.0f, 0), noErr);
    // The change is already queued when the listener goes, and the loop runs only afterwards.
    // Disposal must therefore also cancel what waits, or the callback would run for a listener
    // that no longer exists.
    ASSERT_EQ(AUListenerDispose(listener), noErr);
    Forget(listener);
    RunLoopFor(0.02);
    EXPECT_EQ(recorder.Count(), 0u);
}

// A callback that takes about 50 ms and marks its start and its end. The flags are atomic because
// it runs on one thread while the test watches from another.
struct SlowListener {
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    static void Proc(void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue) {
        auto* self = static_cast<SlowListener*>(refCon);
        self->inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        self->finished = true;
    }
};

TEST_F(ListenerServicesTest, DisposeWaitsForACallbackRunningOnAnotherThread) {
    SlowListener slow;
    AUParameterListenerRef listener = nullptr;
    ASSERT_EQ(AUListenerCreate(&SlowListener::Proc, &slow, nullptr, nullptr, 0.0f, &listener), noErr);
    const AudioUnitParameter parameter = Parameter(mUnit, 1);
    ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &parameter), noErr);
    std::thread setter([&] { AUParameterSet(nullptr, nullptr, &parameter, 1.0f, 0); });
    while (!slow.inside) std::this_thread::yield();
    // The loop above has seen the callback start, so this dispose overlaps it. It must not return
    // earlier, since a caller is free to destroy the refCon as soon as it does.
    ASSERT_EQ(AUListenerDispose(listener), noErr);
    // Set only at the callback's end, so it would normally still be false here if dispose had
    // returned without waiting.
    EXPECT_TRUE(slow.finished);
    setter.join();
}

// Three threads keep setting one parameter while this thread creates, registers and disposes of
// listeners 200 times. Failures would show up as a bad status, a crash or a hang, or as a callback
// after disposal.
TEST_F(ListenerServicesTest, ConcurrentSetsRegistrationsAndDisposalsStayConsistent) {
    const AudioUnitParameter parameter = Parameter(mUnit, 1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> setters;
    for (int t = 0; t < 3; ++t)
        setters.emplace_back([&, t] {
            // Each thread counts up from its own number in a variable of its own. The number is
            // captured by value because the loop goes on changing it.
            float value = static_cast<float>(t);
            while (!stop) AUParameterSet(nullptr, nullptr, &parameter, value += 1.0f, 0);
        });
    std::atomic<int> heard{0};
    // The lambda captures nothing, so it converts to the plain function pointer the services take;
    // the counter travels through refCon.
    auto proc = [](void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue) {
        ++*static_cast<std::atomic<int>*>(refCon);
    };
    for (int round = 0; round < 200; ++round) {
        AUParameterListenerRef listener = nullptr;
        ASSERT_EQ(AUListenerCreate(proc, &heard, nullptr, nullptr, 0.0f, &listener), noErr);
        ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &parameter), noErr);
        // Gives the setters a chance to run while the listener exists. How many calls a round
        // receives is left open, so no minimum is checked.
        std::this_thread::yield();
        ASSERT_EQ(AUListenerDispose(listener), noErr);
    }
    // Nothing is called after disposal: the count no longer moves.
    const int settled = heard.load();
    // The setters are still running during this pause, so a listener left registered by mistake
    // would go on raising the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(heard.load(), settled);
    // Stopped only after the check; with the setters idle, an unchanged count would prove nothing.
    stop = true;
    for (std::thread& setter : setters) setter.join();
}

} // namespace
