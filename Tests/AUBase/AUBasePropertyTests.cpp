// The audio-unit base through the component entry: lifecycle, formats, property
// and parameter dispatch, bad calls answered with statuses, listeners, saved state
// and exceptions turned into statuses.
#include "support/TestSynth.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>
#include <gtest/gtest.h>

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include <tuple>

using namespace testsynth;

namespace {

// Reads the output format in the caller's place. It uses EXPECT because ASSERT returns without a
// value and cannot be used in a function that returns one; the zeroed record gives a defined
// result if the call fails.
AudioStreamBasicDescription GetFormat(AudioUnit unit) {
    AudioStreamBasicDescription format{};
    UInt32 size = sizeof(format);
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, &size),
              noErr);
    return format;
}

TEST(AUBaseLifecycle, OpensAnswersVersionAndCloses) {
    Host host;
    ASSERT_NE(host.Unit(), nullptr);
    EXPECT_EQ(CallComponentVersion(host.Unit()), 0x00010200);
    EXPECT_EQ(CallComponentCanDo(host.Unit(), kMusicDeviceMIDIEventSelect), 1);
    EXPECT_EQ(CallComponentCanDo(host.Unit(), kAudioUnitRenderSelect), 1);
    // A selector the unit does not know is answered with 0, not with an error status.
    EXPECT_EQ(CallComponentCanDo(host.Unit(), 0x0777), 0);
    EXPECT_FALSE(host.Synth().IsInitialized());
    EXPECT_EQ(host.Synth().GetComponentDescription().componentSubType, FourCC("tsin"));
}

TEST(AUBaseLifecycle, UnknownSelectorIsBadComponentSelector) {
    Host host;
    ComponentParameters params{};
    params.what = 0x0777;
    EXPECT_EQ(CallComponentDispatch(host.Unit(), &params), badComponentSelector);
}

TEST(AUBaseLifecycle, ShortParameterBlocksAreParameterErrors) {
    Host host;
    ComponentParameters params{};
    params.what = kAudioUnitGetPropertySelect;
    // Two words are too few for the arguments of the property call, and the same short size is
    // kept for the render and MIDI selectors below. The size has to be checked before the
    // arguments are read.
    params.paramSize = 2 * sizeof(ComponentParamWord);
    EXPECT_EQ(CallComponentDispatch(host.Unit(), &params), kAudio_ParamError);
    params.what = kAudioUnitRenderSelect;
    EXPECT_EQ(CallComponentDispatch(host.Unit(), &params), kAudio_ParamError);
    params.what = kMusicDeviceMIDIEventSelect;
    EXPECT_EQ(CallComponentDispatch(host.Unit(), &params), kAudio_ParamError);
    // The entry point is called directly here to pass null pointers: a missing parameter block is
    // a parameter error, while a missing instance with a valid block is a bad instance.
    EXPECT_EQ(TestSynthEntry(nullptr, nullptr), kAudio_ParamError);
    params.what = kAudioUnitInitializeSelect;
    EXPECT_EQ(TestSynthEntry(&params, nullptr), badComponentInstance);
}

