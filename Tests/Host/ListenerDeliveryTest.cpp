// Listener services with the test instrument: its own synchronous listener, an
// editor-like event listener on the main run loop that the offline renderer pumps,
// the sender rule, coalescing and the base's property-change announcements.
#include "TestSynthFixture.h"

#include <AudioToolbox/AudioToolbox.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace TestSynthIDs;

struct Heard {
    AudioUnitEvent event;
    AudioUnitParameterValue value;
    std::thread::id thread;
};

class EventLog {
public:
    static void Proc(void* refCon, void*, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value) {
        auto* log = static_cast<EventLog*>(refCon);
        std::lock_guard<std::mutex> lock(log->mMutex);
        log->mHeard.push_back(Heard{*event, value, std::this_thread::get_id()});
    }
    std::vector<Heard> Take() {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(mHeard, {});
    }

private:
    std::mutex mMutex;
    std::vector<Heard> mHeard;
};

AudioUnitEvent ValueEvent(AudioUnit unit, AudioUnitParameterID id) {
    AudioUnitEvent event{};
    event.mEventType = kAudioUnitEvent_ParameterValueChange;
    event.mArgument.mParameter = AudioUnitParameter{unit, id, kAudioUnitScope_Global, 0};
    return event;
}

AudioUnitEvent PropertyEvent(AudioUnit unit, AudioUnitPropertyID id) {
    AudioUnitEvent event{};
    event.mEventType = kAudioUnitEvent_PropertyChange;
    event.mArgument.mProperty = AudioUnitProperty{unit, id, kAudioUnitScope_Global, 0};
    return event;
}

class ListenerDeliveryTest : public TestSynthFixture {
protected:
    void SetUp() override {
        mInstance = OpenInstance();
        ASSERT_TRUE(mInstance);
        ASSERT_NOERR(Configure(*mInstance, 48000.0, 2, false, 256));
    }
    UInt32 ListenerCalls() {
        UInt32 calls = 0;
        EXPECT_NOERR(mInstance->GetPropertyValue(kProperty_ListenerCalls, &calls));
        return calls;
    }
    Float32 ListenedValue() {
        Float32 value = -1.0f;
        EXPECT_NOERR(mInstance->GetPropertyValue(kProperty_ListenedValue, &value));
        return value;
    }
    AudioUnitParameter Parameter(AudioUnitParameterID id) const {
        return AudioUnitParameter{mInstance->Unit(), id, kAudioUnitScope_Global, 0};
    }

    std::unique_ptr<Host::AudioUnitInstance> mInstance;
};

TEST_F(ListenerDeliveryTest, TheInstrumentsOwnListenerHearsAnnouncedChangesAtOnce) {
    const AudioUnitParameter watched = Parameter(kParam_Watched);
    ASSERT_NOERR(AUParameterSet(nullptr, nullptr, &watched, 33.0f, 0));
    EXPECT_EQ(ListenerCalls(), 1u);
    EXPECT_EQ(ListenedValue(), 33.0f);

    // A plain set reaches the stored value only.
    ASSERT_NOERR(mInstance->SetParameter(kParam_Watched, 44.0f));
    EXPECT_EQ(ListenerCalls(), 1u);
    // A set followed by a notification (how a kit manager writes) is heard with the
    // stored value.
    const AudioUnitEvent event = ValueEvent(mInstance->Unit(), kParam_Watched);
    ASSERT_NOERR(AUEventListenerNotify(nullptr, nullptr, &event));
    EXPECT_EQ(ListenerCalls(), 2u);
    EXPECT_EQ(ListenedValue(), 44.0f);

    // Parameters it does not follow.
    const AudioUnitParameter other = Parameter(kParam_Other);
    ASSERT_NOERR(AUParameterSet(nullptr, nullptr, &other, 5.0f, 0));
    EXPECT_EQ(ListenerCalls(), 2u);

    // From another thread: called on that thread, before the set returns.
    std::thread setter([&] { EXPECT_NOERR(AUParameterSet(nullptr, nullptr, &watched, 55.0f, 0)); });
    setter.join();
    EXPECT_EQ(ListenedValue(), 55.0f);

    // Cleanup disposes of the listener.
    ASSERT_NOERR(mInstance->Uninitialize());
    ASSERT_NOERR(AUParameterSet(nullptr, nullptr, &watched, 66.0f, 0));
    EXPECT_EQ(ListenerCalls(), 3u);
}

