// The call layer against a recording entry: every call reaches the entry with its
// selector, its words in argument order and the instance storage; open and close
// manage the instance record.
#include <AudioUnit/AudioUnit.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace {

// One call as the entry saw it. The words are copied out because the parameter block belongs to
// the caller and need not outlive the call.
struct Recorded {
    SInt16 what = 0;
    std::vector<ComponentParamWord> words;
    void* storage = nullptr;
};

// The open status is kept apart from the answer to other selectors, so a test can fail the open
// alone, or open normally and then have later calls return an error.
struct Recorder {
    std::vector<Recorded> calls;
    OSStatus openStatus = noErr;
    OSStatus answer = noErr;
};

// The entry is a plain function with no context argument, so it finds its recorder here. This must
// point at a live Recorder before a call can reach RecordingEntry, close included.
Recorder* gRecorder = nullptr;
// Only the address matters: it is the storage pointer the entry installs at open and expects to
// see again on later calls.
int gStorageToken = 0;

// Stands in for a component. It logs the call first, whatever the outcome, then answers open with
// openStatus and every other selector, close included, with answer.
OSStatus RecordingEntry(ComponentParameters* params, void* storage) {
    Recorded call;
    call.what = params->what;
    call.storage = storage;
    // paramSize counts bytes, so it is divided by the word size: with 8-byte words, a size of 24
    // gives three words.
    for (UInt32 i = 0; i < params->paramSize / sizeof(ComponentParamWord); ++i) call.words.push_back(params->params[i]);
    gRecorder->calls.push_back(call);
    if (params->what == kComponentOpenSelect) {
        // Storage is attached only when the open succeeds. Word 0 of an open call carries the new
        // instance. The record pushed above already holds the storage passed in, so an open is
        // logged with null storage.
        if (gRecorder->openStatus == noErr)
            SetComponentInstanceStorage(ComponentParamTo<ComponentInstance>(params->params[0]), &gStorageToken);
        return gRecorder->openStatus;
    }
    return gRecorder->answer;
}

class CallLayer : public ::testing::Test {
protected:
    // Opens a unit for each test, then drops the open call from the log so that only the test's
    // own calls remain.
    void SetUp() override {
        gRecorder = &mRecorder;
        ASSERT_EQ(OpenAComponentWithEntry(RecordingEntry, &kDescription, &mUnit), noErr);
        mRecorder.calls.clear();
    }
    // The close must come before the recorder is cleared, since closing calls the entry once more.
    // Its result is not checked: the table test leaves answer at -12345. The null check covers an
    // open that failed in SetUp.
    void TearDown() override {
        if (mUnit) CloseComponent(mUnit);
        gRecorder = nullptr;
    }
    // Needs at least one recorded call; back() on an empty vector is undefined.
    const Recorded& Last() const { return mRecorder.calls.back(); }

    static constexpr ComponentDescription kDescription{kAudioUnitType_MusicDevice, FourCC("tsin"), FourCC("Test"), 0, 0};
    Recorder mRecorder;
    AudioUnit mUnit = nullptr;
};

// These sizes assume 8-byte pointers. For example, AudioBuffer is two 4-byte fields plus a
// pointer, 16 bytes, and in AudioBufferList the 4-byte count is padded to 8 so that the buffers'
// pointers are aligned.
TEST(AudioUnitTypes, RecordsHaveThePlatformLayouts) {
    EXPECT_EQ(sizeof(AudioStreamBasicDescription), 40u);
    EXPECT_EQ(sizeof(AudioBuffer), 16u);
    EXPECT_EQ(offsetof(AudioBufferList, mBuffers), 8u);
    EXPECT_EQ(sizeof(AudioUnitParameterInfo::name), 52u);
    EXPECT_EQ(sizeof(ComponentDescription), 20u);
    EXPECT_EQ(sizeof(AUChannelInfo), 4u);
    EXPECT_EQ(sizeof(ComponentParamWord), sizeof(void*));
    // The first character lands in the highest byte: 'a' 0x61, 'u' 0x75, 'm' 0x6D, 'u' 0x75.
    EXPECT_EQ(FourCC("aumu"), 0x61756D75u);
    // Flag words the instrument's parameter information is built from.
    EXPECT_EQ(kAudioUnitParameterFlag_IsWritable | kAudioUnitParameterFlag_IsReadable |
                  kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_IsHighResolution |
                  kAudioUnitParameterFlag_DisplayMask | kAudioUnitParameterFlag_ValuesHaveStrings |
                  kAudioUnitParameterFlag_HasClump | kAudioUnitParameterFlag_CFNameRelease,
              0xC8F70010u);
    EXPECT_EQ(kAudioFormatFlagIsNonInterleaved, 0x20u);
}

