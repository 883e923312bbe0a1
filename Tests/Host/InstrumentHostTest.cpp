// The test instrument driven end to end through the Host library: opened from its
// bundle, initialised in several formats, rendered offline with MIDI at sample
// offsets, notes from another thread, properties, saved state, bad calls, and a
// render path that allocates nothing.
#include "TestSynthFixture.h"

#include <TestSupport/AllocationCounter.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using namespace TestSynthIDs;

// For the tests in which the rate itself does not matter.
constexpr double kSampleRate = 48000.0;

// The voice's sound, independently: level × sin(2π f n / rate) from its start frame.
double ExpectedSine(double level, double frequency, double sampleRate, std::int64_t framesSinceStart) {
    // Frame 0 gives exactly zero. At 440 Hz and 48000 Hz, frame 10 has a phase of about 0.576
    // radians and a sine of about 0.545.
    return level * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(framesSinceStart) / sampleRate);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class InstrumentHostTest : public TestSynthFixture {};

TEST_F(InstrumentHostTest, TheBundleDescribesItsComponentAndResolvesItsEntry) {
    auto bundle = Bundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Identifier(), "com.tarvokinelle.tests.TestSynth");
    ASSERT_EQ(bundle->Components().size(), 1u);
    // A reference into the bundle's own list, so the bundle must outlive it. Find is compared with
    // this address below, which shows that it returns the listed entry itself.
    const Host::ComponentInfo& info = bundle->Components()[0];
    EXPECT_EQ(info.description.componentType, kAudioUnitType_MusicDevice);
    EXPECT_EQ(info.description.componentSubType, kSubType);
    EXPECT_EQ(info.description.componentManufacturer, kManufacturer);
    EXPECT_EQ(info.name, "Tarvokinelle Tests: TestSynth");
    EXPECT_EQ(info.version, kVersion);
    EXPECT_EQ(info.factoryFunction, "TestSynthEntry");
    EXPECT_NE(info.entry, nullptr);
    // Zero subtype and manufacturer match anything, so the type alone decides: the instrument is
    // found and an effect is not.
    EXPECT_EQ(bundle->Find(ComponentDescription{kAudioUnitType_MusicDevice, 0, 0, 0, 0}), &info);
    EXPECT_EQ(bundle->Find(ComponentDescription{kAudioUnitType_Effect, 0, 0, 0, 0}), nullptr);

    auto instance = OpenInstance();
    ASSERT_TRUE(instance);
    // The version travels in the status result, so here a value other than noErr is the answer and
    // not an error.
    EXPECT_EQ(CallComponentVersion(instance->Unit()), static_cast<OSStatus>(kVersion));
    ComponentDescription opened{};
    ASSERT_NOERR(GetComponentInstanceDescription(instance->Unit(), &opened));
    EXPECT_EQ(opened.componentSubType, kSubType);
}

struct FormatCase {
    Float64 sampleRate;
    UInt32 channels;
    bool interleaved;
};

TEST_F(InstrumentHostTest, InitialisesAndRendersInEveryMonoAndStereoFormat) {
    // Covers each pairing of mono or stereo with separate or interleaved buffers, at rates from
    // 8000 to 192000 Hz.
    const FormatCase cases[] = {{44100.0, 1, false}, {48000.0, 2, false}, {96000.0, 2, true},
                                {22050.0, 1, true},  {8000.0, 2, false},  {192000.0, 1, false}};
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, " << c.channels << " channels"
                                        << (c.interleaved ? ", interleaved" : ""));
        // A fresh instance for each case, so no format or sounding note carries over from the one
        // before.
        auto instance = OpenInstance();
        ASSERT_TRUE(instance);
        ASSERT_NOERR(Configure(*instance, c.sampleRate, c.channels, c.interleaved, 512));
        AudioStreamBasicDescription format{};
        ASSERT_NOERR(instance->GetStreamFormat(&format));
        EXPECT_EQ(format.mSampleRate, c.sampleRate);
        EXPECT_EQ(format.mChannelsPerFrame, c.channels);
        EXPECT_EQ(Host::IsInterleaved(format), c.interleaved);

        Host::MidiScheduler scheduler;
        // Note 69 is the A at 440 Hz, and velocity 127 is the highest, so the expected level is
        // the default gain with nothing taken off.
        scheduler.ScheduleNoteOn(0, 0, 69, 127);
        Host::OfflineRenderer renderer(*instance, scheduler);
        ASSERT_NOERR(renderer.Prepare());
        std::vector<std::vector<Float32>> channels;
        ASSERT_NOERR(renderer.RenderInto(1024, &channels));
        // The renderer returns one vector for each channel, whether or not the unit's own buffers
        // are interleaved.
        ASSERT_EQ(channels.size(), c.channels);
        // The sine of 440 Hz at this rate, frame 10 of the note.
        for (const auto& channel : channels)
            EXPECT_NEAR(channel[10], ExpectedSine(kDefaultGain, 440.0, c.sampleRate, 10), 1e-4);
    }
}