TEST(AUBaseLifecycle, CloseOfAnInitialisedUnitCleansUpFirst) {
    // The counter is static because a local class cannot use the automatic variables of the
    // function around it.
    static int sCleanups = 0;
    struct Counting : TestSynth {
        using TestSynth::TestSynth;
        void Cleanup() override {
            ++sCleanups;
            TestSynth::Cleanup();
        }
    };
    // The lambda captures nothing, so it can serve as a plain entry function that creates the
    // counting class.
    const auto entry = [](ComponentParameters* p, void* s) { return AUComponentEntry<Counting>(p, s); };
    AudioUnit unit = nullptr;
    ASSERT_EQ(OpenAComponentWithEntry(entry, &kDescription, &unit), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    // The unit is still initialised when it is closed, so closing has to run the clean-up, and
    // exactly once.
    EXPECT_EQ(CloseComponent(unit), noErr);
    EXPECT_EQ(sCleanups, 1);
    ASSERT_EQ(OpenAComponentWithEntry(entry, &kDescription, &unit), noErr);
    EXPECT_EQ(CloseComponent(unit), noErr); // never initialised: no cleanup
    EXPECT_EQ(sCleanups, 1);
}

TEST(AUBaseLifecycle, AThrowingConstructorAnswersItsStatus) {
    struct Throwing : TestSynth {
        // The exception leaves the constructor after the base has been built, so the failure
        // arises in the middle of opening.
        explicit Throwing(ComponentInstance instance) : TestSynth(instance) { throw std::bad_alloc(); }
    };
    const auto entry = [](ComponentParameters* p, void* s) { return AUComponentEntry<Throwing>(p, s); };
    AudioUnit unit = nullptr;
    // The allocation failure becomes a memory status instead of escaping through the component
    // call, and the caller's unit stays null, leaving nothing to close.
    EXPECT_EQ(OpenAComponentWithEntry(entry, &kDescription, &unit), memFullErr);
    EXPECT_EQ(unit, nullptr);
}

// Initialise with each format and render: buffers of the format come back.
class AUBaseFormats : public ::testing::TestWithParam<std::tuple<Float64, UInt32, bool>> {};

// Checks that the format, the buffer layout and the rendered samples agree for one combination of
// rate, channel count and interleaving.
TEST_P(AUBaseFormats, InitialiseAndRenderInTheFormat) {
    const auto [rate, channels, interleaved] = GetParam();
    Host host;
    ASSERT_EQ(host.Start(rate, channels, interleaved, 256), noErr);
    const AudioStreamBasicDescription format = GetFormat(host.Unit());
    EXPECT_EQ(format.mSampleRate, rate);
    EXPECT_EQ(format.mChannelsPerFrame, channels);
    EXPECT_EQ((format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0, interleaved);
    EXPECT_EQ(host.Synth().GetOutput(0)->GetMaxFrames(), 256u);
    // No render has run yet, so the note is queued and starts at frame 0 of the block below.
    ASSERT_EQ(MusicDeviceMIDIEvent(host.Unit(), 0x90, 69, 127, 0), noErr);
    ASSERT_EQ(host.Render(256), noErr);
    const AudioBufferList& list = host.List();
    // Interleaved audio comes in a single buffer and other audio in one buffer for each channel.
    // With 256 frames, a mono buffer has 1024 bytes and an interleaved stereo buffer 2048.
    ASSERT_EQ(list.mNumberBuffers, interleaved ? 1u : channels);
    EXPECT_EQ(list.mBuffers[0].mDataByteSize, 256u * (interleaved ? channels : 1) * sizeof(Float32));
    // Every channel carries the sine; frame 10 of the 440 Hz tone.
    const double expected = ExpectedSine(69, 127, rate, 0, 10);
    for (UInt32 c = 0; c < channels; ++c) {
        // In an interleaved buffer, frame 10 of channel c sits at 10 times the channel count plus
        // c, so for stereo at 20 and 21.
        const Float32 sample = interleaved ? host.Samples(0)[10 * channels + c] : host.Samples(c)[10];
        EXPECT_NEAR(sample, expected, 1e-5) << "channel " << c;
    }
}

// The set covers mono, stereo and six separate channels, plus stereo in one interleaved buffer.
INSTANTIATE_TEST_SUITE_P(Formats, AUBaseFormats,
                         ::testing::Values(std::make_tuple(44100.0, 1u, false), std::make_tuple(48000.0, 2u, false),
                                           std::make_tuple(96000.0, 2u, true), std::make_tuple(48000.0, 6u, false)));

TEST(AUBaseFormats, InvalidFormatsAreRefusedAndChangeNothing) {
    Host host;
    const AudioStreamBasicDescription before = GetFormat(host.Unit());
    // Starts from a valid stereo float format and damages a single field, so each refusal can be
    // traced to that field.
    auto withChange = [](auto change) {
        AudioStreamBasicDescription format = AUIOElement::MakeFloatFormat(48000, 2, false);
        change(format);
        return format;
    };
    // The frame size of 8 is wrong because each buffer of a non-interleaved format carries one
    // 4-byte sample for a frame. The NaN rate would pass a check that only rejects rates at or
    // below zero.
    const AudioStreamBasicDescription bad[] = {
        withChange([](auto& f) { f.mFormatID = FourCC("aac "); }),
        withChange([](auto& f) { f.mBitsPerChannel = 16; }),
        withChange([](auto& f) { f.mChannelsPerFrame = 0; }),
        withChange([](auto& f) { f.mSampleRate = 0; }),
        withChange([](auto& f) { f.mSampleRate = std::nan(""); }),
        withChange([](auto& f) { f.mBytesPerFrame = 8; }),
        withChange([](auto& f) { f.mFormatFlags &= ~kAudioFormatFlagIsFloat; }),
    };
    for (const auto& format : bad)
        EXPECT_EQ(AudioUnitSetProperty(host.Unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0,
                                       &format, sizeof(format)),
                  kAudioUnitErr_FormatNotSupported);
    const AudioStreamBasicDescription after = GetFormat(host.Unit());
    // The complete record is compared, so a refused format that had been stored in part would show
    // up.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
}

TEST(AUBaseFormats, FormatAndMaxFramesAreFixedWhileInitialised) {
    Host host;
    ASSERT_EQ(host.Start(), noErr);
    UInt32 size = 0;
    // Starts as true, so the false expected below must have been written by the call.
    Boolean writable = true;
    ASSERT_EQ(AudioUnitGetPropertyInfo(host.Unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &size,
                                       &writable),
              noErr);
    EXPECT_EQ(size, sizeof(AudioStreamBasicDescription));
    EXPECT_FALSE(writable);
    // Frame limit and format are refused while the unit is initialised, and the format is accepted
    // again after uninitialising.
    EXPECT_EQ(host.SetFormat(44100, 1, false), kAudioUnitErr_PropertyNotWritable);
    EXPECT_EQ(host.SetMaxFrames(1024), kAudioUnitErr_PropertyNotWritable);
    ASSERT_EQ(AudioUnitUninitialize(host.Unit()), noErr);
    EXPECT_EQ(host.SetFormat(44100, 1, false), noErr);
    // Zero and one more than the limit are refused by value. This status differs from the one for
    // an initialised unit, which would hide the range check.
    EXPECT_EQ(host.SetMaxFrames(0), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(host.SetMaxFrames(AUBase::kMaxFramesPerSliceLimit + 1), kAudioUnitErr_InvalidPropertyValue);
}

TEST(AUBaseRender, RenderBeforeInitialiseIsUninitialised) {
    Host host;
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp{};
    AudioBufferList list{};
    // The list is empty as well, yet the answer is the uninitialised status, so that state is
    // reported ahead of any fault in the list.
    EXPECT_EQ(AudioUnitRender(host.Unit(), &flags, &stamp, 0, 64, &list), kAudioUnitErr_Uninitialized);
}

TEST(AUBaseRender, TooManyFramesRendersNothing) {
    Host host;
    ASSERT_EQ(host.Start(48000, 2, false, 128), noErr);
    ASSERT_EQ(MusicDeviceMIDIEvent(host.Unit(), 0x90, 69, 127, 0), noErr);
    // The fill value makes a write to the buffer visible: silence or a sine would replace the
    // sevens.
    host.MutableSamples(0).assign(128, 7.0f);
    // One frame above the maximum of 128 is refused before anything is rendered. The sample count,
    // the buffer and the queued note are all checked to be unchanged.
    EXPECT_EQ(host.Render(129), kAudioUnitErr_TooManyFramesToProcess);
    EXPECT_EQ(host.Synth().GetAbsoluteSampleFrame(), 0u);
    EXPECT_EQ(host.Samples(0)[5], 7.0f); // untouched
    // The attack counts show that the queued note was not started by the refused render.
    EXPECT_EQ(host.Synth().Voice(0).attacks + host.Synth().Voice(1).attacks, 0); // the queued note waits
    OSStatus lastError = 0;
    UInt32 size = sizeof(lastError);
    EXPECT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_LastRenderError, kAudioUnitScope_Global, 0,
                                   &lastError, &size),
              noErr);
}

TEST(AUBaseRender, BadRenderArgumentsAreParameterErrors) {
    Host host;
    ASSERT_EQ(host.Start(48000, 2, false, 128), noErr);
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp{};
    AudioBufferList& list = host.List();
    EXPECT_EQ(AudioUnitRender(host.Unit(), nullptr, &stamp, 0, 64, &list), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(host.Unit(), &flags, nullptr, 0, 64, &list), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(host.Unit(), &flags, &stamp, 0, 64, nullptr), kAudio_ParamError);
    // The unit has one output element, so element 1 is reported as an invalid element and not as a
    // general parameter error.
    EXPECT_EQ(AudioUnitRender(host.Unit(), &flags, &stamp, 1, 64, &list), kAudioUnitErr_InvalidElement);
    // A list with the wrong buffer count or a buffer too small for the frames.
    AudioBufferList one{};
    // The format has two separate channels, so a list with a single buffer does not match it.
    one.mNumberBuffers = 1;
    EXPECT_EQ(AudioUnitRender(host.Unit(), &flags, &stamp, 0, 64, &one), kAudio_ParamError);
    // Sixteen samples take 64 bytes in each buffer, while 64 frames need 256. The unit has to
    // compare the stated byte size with the frame count before writing.
    Float32 small[2][16] = {};
    for (UInt32 b = 0; b < 2; ++b) {
        list.mBuffers[b].mData = small[b];
        list.mBuffers[b].mDataByteSize = sizeof(small[b]);
    }
    EXPECT_EQ(AudioUnitRender(host.Unit(), &flags, &stamp, 0, 64, &list), kAudio_ParamError);
}

// A host may pass null data pointers. The unit then fills in pointers to its own channel buffers,
// which remain the unit's property.
TEST(AUBaseRender, NullBufferDataPointsAtTheUnitsBuffers) {
    Host host;
    ASSERT_EQ(host.Start(48000, 2, false, 128), noErr);
    AudioBufferList& list = host.List();
    for (UInt32 b = 0; b < 2; ++b) list.mBuffers[b].mData = nullptr;
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp{};
    ASSERT_EQ(AudioUnitRender(host.Unit(), &flags, &stamp, 0, 100, &list), noErr);
    EXPECT_EQ(list.mBuffers[1].mData, host.Synth().GetOutput(0)->GetChannelData(1));
    // The size follows the frames rendered and not the maximum: 100 frames of 4 bytes are 400.
    EXPECT_EQ(list.mBuffers[1].mDataByteSize, 400u);
}

#if defined(__SSE__)
TEST(AUBaseRender, RenderRunsWithDenormalsFlushedAndRestoresTheMode) {
    // Static, so that the local class can write it; its Render override records the control
    // register while the unit is rendering.
    static unsigned sModeInRender = 0;
    struct Recording : TestSynth {
        using TestSynth::TestSynth;
        OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& stamp, UInt32 frames) override {
            sModeInRender = _mm_getcsr();
            return TestSynth::Render(flags, stamp, frames);
        }
    };
    const auto entry = [](ComponentParameters* p, void* s) { return AUComponentEntry<Recording>(p, s); };
    AudioUnit unit = nullptr;
    ASSERT_EQ(OpenAComponentWithEntry(entry, &kDescription, &unit), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
    const unsigned before = _mm_getcsr();
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp{};
    // AudioBufferList declares one buffer, so a list of two is laid out by hand with the count
    // first and the buffers after it. The null data pointers let the unit supply the memory.
    struct {
        UInt32 count;
        AudioBuffer buffers[2];
    } two{2, {{1, 0, nullptr}, {1, 0, nullptr}}};
    ASSERT_EQ(AudioUnitRender(unit, &flags, &stamp, 0, 64, reinterpret_cast<AudioBufferList*>(&two)), noErr);
    // Combines the flush-to-zero bit 0x8000 and the denormals-are-zero bit 0x0040. The masked
    // comparison demands both.
    constexpr unsigned kFlushToZeroAndDenormalsAreZero = 0x8040;
    EXPECT_EQ(sModeInRender & kFlushToZeroAndDenormalsAreZero, kFlushToZeroAndDenormalsAreZero);
    // The complete register is compared, so the caller's mode and its status flags must both be
    // back after the render.
    EXPECT_EQ(_mm_getcsr(), before);
    CloseComponent(unit);
}
#endif

TEST(AUBaseProperties, WrongScopesElementsAndUnknownIdentifiers) {
    Host host;
    UInt32 size = 0;
    Boolean writable = false;
    // One row asks for a property at an address and names the status expected from both the info
    // call and the read.
    struct Case {
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus expected;
    };
    // The rows separate three failures: a scope that is wrong for the property, an element that
    // does not exist in a valid scope, and a property the unit does not offer. The input scope
    // itself is valid but has no elements, so element 0 there is an invalid element.
    const Case cases[] = {
        {kAudioUnitProperty_StreamFormat, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidScope},
        {kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 1, kAudioUnitErr_InvalidElement},
        {kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, kAudioUnitErr_InvalidElement},
        {kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Output, 0, kAudioUnitErr_InvalidScope},
        {kAudioUnitProperty_ElementCount, 9, 0, kAudioUnitErr_InvalidScope},
        {kAudioUnitProperty_ElementName, kAudioUnitScope_Output, 3, kAudioUnitErr_InvalidElement},
        {kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidProperty},
        {kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidProperty},
        {kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidProperty},
        {0x7777, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidProperty},
    };
    for (const Case& c : cases) {
        // Adds the property number to a failure message, since the rows share the same two checks.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(AudioUnitGetPropertyInfo(host.Unit(), c.id, c.scope, c.element, &size, &writable), c.expected);
        char data[64];
        // The size is set again for each row because the calls may change it.
        size = sizeof(data);
        EXPECT_EQ(AudioUnitGetProperty(host.Unit(), c.id, c.scope, c.element, data, &size), c.expected);
    }
}

TEST(AUBaseProperties, StandardValues) {
    Host host;
    UInt32 count = 0;
    UInt32 size = sizeof(count);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Group, 0, &count, &size),
              noErr);
    // The 16 groups match the 16 MIDI channels, and an instrument without inputs reports 0 input
    // elements.
    EXPECT_EQ(count, 16u);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Input, 0, &count, &size),
              noErr);
    EXPECT_EQ(count, 0u);
    UInt32 frames = 0;
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   &frames, &size),
              noErr);
    EXPECT_EQ(frames, AUBase::kDefaultMaxFramesPerSlice);

    AUChannelInfo channels[2] = {};
    size = sizeof(channels);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0,
                                   channels, &size),
              noErr);
    EXPECT_EQ(size, sizeof(channels));
    EXPECT_EQ(channels[1].outChannels, 2);

    // The array has room for four identifiers but the unit has two, so the returned size must
    // shrink to what was written.
    AudioUnitParameterID ids[4] = {};
    size = sizeof(ids);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids, &size),
              noErr);
    EXPECT_EQ(size, 2 * sizeof(AudioUnitParameterID));
    EXPECT_EQ(ids[1], 1u);
    // An empty parameter list has no size.
    size = sizeof(ids);
    EXPECT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Output, 0, ids, &size),
              kAudioUnitErr_InvalidProperty);

    Float64 rate = 0;
    size = sizeof(rate);
    ASSERT_EQ(host.SetFormat(96000, 2, false), noErr);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, &rate, &size),
              noErr);
    EXPECT_EQ(rate, 96000.0);
    // The sample rate is part of the stream format: a rate set through its own property has to
    // appear when the format is read back.
    rate = 22050;
    ASSERT_EQ(AudioUnitSetProperty(host.Unit(), kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, &rate,
                                   sizeof(rate)),
              noErr);
    EXPECT_EQ(GetFormat(host.Unit()).mSampleRate, 22050.0);
    // Read-only standard properties refuse sets.
    EXPECT_EQ(AudioUnitSetProperty(host.Unit(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Global, 0, &count,
                                   sizeof(count)),
              kAudioUnitErr_PropertyNotWritable);
}