TEST(ComponentOpen, HandsTheInstanceToOpenAndKeepsTheStorage) {
    Recorder recorder;
    gRecorder = &recorder;
    // Distinct values in the last four fields make a swapped or shifted copy visible: the subtype
    // must read back as 1 and the flags mask as 4.
    const ComponentDescription desc{kAudioUnitType_MusicDevice, 1, 2, 3, 4};
    AudioUnit unit = nullptr;
    ASSERT_EQ(OpenAComponentWithEntry(RecordingEntry, &desc, &unit), noErr);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].what, kComponentOpenSelect);
    EXPECT_EQ(recorder.calls[0].storage, nullptr);
    ASSERT_EQ(recorder.calls[0].words.size(), 1u);
    EXPECT_EQ(ComponentParamTo<ComponentInstance>(recorder.calls[0].words[0]), unit);
    EXPECT_EQ(GetComponentInstanceStorage(unit), &gStorageToken);
    ComponentDescription copy{};
    EXPECT_EQ(GetComponentInstanceDescription(unit, &copy), noErr);
    EXPECT_EQ(copy.componentSubType, 1u);
    EXPECT_EQ(copy.componentFlagsMask, 4u);

    EXPECT_EQ(CloseComponent(unit), noErr);
    // Closing adds exactly one call, and the entry still receives its storage then, so a component
    // can free it there. The unit must not be used afterwards.
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].what, kComponentCloseSelect);
    EXPECT_EQ(recorder.calls[1].storage, &gStorageToken);
    gRecorder = nullptr;
}

TEST(ComponentOpen, AFailedOpenAnswersItsStatusAndNoInstance) {
    Recorder recorder;
    recorder.openStatus = memFullErr;
    gRecorder = &recorder;
    // Starts as a non-null junk pointer, so a null afterwards proves that the failed open wrote to
    // it.
    AudioUnit unit = reinterpret_cast<AudioUnit>(0x1);
    // A null description is accepted: the call gets as far as the entry, whose memFullErr comes
    // back.
    EXPECT_EQ(OpenAComponentWithEntry(RecordingEntry, nullptr, &unit), memFullErr);
    EXPECT_EQ(unit, nullptr);
    EXPECT_EQ(recorder.calls.size(), 1u); // no close for an instance that never opened
    gRecorder = nullptr;
}

TEST(ComponentOpen, NullArgumentsAreParameterErrors) {
    AudioUnit unit = nullptr;
    EXPECT_EQ(OpenAComponentWithEntry(nullptr, nullptr, &unit), kAudio_ParamError);
    // No recorder is set in this test, so the missing out pointer has to be refused before the
    // entry runs; RecordingEntry would otherwise dereference null.
    EXPECT_EQ(OpenAComponentWithEntry(RecordingEntry, nullptr, nullptr), kAudio_ParamError);
    EXPECT_EQ(CloseComponent(nullptr), kAudio_ParamError);
    EXPECT_EQ(GetComponentInstanceStorage(nullptr), nullptr);
    EXPECT_EQ(GetComponentInstanceDescription(nullptr, nullptr), kAudio_ParamError);
    // Value-initialised, so its entry pointer is null. A record with no entry gives
    // badComponentInstance, while a null instance gives the parameter error.
    ComponentInstanceRecord noEntry{};
    ComponentParameters params{};
    EXPECT_EQ(CallComponentDispatch(&noEntry, &params), badComponentInstance);
    EXPECT_EQ(CallComponentDispatch(nullptr, &params), kAudio_ParamError);
}

TEST(AudioUnitCalls, NullUnitIsAParameterError) {
    UInt32 size = 0;
    Float32 value = 0;
    EXPECT_EQ(AudioUnitInitialize(nullptr), kAudio_ParamError);
    EXPECT_EQ(AudioUnitUninitialize(nullptr), kAudio_ParamError);
    EXPECT_EQ(AudioUnitGetPropertyInfo(nullptr, 0, 0, 0, &size, nullptr), kAudio_ParamError);
    EXPECT_EQ(AudioUnitGetProperty(nullptr, 0, 0, 0, &value, &size), kAudio_ParamError);
    EXPECT_EQ(AudioUnitSetProperty(nullptr, 0, 0, 0, &value, 4), kAudio_ParamError);
    EXPECT_EQ(AudioUnitGetParameter(nullptr, 0, 0, 0, &value), kAudio_ParamError);
    EXPECT_EQ(AudioUnitSetParameter(nullptr, 0, 0, 0, 1.0f, 0), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(nullptr, nullptr, nullptr, 0, 0, nullptr), kAudio_ParamError);
    EXPECT_EQ(AudioUnitReset(nullptr, 0, 0), kAudio_ParamError);
    EXPECT_EQ(MusicDeviceMIDIEvent(nullptr, 0x90, 60, 100, 0), kAudio_ParamError);
    // The version shares its return value with error codes, so a caller has to tell the two apart.
    EXPECT_EQ(CallComponentVersion(nullptr), kAudio_ParamError);
}