TEST_F(InstrumentHostTest, FormatsWithOtherChannelCountsFailInitialisation) {
    for (UInt32 channels : {3u, 4u}) {
        auto instance = OpenInstance();
        ASSERT_TRUE(instance);
        // Configure hands back the status of the refusal, so it is kept and compared here instead
        // of being asserted as noErr.
        const OSStatus status = Configure(*instance, kSampleRate, channels, false, 512);
        EXPECT_EQ(status, kAudioUnitErr_FormatNotSupported) << Host::DescribeStatus(status);
        EXPECT_FALSE(instance->IsInitialized());
    }
}

TEST_F(InstrumentHostTest, ANoteStartsExactlyAtItsScheduledFrameAndFadesAfterItsRelease) {
    auto instance = OpenInstance();
    ASSERT_TRUE(instance);
    ASSERT_NOERR(Configure(*instance, kSampleRate, 2, false, 256));
    Host::MidiScheduler scheduler;
    constexpr std::int64_t kStart = 1000; // block 3, offset 232
    // Block 11, offset 185: 11 × 256 is 2816. Like the start, it falls inside a block, so rounding
    // to block edges would show.
    constexpr std::int64_t kRelease = 3001;
    scheduler.ScheduleNoteOn(kStart, 0, 69, 127);
    scheduler.ScheduleNoteOff(kRelease, 0, 69);
    Host::OfflineRenderer renderer(*instance, scheduler);
    ASSERT_NOERR(renderer.Prepare());
    std::vector<std::vector<Float32>> out;
    ASSERT_NOERR(renderer.RenderInto(4096, &out));
    ASSERT_EQ(out.size(), 2u);

    // The start frame itself belongs to the silence, because the sine begins at phase zero. The
    // assertion ends the test at the first wrong frame instead of reporting thousands.
    for (std::int64_t n = 0; n <= kStart; ++n) ASSERT_EQ(out[0][static_cast<std::size_t>(n)], 0.0f) << n;
    for (std::int64_t n = kStart; n < kRelease; ++n) {
        const double expected = ExpectedSine(kDefaultGain, 440.0, kSampleRate, n - kStart);
        // A note one frame late would be off by up to about 0.058 times its level, since 2π × 440
        // / 48000 is 0.0576.
        ASSERT_NEAR(out[0][static_cast<std::size_t>(n)], expected, 2e-5) << n;
        // Both channels must match bit for bit, so this comparison has no tolerance.
        ASSERT_EQ(out[1][static_cast<std::size_t>(n)], out[0][static_cast<std::size_t>(n)]) << n;
    }
    // The first sample that can be heard is one frame after the start. With the silence checked
    // above, this fixes the start to the exact frame.
    EXPECT_NE(out[0][kStart + 1], 0.0f);
    // Silent once the release fade is over.
    for (std::size_t n = kRelease + kReleaseFrames; n < out[0].size(); ++n) ASSERT_EQ(out[0][n], 0.0f) << n;
    // Note events are delivered during rendering, so a refused one would not show in RenderInto's
    // own result. It is asked for separately.
    EXPECT_EQ(renderer.LastMIDIStatus(), noErr);
}