TEST_F(ListenerDeliveryTest, AnEditorListenerOnTheMainRunLoopHearsChangesBetweenRenderedBlocks) {
    EventLog log;
    AUEventListenerRef editor = nullptr;
    // Deliveries at most every 50 ms, as an editor's; a waiting change is replaced by
    // any newer one of its parameter, however slowly the burst below arrives.
    constexpr Float32 kIntervalSeconds = 0.05f;
    constexpr Float32 kGranularitySeconds = 3600.0f;
    ASSERT_NOERR(AUEventListenerCreate(&EventLog::Proc, &log, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode,
                                       kIntervalSeconds, kGranularitySeconds, &editor));
    const AudioUnitEvent watched = ValueEvent(mInstance->Unit(), kParam_Watched);
    const AudioUnitEvent label = PropertyEvent(mInstance->Unit(), kProperty_Label);
    ASSERT_NOERR(AUEventListenerAddEventType(editor, nullptr, &watched));
    ASSERT_NOERR(AUEventListenerAddEventType(editor, nullptr, &label));

    Host::MidiScheduler scheduler;
    Host::OfflineRenderer renderer(*mInstance, scheduler);
    ASSERT_NOERR(renderer.Prepare());

    // A burst of sets from another thread while the main thread renders: the editor
    // hears them on the main thread, the newest value last, coalesced.
    const AudioUnitParameter parameter = Parameter(kParam_Watched);
    std::thread automation([&] {
        for (int i = 1; i <= 50; ++i) AUParameterSet(nullptr, nullptr, &parameter, static_cast<float>(i), 0);
    });
    automation.join();
    ASSERT_NOERR(renderer.Render(256));
    auto heard = log.Take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.back().value, 50.0f);
    for (const Heard& one : heard) EXPECT_EQ(one.thread, std::this_thread::get_id());

    // The property set is announced by the instrument base and forwarded.
    ASSERT_NOERR(mInstance->SetPropertyValue(kProperty_Label, UInt32{9}));
    heard = log.Take();
    // Due once the interval after the burst's delivery has passed; only a lost event
    // waits out this deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (heard.empty() && std::chrono::steady_clock::now() < end) {
        ASSERT_NOERR(renderer.Render(256));
        heard = log.Take();
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event.mEventType, kAudioUnitEvent_PropertyChange);
    EXPECT_EQ(heard[0].event.mArgument.mProperty.mPropertyID, kProperty_Label);
    EXPECT_EQ(heard[0].event.mArgument.mProperty.mAudioUnit, mInstance->Unit());

    ASSERT_NOERR(AUListenerDispose(editor));
}

TEST_F(ListenerDeliveryTest, AnEditorsOwnSetsReachTheInstrumentButNotTheEditor) {
    EventLog log;
    AUEventListenerRef editor = nullptr;
    ASSERT_NOERR(AUEventListenerCreate(&EventLog::Proc, &log, nullptr, nullptr, 0.0f, 0.0f, &editor));
    const AudioUnitEvent watched = ValueEvent(mInstance->Unit(), kParam_Watched);
    ASSERT_NOERR(AUEventListenerAddEventType(editor, nullptr, &watched));

    const AudioUnitParameter parameter = Parameter(kParam_Watched);
    ASSERT_NOERR(AUParameterSet(editor, nullptr, &parameter, 12.0f, 0));
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(ListenedValue(), 12.0f);

    ASSERT_NOERR(AUParameterSet(nullptr, nullptr, &parameter, 13.0f, 0));
    const auto heard = log.Take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].value, 13.0f);
    ASSERT_NOERR(AUListenerDispose(editor));
}