TEST(AUBaseProperties, ElementNameIsCopiedAndHandedOut) {
    Host host;
    CFStringRef name = nullptr;
    UInt32 size = sizeof(name);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ElementName, kAudioUnitScope_Output, 0, &name, &size),
              noErr);
    EXPECT_EQ(CFPlatform::ToStdString(name), "Test:Out");
    // The reference handed out belongs to the caller, who must release it.
    CFRelease(name);
    // An unnamed element has no size.
    size = sizeof(name);
    EXPECT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ElementName, kAudioUnitScope_Group, 3, &name, &size),
              kAudioUnitErr_InvalidProperty);
    CFRef<CFStringRef> mutableName(CFStringCreateWithCString(nullptr, "Drums", kCFStringEncodingUTF8));
    // The property's data is the reference itself, so the call receives the address of a variable
    // holding it and the size of a reference.
    CFStringRef handed = mutableName.get();
    ASSERT_EQ(AudioUnitSetProperty(host.Unit(), kAudioUnitProperty_ElementName, kAudioUnitScope_Group, 3, &handed,
                                   sizeof(handed)),
              noErr);
    // Gives up the test's own reference before reading the name back, so the unit has to hold the
    // name by itself.
    mutableName.Reset();
    size = sizeof(name);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ElementName, kAudioUnitScope_Group, 3, &name, &size),
              noErr);
    EXPECT_EQ(CFPlatform::ToStdString(name), "Drums");
    CFRelease(name);
}