TEST_F(InstrumentHostTest, InterleavedOutputCarriesTheSameSamples) {
    // Index 0 holds the run with separate buffers and index 1 the interleaved one.
    std::vector<std::vector<Float32>> results[2];
    for (int interleaved = 0; interleaved < 2; ++interleaved) {
        auto instance = OpenInstance();
        ASSERT_TRUE(instance);
        ASSERT_NOERR(Configure(*instance, kSampleRate, 2, interleaved != 0, 128));
        Host::MidiScheduler scheduler;
        scheduler.ScheduleNoteOn(77, 0, 60, 100);
        // Frame 300 is block 2, offset 44, and frame 77 lies in block 0, so the notes start in
        // different blocks and overlap.
        scheduler.ScheduleNoteOn(300, 0, 64, 90);
        Host::OfflineRenderer renderer(*instance, scheduler);
        ASSERT_NOERR(renderer.Prepare());
        // 1000 frames are seven blocks of 128 and 104 more, so the length also ends inside a
        // block.
        ASSERT_NOERR(renderer.RenderInto(1000, &results[interleaved]));
    }
    // Compared exactly: the layout may change where a sample is stored but not its value.
    EXPECT_EQ(results[0], results[1]);
}

TEST_F(InstrumentHostTest, NotesSentFromAnotherThreadWhileRenderingAreHeard) {
    auto instance = OpenInstance();
    ASSERT_TRUE(instance);
    ASSERT_NOERR(Configure(*instance, kSampleRate, 1, false, 256));
    Host::MidiScheduler scheduler;
    Host::OfflineRenderer renderer(*instance, scheduler);
    ASSERT_NOERR(renderer.Prepare());

    // Atomic because the player thread sets it while the main thread reads it. It is set after
    // both notes are sent, so true means that neither is still to come.
    std::atomic<bool> sent{false};
    std::thread player([&] {
        // Straight to the instrument (its base queues the note for the next render)
        // and through the scheduler (delivered before the block that covers it).
        EXPECT_NOERR(instance->MIDIEvent(0x90, 60, 100, 0));
        scheduler.ScheduleNoteOn(0, 1, 72, 100);
        sent = true;
    });
    double energy = 0.0;
    // Renders until the notes are sent and something has sounded, but for at most 400 blocks. That
    // is 102400 frames, a little over two seconds of audio, so a lost note cannot hang the test.
    for (int block = 0; block < 400 && (!sent || energy == 0.0); ++block) {
        ASSERT_NOERR(renderer.Render(256, [&](const Host::RenderBufferList& buffers, UInt32 frames) {
            // Absolute values, because the positive and negative halves of a sine would cancel in
            // a plain sum.
            for (UInt32 f = 0; f < frames; ++f) energy += std::abs(buffers.Sample(0, f));
        }));
    }
    // After the join both notes have certainly been sent. The 2048 frames rendered next catch them
    // even if the loop used up its blocks before the thread got to run.
    player.join();
    std::vector<std::vector<Float32>> out;
    ASSERT_NOERR(renderer.RenderInto(2048, &out));
    for (Float32 sample : out[0]) energy += std::abs(sample);
    EXPECT_GT(energy, 0.0);
}

TEST_F(InstrumentHostTest, TheRenderPathAllocatesNothingAndStaysFinite) {
    auto instance = OpenInstance();
    ASSERT_TRUE(instance);
    ASSERT_NOERR(Configure(*instance, kSampleRate, 2, false, 512));
    Host::MidiScheduler scheduler;
    // A note starts every 300 frames and lasts 1500, so about five are held at once. The last
    // release is at frame 20400, within the 31232 frames rendered below, so starts, overlaps and
    // releases all fall in the test.
    for (int i = 0; i < 64; ++i) {
        scheduler.ScheduleNoteOn(i * 300, 0, static_cast<UInt8>(40 + i % 40), 127);
        scheduler.ScheduleNoteOff(i * 300 + 1500, 0, static_cast<UInt8>(40 + i % 40));
    }
    Host::OfflineRenderer renderer(*instance, scheduler);
    ASSERT_NOERR(renderer.Prepare());
    ASSERT_NOERR(renderer.RenderBlock(512)); // first render: the base records its thread

    bool finite = true;
    std::size_t allocations = 0;
    for (int block = 0; block < 60; ++block) {
        // Only the render call stands between Start and Stop. The assertion and the sample checks
        // stay outside, because the counter sees every allocation in the process and would charge
        // theirs to the renderer.
        AllocationCounter::Start();
        const OSStatus status = renderer.RenderBlock(512);
        allocations += AllocationCounter::Stop();
        ASSERT_NOERR(status);
        // The buffers hold the latest block only, so it is checked before the next one overwrites
        // it. One sample that is infinite or not a number makes the flag false for good.
        for (UInt32 c = 0; c < 2; ++c)
            for (UInt32 f = 0; f < 512; ++f) finite = finite && std::isfinite(renderer.Buffers()->Sample(c, f));
    }
    // The sum over all 60 blocks, so a single allocation in any one of them fails the test.
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(finite);
}