TEST_F(ListenerDeliveryTest, PropertyListenersFollowRegistrationsOnTheInstrument) {
    EventLog first;
    EventLog second;
    AUEventListenerRef a = nullptr;
    AUEventListenerRef b = nullptr;
    ASSERT_NOERR(AUEventListenerCreate(&EventLog::Proc, &first, nullptr, nullptr, 0.0f, 0.0f, &a));
    ASSERT_NOERR(AUEventListenerCreate(&EventLog::Proc, &second, nullptr, nullptr, 0.0f, 0.0f, &b));
    const AudioUnitEvent label = PropertyEvent(mInstance->Unit(), kProperty_Label);
    ASSERT_NOERR(AUEventListenerAddEventType(a, nullptr, &label));
    ASSERT_NOERR(AUEventListenerAddEventType(b, nullptr, &label));

    ASSERT_NOERR(mInstance->SetPropertyValue(kProperty_Label, UInt32{1}));
    EXPECT_EQ(first.Take().size(), 1u);
    EXPECT_EQ(second.Take().size(), 1u);

    ASSERT_NOERR(AUListenerDispose(a));
    ASSERT_NOERR(mInstance->SetPropertyValue(kProperty_Label, UInt32{2}));
    EXPECT_TRUE(first.Take().empty());
    EXPECT_EQ(second.Take().size(), 1u);

    ASSERT_NOERR(AUEventListenerRemoveEventType(b, nullptr, &label));
    ASSERT_NOERR(mInstance->SetPropertyValue(kProperty_Label, UInt32{3}));
    EXPECT_TRUE(second.Take().empty());
    // A failed set announces nothing.
    ASSERT_NOERR(AUEventListenerAddEventType(b, nullptr, &label));
    EXPECT_NE(mInstance->SetPropertyValue(kProperty_Label, UInt32{4}, kAudioUnitScope_Output), noErr);
    EXPECT_TRUE(second.Take().empty());
    ASSERT_NOERR(AUListenerDispose(b));
}

} // namespace

namespace {

struct DisposingPropertyListener {
    AUEventListenerRef listener = nullptr;
    int calls = 0;
    static void Proc(void* refCon, void*, const AudioUnitEvent*, UInt64, AudioUnitParameterValue) {
        auto* self = static_cast<DisposingPropertyListener*>(refCon);
        ++self->calls;
        EXPECT_NOERR(AUListenerDispose(self->listener));
    }
};

TEST_F(ListenerDeliveryTest, AListenerDisposedInsideAPropertyCallbackLeavesTheInstrumentClean) {
    DisposingPropertyListener disposing;
    ASSERT_NOERR(AUEventListenerCreate(&DisposingPropertyListener::Proc, &disposing, nullptr, nullptr, 0.0f, 0.0f,
                                       &disposing.listener));
    const AudioUnitEvent label = PropertyEvent(mInstance->Unit(), kProperty_Label);
    ASSERT_NOERR(AUEventListenerAddEventType(disposing.listener, nullptr, &label));
    ASSERT_NOERR(mInstance->SetPropertyValue(kProperty_Label, UInt32{1}));
    ASSERT_NOERR(mInstance->SetPropertyValue(kProperty_Label, UInt32{2}));
    EXPECT_EQ(disposing.calls, 1);

    // A new registration after the last one went away installs the unit's listener again.
    EventLog log;
    AUEventListenerRef again = nullptr;
    ASSERT_NOERR(AUEventListenerCreate(&EventLog::Proc, &log, nullptr, nullptr, 0.0f, 0.0f, &again));
    ASSERT_NOERR(AUEventListenerAddEventType(again, nullptr, &label));
    ASSERT_NOERR(mInstance->SetPropertyValue(kProperty_Label, UInt32{3}));
    EXPECT_EQ(log.Take().size(), 1u);
    ASSERT_NOERR(AUListenerDispose(again));
}

} // namespace