TEST(AUBaseProperties, ShortBufferGetsTheLeadingPart) {
    Host host;
    ASSERT_EQ(host.SetFormat(48000, 2, false), noErr);
    const AudioStreamBasicDescription full = GetFormat(host.Unit());
    unsigned char part[12];
    // The marker value fills the two bytes beyond the requested ten, where a write past the
    // caller's size would show.
    std::memset(part, 0xEE, sizeof(part));
    UInt32 size = 10;
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, part, &size),
              noErr);
    // A short buffer is not an error here: the call succeeds, copies the first ten bytes and
    // reports ten.
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::memcmp(part, &full, 10), 0);
    EXPECT_EQ(part[10], 0xEE); // nothing past the caller's size
}

TEST(AUBaseProperties, ShortBufferForACreatedReferenceLeaksNothing) {
    Host host;
    const CFIndex before = CFPlatformLiveObjectCount();
    // Four bytes cannot hold a complete 64-bit reference. The caller could not release an object
    // from such a part, so the unit has to release what it created.
    unsigned char part[4];
    UInt32 size = sizeof(part);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, part, &size),
              noErr);
    AudioUnitParameterNameInfo clump{1, kAudioUnitParameterName_Full, nullptr};
    // The size stops just before the name field, so the caller's record ends where the created
    // string would have been stored.
    size = offsetof(AudioUnitParameterNameInfo, outName);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ParameterClumpName, kAudioUnitScope_Global, 0, &clump,
                                   &size),
              noErr);
    EXPECT_EQ(clump.outName, nullptr);
    // Neither of the two short reads may leave an object alive, neither the saved state nor the
    // clump name.
    EXPECT_EQ(CFPlatformLiveObjectCount(), before);
    // The whole value does hand the caller live objects, so the count above can see a leak.
    CFPropertyListRef state = nullptr;
    size = sizeof(state);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size),
              noErr);
    EXPECT_GT(CFPlatformLiveObjectCount(), before);
    // Releasing the dictionary brings the count back to its start, so the objects inside it are
    // not held by anything else.
    CFRelease(state);
    EXPECT_EQ(CFPlatformLiveObjectCount(), before);
}