TEST_F(CallLayer, EveryCallPacksItsSelectorAndWordsInArgumentOrder) {
    UInt32 size = 0;
    Boolean writable = false;
    char data[8] = {};
    AudioUnitParameterValue value = 0;
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp{};
    AudioBufferList list{};
    // The unary plus turns the captureless lambda into a plain function pointer, so the listener
    // passed to the calls and the one packed by w have the same type.
    auto listener = +[](void*, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {};
    const auto w = [](auto v) { return ComponentParamFrom(v); };

    // The call is held as a function so that it runs inside the loop, after the answer is set. Its
    // lambdas capture the locals above by reference, so the cases must not outlive them.
    struct Case {
        const char* name;
        std::function<OSStatus()> call;
        SInt16 selector;
        std::vector<ComponentParamWord> words;
    };
    // The unit itself is not among the expected words, so a call with no other arguments expects
    // an empty list. Pointers are cast to the parameter's type before packing. A float travels as
    // its bit pattern: -0.5f is expected as 0xBF000000, not as a converted integer.
    const std::vector<Case> cases = {
        {"Initialize", [&] { return AudioUnitInitialize(mUnit); }, kAudioUnitInitializeSelect, {}},
        {"Uninitialize", [&] { return AudioUnitUninitialize(mUnit); }, kAudioUnitUninitializeSelect, {}},
        {"GetPropertyInfo", [&] { return AudioUnitGetPropertyInfo(mUnit, 8, 2, 1, &size, &writable); },
         kAudioUnitGetPropertyInfoSelect, {8, 2, 1, w(&size), w(&writable)}},
        {"GetProperty", [&] { return AudioUnitGetProperty(mUnit, 14, 0, 0, data, &size); },
         kAudioUnitGetPropertySelect, {14, 0, 0, w(static_cast<void*>(data)), w(&size)}},
        {"SetProperty", [&] { return AudioUnitSetProperty(mUnit, 14, 0, 3, data, 4); }, kAudioUnitSetPropertySelect,
         {14, 0, 3, w(static_cast<const void*>(data)), 4}},
        {"AddPropertyListener", [&] { return AudioUnitAddPropertyListener(mUnit, 30, listener, data); },
         kAudioUnitAddPropertyListenerSelect, {30, w(listener), w(static_cast<void*>(data))}},
        {"RemovePropertyListener",
         [&] { return AudioUnitRemovePropertyListenerWithUserData(mUnit, 30, listener, data); },
         kAudioUnitRemovePropertyListenerWithUserDataSelect, {30, w(listener), w(static_cast<void*>(data))}},
        {"GetParameter", [&] { return AudioUnitGetParameter(mUnit, 297, 0, 0, &value); }, kAudioUnitGetParameterSelect,
         {297, 0, 0, w(&value)}},
        {"SetParameter", [&] { return AudioUnitSetParameter(mUnit, 5, 0, 0, -0.5f, 17); }, kAudioUnitSetParameterSelect,
         {5, 0, 0, 0xBF000000u, 17}},
        {"Render", [&] { return AudioUnitRender(mUnit, &flags, &stamp, 0, 512, &list); }, kAudioUnitRenderSelect,
         {w(&flags), w(static_cast<const AudioTimeStamp*>(&stamp)), 0, 512, w(&list)}},
        {"Reset", [&] { return AudioUnitReset(mUnit, 0, 0); }, kAudioUnitResetSelect, {0, 0}},
        {"MIDIEvent", [&] { return MusicDeviceMIDIEvent(mUnit, 0x93, 36, 127, 100); }, kMusicDeviceMIDIEventSelect,
         {0x93, 36, 127, 100}},
        {"Version", [&] { return CallComponentVersion(mUnit); }, kComponentVersionSelect, {}},
        {"CanDo", [&] { return CallComponentCanDo(mUnit, kAudioUnitRenderSelect); }, kComponentCanDoSelect, {14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mRecorder.answer = -12345;
        EXPECT_EQ(c.call(), -12345); // the entry's answer comes back unchanged
        EXPECT_EQ(Last().what, c.selector);
        EXPECT_EQ(Last().storage, &gStorageToken);
        // Comparing whole vectors also checks the count, so a missing or extra word fails as well
        // as a misplaced one.
        EXPECT_EQ(Last().words, c.words);
    }
}

// Packing must keep the value, not just the width. A numeric conversion would cut -0.5 to 0, a
// negative SInt16 must keep its sign, and the largest UInt32 must come back whole.
TEST(ComponentParamWords, RoundTripEveryArgumentKind) {
    EXPECT_EQ(ComponentParamTo<Float32>(ComponentParamFrom(-0.5f)), -0.5f);
    EXPECT_EQ(ComponentParamTo<SInt16>(ComponentParamFrom(SInt16(-3))), -3);
    EXPECT_EQ(ComponentParamTo<UInt32>(ComponentParamFrom(0xFFFFFFFFu)), 0xFFFFFFFFu);
    int target = 0;
    EXPECT_EQ(ComponentParamTo<int*>(ComponentParamFrom(&target)), &target);
}

} // namespace