TEST_F(InstrumentHostTest, CustomPropertiesFollowTheirRules) {
    auto instance = OpenInstance();
    ASSERT_TRUE(instance);
    UInt32 size = 0;
    bool writable = false;
    ASSERT_NOERR(instance->GetPropertyInfo(kProperty_Label, kAudioUnitScope_Global, 0, &size, &writable));
    EXPECT_EQ(size, sizeof(UInt32));
    EXPECT_TRUE(writable);
    ASSERT_NOERR(instance->GetPropertyInfo(kProperty_Quad, kAudioUnitScope_Global, 0, &size, &writable));
    EXPECT_EQ(size, 4 * sizeof(Float32));
    EXPECT_FALSE(writable);

    // Starts at a value the property does not have, so reading 0 proves that the call wrote to it.
    UInt32 label = 99;
    ASSERT_NOERR(instance->GetPropertyValue(kProperty_Label, &label));
    EXPECT_EQ(label, 0u);
    ASSERT_NOERR(instance->SetPropertyValue(kProperty_Label, UInt32{7}));
    ASSERT_NOERR(instance->GetPropertyValue(kProperty_Label, &label));
    EXPECT_EQ(label, 7u);

    // A short buffer receives the leading part of the value.
    Float32 two[2] = {0.0f, 0.0f};
    // The size goes in as the room available and comes back as the bytes written. Here 8 bytes are
    // offered for a 16-byte value, so the first two of its four floats arrive.
    size = sizeof two;
    ASSERT_NOERR(instance->GetProperty(kProperty_Quad, kAudioUnitScope_Global, 0, two, &size));
    EXPECT_EQ(size, sizeof two);
    EXPECT_EQ(two[0], 1.0f);
    EXPECT_EQ(two[1], 2.0f);

    // Two bytes for a four-byte property: unlike a short read, a short write is refused.
    const UInt16 shortValue = 3;
    EXPECT_EQ(instance->SetProperty(kProperty_Label, kAudioUnitScope_Global, 0, &shortValue, sizeof shortValue),
              kAudioUnitErr_InvalidPropertyValue);
    // The property exists in the global scope only, so the same identifier in another scope is an
    // error of scope and not of identifier.
    EXPECT_EQ(instance->SetPropertyValue(kProperty_Label, UInt32{8}, kAudioUnitScope_Output),
              kAudioUnitErr_InvalidScope);
    // The property reports itself as not writable. Any error will do, as the test does not depend
    // on which one.
    EXPECT_NE(instance->SetPropertyValue(kProperty_Quad, UInt32{8}), noErr);
    UInt32 unknown = 0;
    // An identifier the instrument does not know gets the same answer whether its value or its
    // information is asked for.
    EXPECT_EQ(instance->GetPropertyValue(0x10099, &unknown), kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(instance->GetPropertyInfo(0x10099, kAudioUnitScope_Global, 0, &size, &writable),
              kAudioUnitErr_InvalidProperty);
    // These two calls go straight to the C function, with first the data pointer and then the size
    // pointer null. Each is answered with a status.
    size = sizeof label;
    EXPECT_EQ(AudioUnitGetProperty(instance->Unit(), kProperty_Label, kAudioUnitScope_Global, 0, nullptr, &size),
              kAudio_ParamError);
    EXPECT_EQ(AudioUnitGetProperty(instance->Unit(), kProperty_Label, kAudioUnitScope_Global, 0, &label, nullptr),
              kAudio_ParamError);
    // The label is still 7, so none of the refused calls above changed the stored value.
    ASSERT_NOERR(instance->GetPropertyValue(kProperty_Label, &label));
    EXPECT_EQ(label, 7u);
}

TEST_F(InstrumentHostTest, ParametersHaveInformationAndRefuseWrongScopesAndIdentifiers) {
    auto instance = OpenInstance();
    ASSERT_TRUE(instance);
    std::vector<AudioUnitParameterID> ids;
    ASSERT_NOERR(instance->GetParameterList(&ids));
    // The order counts as well as the contents, since the vectors are compared element by element.
    EXPECT_EQ(ids, (std::vector<AudioUnitParameterID>{kParam_Gain, kParam_Watched, kParam_Other}));
    AudioUnitParameterInfo info{};
    ASSERT_NOERR(instance->GetParameterInfo(kParam_Gain, &info));
    EXPECT_STREQ(info.name, "Gain");
    EXPECT_EQ(info.defaultValue, kDefaultGain);
    // Starts at -1, so a call that reported success without writing would be noticed.
    AudioUnitParameterValue value = -1.0f;
    ASSERT_NOERR(instance->GetParameter(kParam_Gain, &value));
    EXPECT_EQ(value, kDefaultGain);

    // Used here as an identifier that no parameter has. Setting and getting must both refuse it.
    EXPECT_EQ(instance->SetParameter(kNumberOfParameters, 1.0f), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(instance->GetParameter(kNumberOfParameters, &value), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(instance->SetParameter(kParam_Gain, 1.0f, kAudioUnitScope_Note), kAudioUnitErr_InvalidScope);
    EXPECT_EQ(instance->GetParameter(kParam_Gain, nullptr), kAudio_ParamError);
}

TEST_F(InstrumentHostTest, SavedStateRestoresTheParameters) {
    auto instance = OpenInstance();
    ASSERT_TRUE(instance);
    // 0.25 and 42 are exact in binary floating point, so they can be compared for equality after
    // the trip through XML.
    ASSERT_NOERR(instance->SetParameter(kParam_Gain, 0.25f));
    ASSERT_NOERR(instance->SetParameter(kParam_Other, 42.0f));
    CFRef<CFPropertyListRef> state;
    ASSERT_NOERR(instance->SaveState(&state));
    ASSERT_TRUE(state);

    // Through XML and back, as a host document keeps it.
    CFRef<CFDataRef> xml(CFPropertyListCreateData(nullptr, state.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    ASSERT_TRUE(xml);
    CFRef<CFPropertyListRef> reread(CFPropertyListCreateWithData(nullptr, xml.get(), 0, nullptr, nullptr));
    ASSERT_TRUE(reread);

    // A second instance that has never been given these values, so they can only come from the
    // saved state.
    auto other = OpenInstance();
    ASSERT_TRUE(other);
    ASSERT_NOERR(other->RestoreState(reread.get()));
    AudioUnitParameterValue value = 0.0f;
    ASSERT_NOERR(other->GetParameter(kParam_Gain, &value));
    EXPECT_EQ(value, 0.25f);
    ASSERT_NOERR(other->GetParameter(kParam_Other, &value));
    EXPECT_EQ(value, 42.0f);

    EXPECT_EQ(other->RestoreState(nullptr), kAudio_ParamError);
    // A string is a valid property list, but it is not a saved state, so the refusal has to come
    // from looking at what it contains.
    CFRef<CFStringRef> notState(CFStringCreateWithCString(nullptr, "not a state", kCFStringEncodingUTF8));
    EXPECT_NE(other->RestoreState(notState.get()), noErr);
    // Neither failed restore may disturb what the successful one set.
    ASSERT_NOERR(other->GetParameter(kParam_Gain, &value));
    EXPECT_EQ(value, 0.25f);
}

TEST_F(InstrumentHostTest, BadRenderCallsAreAnsweredWithStatuses) {
    auto instance = OpenInstance();
    ASSERT_TRUE(instance);
    ASSERT_NOERR(instance->SetStreamFormat(Host::MakeFloatStreamFormat(kSampleRate, 2)));
    ASSERT_NOERR(instance->SetMaximumFramesPerSlice(256));
    // Room for 512 frames, twice the maximum set above. The 512-frame call below is therefore
    // refused for exceeding the maximum and not for lack of space.
    Host::RenderBufferList buffers(Host::MakeFloatStreamFormat(kSampleRate, 2), 512);
    AudioTimeStamp timeStamp{};
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    AudioUnit unit = instance->Unit();

    // Before Initialize.
    EXPECT_EQ(AudioUnitRender(unit, &flags, &timeStamp, 0, 256, buffers.Prepare(256)), kAudioUnitErr_Uninitialized);
    ASSERT_NOERR(instance->Initialize());
    // The same call as before Initialize, now accepted. It is the baseline: each later call
    // changes one thing in it, so its status belongs to that change.
    ASSERT_NOERR(AudioUnitRender(unit, &flags, &timeStamp, 0, 256, buffers.Prepare(256)));

    EXPECT_EQ(AudioUnitRender(unit, &flags, &timeStamp, 0, 512, buffers.Prepare(512)),
              kAudioUnitErr_TooManyFramesToProcess);
    // The instrument has one output element, number 0, so element 1 is refused.
    EXPECT_EQ(AudioUnitRender(unit, &flags, &timeStamp, 1, 256, buffers.Prepare(256)), kAudioUnitErr_InvalidElement);
    EXPECT_EQ(AudioUnitRender(unit, &flags, &timeStamp, 0, 256, nullptr), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(unit, &flags, nullptr, 0, 256, buffers.Prepare(256)), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(unit, nullptr, &timeStamp, 0, 256, buffers.Prepare(256)), kAudio_ParamError);
    // Buffers shorter than the frames asked for.
    AudioBufferList* list = buffers.Prepare(128);
    EXPECT_EQ(AudioUnitRender(unit, &flags, &timeStamp, 0, 256, list), kAudio_ParamError);
    // One buffer where the format has two.
    list = buffers.Prepare(256);
    // Changes the list inside the buffers object, so the count is put back to 2 afterwards. The
    // call with the null unit then has only that one thing wrong.
    list->mNumberBuffers = 1;
    EXPECT_EQ(AudioUnitRender(unit, &flags, &timeStamp, 0, 256, list), kAudio_ParamError);
    list->mNumberBuffers = 2;
    EXPECT_EQ(AudioUnitRender(nullptr, &flags, &timeStamp, 0, 256, list), kAudio_ParamError);

    // The renderer refuses blocks beyond the maximum before asking the unit.
    Host::MidiScheduler scheduler;
    // The block size of 1024 is four times the unit's maximum of 256.
    Host::OfflineRenderer renderer(*instance, scheduler, 1024);
    EXPECT_EQ(renderer.Prepare(), kAudioUnitErr_TooManyFramesToProcess);
    // The instance is initialised at this point, so the status speaks of the renderer, whose
    // Prepare failed. Rendering needs a successful Prepare first.
    EXPECT_EQ(renderer.Render(256), kAudioUnitErr_Uninitialized);
}

TEST_F(InstrumentHostTest, UninitialisingAndClosingAreClean) {
    auto instance = OpenInstance();
    ASSERT_TRUE(instance);
    ASSERT_NOERR(Configure(*instance, kSampleRate, 2, false, 256));
    Host::MidiScheduler scheduler;
    // No release is scheduled, so the note is still held when the instrument is uninitialised.
    scheduler.ScheduleNoteOn(0, 0, 60, 100);
    {
        // The inner scope ends the renderer's life before Uninitialize, so nothing that renders
        // from the instance is left by then.
        Host::OfflineRenderer renderer(*instance, scheduler);
        ASSERT_NOERR(renderer.Prepare());
        ASSERT_NOERR(renderer.Render(1024));
    }
    ASSERT_NOERR(instance->Uninitialize());
    EXPECT_FALSE(instance->IsInitialized());
    // Succeeds without another Configure, so the format and the maximum block size outlast
    // Uninitialize.
    ASSERT_NOERR(instance->Initialize());
    // The destructor uninitialises and closes an initialised instance.
}

} // namespace