// Goes through the calls that take pointers and expects a status where a null would otherwise be
// dereferenced.
TEST(AUBaseProperties, NullPointersAreParameterErrors) {
    Host host;
    UInt32 size = 4;
    UInt32 value = 0;
    EXPECT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   nullptr, &size),
              kAudio_ParamError);
    EXPECT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   &value, nullptr),
              kAudio_ParamError);
    EXPECT_EQ(AudioUnitSetProperty(host.Unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   nullptr, 4),
              kAudio_ParamError);
    // Here the pointer is valid, but four bytes do not make up a stream format. Unlike a short
    // read, a short set is refused.
    EXPECT_EQ(AudioUnitSetProperty(host.Unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &value, 4),
              kAudio_ParamError); // short record
    // The pointer to the data is valid while the reference stored there is null, so checking the
    // outer pointer alone would not catch it.
    CFPropertyListRef none = nullptr;
    EXPECT_EQ(AudioUnitSetProperty(host.Unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &none,
                                   sizeof(none)),
              kAudio_ParamError);
    EXPECT_EQ(AudioUnitGetParameter(host.Unit(), kParam_Gain, kAudioUnitScope_Global, 0, nullptr), kAudio_ParamError);
    EXPECT_EQ(AudioUnitAddPropertyListener(host.Unit(), 0, nullptr, nullptr), kAudio_ParamError);
    // The value is passed by pointer inside the record, so a null there has to be found after the
    // outer arguments have passed.
    AudioUnitParameterStringFromValue fromValue{kParam_Gain, nullptr, nullptr};
    size = sizeof(fromValue);
    EXPECT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0,
                                   &fromValue, &size),
              kAudio_ParamError);
    // Null info out pointers are allowed.
    EXPECT_EQ(AudioUnitGetPropertyInfo(host.Unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, nullptr,
                                       nullptr),
              noErr);
}

TEST(AUBaseParameters, GetAndSetByIdentifierScopeAndElement) {
    Host host;
    ASSERT_EQ(AudioUnitSetParameter(host.Unit(), kParam_Detune, kAudioUnitScope_Global, 0, 0.25f, 0), noErr);
    Float32 value = 0;
    ASSERT_EQ(AudioUnitGetParameter(host.Unit(), kParam_Detune, kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_EQ(value, 0.25f);
    // Reads the value from the global element directly, so the set is known to have reached the
    // element and not just the call's answer.
    EXPECT_EQ(host.Synth().Globals()->GetParameter(kParam_Detune), 0.25f);
    // The unit has parameters 0 and 1, so 2 is the first unknown one. The next lines use a valid
    // parameter with a bad element, then a bad scope, and then a group, which has no such
    // parameter.
    EXPECT_EQ(AudioUnitSetParameter(host.Unit(), 2, kAudioUnitScope_Global, 0, 1.0f, 0), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(AudioUnitGetParameter(host.Unit(), 0, kAudioUnitScope_Global, 1, &value), kAudioUnitErr_InvalidElement);
    EXPECT_EQ(AudioUnitGetParameter(host.Unit(), 0, 7, 0, &value), kAudioUnitErr_InvalidScope);
    EXPECT_EQ(AudioUnitGetParameter(host.Unit(), 0, kAudioUnitScope_Group, 0, &value), kAudioUnitErr_InvalidParameter);
}

TEST(AUBaseParameters, InfoHandsTheHostAReleasableName) {
    Host host;
    AudioUnitParameterInfo info{};
    UInt32 size = sizeof(info);
    // For this property the element argument carries the parameter number.
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, kParam_Gain,
                                   &info, &size),
              noErr);
    EXPECT_STREQ(info.name, "Gain");
    EXPECT_EQ(info.defaultValue, 1.0f);
    // The flag tells the host that it owns the string and has to release it, as the test does
    // below.
    EXPECT_TRUE(info.flags & kAudioUnitParameterFlag_CFNameRelease);
    EXPECT_EQ(CFPlatform::ToStdString(info.cfNameString), "Gain");
    CFRelease(info.cfNameString);
    // Since the element is the parameter number here, an unknown one is reported as an invalid
    // parameter and not as an invalid element.
    EXPECT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 9, &info, &size),
              kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Input, 0, &info, &size),
              kAudioUnitErr_InvalidScope);
}

TEST(AUBaseParameters, ClumpNameAndStringFromValueReachTheOverrides) {
    Host host;
    // The record works in both directions: it goes in with the clump number and comes back with
    // the name, which the caller then releases.
    AudioUnitParameterNameInfo clump{1, kAudioUnitParameterName_Full, nullptr};
    UInt32 size = sizeof(clump);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ParameterClumpName, kAudioUnitScope_Global, 0, &clump,
                                   &size),
              noErr);
    EXPECT_EQ(CFPlatform::ToStdString(clump.outName), "Voice");
    CFRelease(clump.outName);
    const Float32 value = 0.5f;
    // The record stores the address of the value, so the value has to stay alive until the call
    // returns.
    AudioUnitParameterStringFromValue fromValue{kParam_Gain, &value, nullptr};
    size = sizeof(fromValue);
    ASSERT_EQ(AudioUnitGetProperty(host.Unit(), kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0,
                                   &fromValue, &size),
              noErr);
    EXPECT_EQ(CFPlatform::ToStdString(fromValue.outString), "0.50");
    CFRelease(fromValue.outString);
}

// Records each notification in order, so tests can check both how many came and what they named.
struct ListenerLog {
    std::vector<std::tuple<AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement>> calls;
    // Static to fit the callback signature; the log that receives the call comes through the user
    // pointer given at registration.
    static void Proc(void* refCon, AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element) {
        static_cast<ListenerLog*>(refCon)->calls.emplace_back(unit, id, scope, element);
    }
};

TEST(AUBaseListeners, CalledAfterEverySuccessfulSetOnly) {
    Host host;
    // Two logs listen to two different properties, so a set that informed the wrong listener would
    // be noticed.
    ListenerLog log, other;
    ASSERT_EQ(AudioUnitAddPropertyListener(host.Unit(), kProperty_Counter, ListenerLog::Proc, &log), noErr);
    ASSERT_EQ(AudioUnitAddPropertyListener(host.Unit(), kAudioUnitProperty_StreamFormat, ListenerLog::Proc, &other),
              noErr);
    UInt32 value = 5;
    ASSERT_EQ(AudioUnitSetProperty(host.Unit(), kProperty_Counter, kAudioUnitScope_Global, 0, &value, sizeof(value)), noErr);
    ASSERT_EQ(log.calls.size(), 1u);
    // The notification carries the unit, property, scope and element of the set that caused it.
    EXPECT_EQ(log.calls[0], std::make_tuple(host.Unit(), kProperty_Counter, kAudioUnitScope_Global, 0u));
    EXPECT_EQ(host.Synth().counter, 5u);
    // A failed set announces nothing.
    EXPECT_EQ(AudioUnitSetProperty(host.Unit(), kProperty_Counter, kAudioUnitScope_Global, 0, &value, 2),
              kAudio_ParamError);
    // Two bytes are too few for the counter, so that set failed and the log still holds one call.
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_TRUE(other.calls.empty());
    ASSERT_EQ(host.SetFormat(44100, 1, false), noErr);
    ASSERT_EQ(other.calls.size(), 1u);
    // A format change is announced for the output scope it was made in.
    EXPECT_EQ(std::get<2>(other.calls[0]), kAudioUnitScope_Output);

    // Removal names the property, the function and the user pointer together. The set after it
    // succeeds, but the log must not grow.
    ASSERT_EQ(AudioUnitRemovePropertyListenerWithUserData(host.Unit(), kProperty_Counter, ListenerLog::Proc, &log), noErr);
    ASSERT_EQ(AudioUnitSetProperty(host.Unit(), kProperty_Counter, kAudioUnitScope_Global, 0, &value, sizeof(value)), noErr);
    EXPECT_EQ(log.calls.size(), 1u);
}

// Returns a mutable copy of the saved state, so a test can alter it without touching the
// dictionary the unit handed out.
CFRef<CFMutableDictionaryRef> SaveState(AudioUnit unit) {
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof(state);
    EXPECT_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size), noErr);
    // Takes over the reference received from the unit, so it is released when the function
    // returns, after the copy has been made.
    CFRef<CFPropertyListRef> owned(state);
    return CFRef<CFMutableDictionaryRef>(
        CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(state)));
}

// Passes the address of the reference, since the property's value is the reference and not the
// dictionary's contents.
OSStatus RestoreState(AudioUnit unit, CFPropertyListRef state) {
    return AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, sizeof(state));
}

// Saves two parameter values from one unit, sends them through XML and loads them into another,
// which must end up with the same values.
TEST(AUBaseState, RoundTripThroughAPropertyListWithoutAnnouncing) {
    Host host;
    ASSERT_EQ(AudioUnitSetParameter(host.Unit(), kParam_Gain, kAudioUnitScope_Global, 0, 0.125f, 0), noErr);
    ASSERT_EQ(AudioUnitSetParameter(host.Unit(), kParam_Detune, kAudioUnitScope_Global, 0, -3.5f, 0), noErr);
    CFRef<CFMutableDictionaryRef> state = SaveState(host.Unit());
    for (const char* key : {"version", "type", "subtype", "manufacturer", "data", "name"})
        EXPECT_TRUE(CFDictionaryContainsKey(state.get(), __CFStringMakeConstantString(key))) << key;
    SInt32 subtype = 0;
    // The subtype is stored as a signed number, so it is read as one and converted before it is
    // compared with the four-character code.
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(state.get(), CFSTR("subtype"))), kCFNumberSInt32Type,
                     &subtype);
    EXPECT_EQ(UInt32(subtype), FourCC("tsin"));

    // Through the XML form, as a host document keeps it.
    CFRef<CFDataRef> xml(CFPropertyListCreateData(nullptr, state.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    ASSERT_TRUE(xml);
    CFRef<CFPropertyListRef> read(CFPropertyListCreateWithData(nullptr, xml.get(), 0, nullptr, nullptr));
    ASSERT_TRUE(read);

    // A fresh unit starts with its default gain of 1, so the values expected below can only come
    // from the restored state.
    Host other;
    ListenerLog log;
    ASSERT_EQ(AudioUnitAddPropertyListener(other.Unit(), kProperty_Counter, ListenerLog::Proc, &log), noErr);
    ASSERT_EQ(RestoreState(other.Unit(), read.get()), noErr);
    EXPECT_EQ(other.Synth().Globals()->GetParameter(kParam_Gain), 0.125f);
    EXPECT_EQ(other.Synth().Globals()->GetParameter(kParam_Detune), -3.5f);
    // Restoring the parameters makes no call to the listener on the counter property.
    EXPECT_TRUE(log.calls.empty());
}

TEST(AUBaseState, UnreadableStatesChangeNothing) {
    Host host;
    // The state is saved with gain 0.75 and the unit then set to 0.5. A refused state must leave
    // 0.5, so a partial load would show as a different value.
    ASSERT_EQ(AudioUnitSetParameter(host.Unit(), kParam_Gain, kAudioUnitScope_Global, 0, 0.75f, 0), noErr);
    CFRef<CFMutableDictionaryRef> good = SaveState(host.Unit());
    ASSERT_EQ(AudioUnitSetParameter(host.Unit(), kParam_Gain, kAudioUnitScope_Global, 0, 0.5f, 0), noErr);

    // Each variant is a separate copy with one change, so the good state stays intact for the last
    // check.
    auto variant = [&](auto change) {
        CFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, good.get()));
        change(copy.get());
        return copy;
    };
    const auto data = static_cast<CFDataRef>(CFDictionaryGetValue(good.get(), CFSTR("data")));
    const std::vector<UInt8> bytes(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data));
    // Replaces the binary part while keeping the other entries valid, which leaves the changed
    // bytes as the only reason for a refusal.
    auto withData = [&](std::vector<UInt8> changed) {
        return variant([&](CFMutableDictionaryRef d) {
            CFRef<CFDataRef> replaced(CFDataCreate(nullptr, changed.data(), CFIndex(changed.size())));
            // The dictionary keeps its own reference, so the local one may be released when the
            // lambda ends.
            CFDictionarySetValue(d, CFSTR("data"), replaced.get());
        });
    };
    // Two missing bytes cut into the last stored value, and one extra byte leaves data over once
    // the content has been read. Both must be refused.
    std::vector<UInt8> truncated(bytes.begin(), bytes.end() - 2);
    std::vector<UInt8> longer = bytes;
    longer.push_back(0);
    std::vector<UInt8> hugeCount = bytes;
    hugeCount[0] = 0x7F; // scope count far beyond the data
    std::vector<UInt8> notFinite = bytes;
    // Counting back from the end, the last four bytes become 7F C0 00 00, a quiet NaN in
    // big-endian order, in the place of the last value.
    for (int i = 1; i <= 4; ++i) notFinite[notFinite.size() - i] = i == 4 ? 0x7F : (i == 3 ? 0xC0 : 0); // NaN bits
    // The same unrelated number stands in for the subtype and then for the version, so each
    // identity field is tested separately.
    const SInt32 otherSubtype = 1234;
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &otherSubtype));

    std::vector<CFRef<CFMutableDictionaryRef>> bad;
    bad.push_back(variant([](CFMutableDictionaryRef d) { CFDictionaryRemoveValue(d, CFSTR("data")); }));
    bad.push_back(variant([&](CFMutableDictionaryRef d) { CFDictionarySetValue(d, CFSTR("subtype"), number.get()); }));
    bad.push_back(variant([&](CFMutableDictionaryRef d) { CFDictionarySetValue(d, CFSTR("version"), number.get()); }));
    // The entry exists but is a string, so its type has to be checked before it is read as data.
    bad.push_back(variant([](CFMutableDictionaryRef d) { CFDictionarySetValue(d, CFSTR("data"), CFSTR("text")); }));
    bad.push_back(withData(truncated));
    bad.push_back(withData(longer));
    bad.push_back(withData(hugeCount));
    bad.push_back(withData(notFinite));
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(RestoreState(host.Unit(), bad[i].get()), kAudioUnitErr_InvalidPropertyValue) << "variant " << i;
        // Checked after each variant, so a failure names the first state that changed the gain.
        EXPECT_EQ(host.Synth().Globals()->GetParameter(kParam_Gain), 0.5f) << "variant " << i;
    }
    EXPECT_EQ(RestoreState(host.Unit(), CFSTR("not a dictionary")), kAudioUnitErr_InvalidPropertyValue);
    // The unaltered state still loads after the refusals, so they came from the changes and not
    // from something common to the copies.
    EXPECT_EQ(RestoreState(host.Unit(), good.get()), noErr);
    EXPECT_EQ(host.Synth().Globals()->GetParameter(kParam_Gain), 0.75f);
}

TEST(AUBaseDispatch, ExceptionsBecomeStatuses) {
    Host host;
    // Each code sent to the throwing property is paired with the status the caller must see. Code
    // 4 is expected to succeed, so the property can also be set without a failure.
    const std::pair<SInt32, OSStatus> cases[] = {
        {0, memFullErr}, {1, -12345}, {2, -77}, {3, kAudioUnitErr_Unknown}, {4, noErr}};
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(AudioUnitSetProperty(host.Unit(), kProperty_Throw, kAudioUnitScope_Global, 0, &code, sizeof(code)),
                  expected)
            << code;
    // The instance still answers afterwards.
    EXPECT_EQ(CallComponentVersion(host.Unit()), 0x00010200);
}

} // namespace
