// The built component under a render thread and a second thread that, all at once,
// sets every parameter 500 times (plain sets and announced sets, which reach the
// instrument's own listener), delivers notes and, through the custom properties,
// loads kits, pastes pads and auditions. Run under ThreadSanitizer: no race may be
// reported, render keeps succeeding with finite samples, and once both threads are
// done every parameter holds the last value set.
#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/RenderBufferList.h>
#include <Host/StreamFormat.h>

#include <AudioToolbox/AudioUnitUtilities.h>
#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>
#include <TarvokinelleProperties.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr UInt32 kParameterCount = 298;
constexpr int kRounds = 500;
constexpr UInt32 kBlock = 256;

class RenderThread {
public:
    explicit RenderThread(AudioUnit unit)
        : mUnit(unit), mBuffers(Host::MakeFloatStreamFormat(44100.0, 2, false), kBlock),
          mThread([this] { Run(); }) {}
    ~RenderThread() { Stop(); }

    void Stop() {
        mRunning.store(false);
        if (mThread.joinable())
            mThread.join();
    }
    int Blocks() const { return mBlocks.load(); }
    int Failures() const { return mFailures.load(); }
    bool Finite() const { return mFinite.load(); }

private:
    void Run() {
        std::int64_t sampleTime = 0;
        while (mRunning.load()) {
            AudioTimeStamp timeStamp{};
            timeStamp.mSampleTime = static_cast<Float64>(sampleTime);
            timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
            AudioUnitRenderActionFlags flags = 0;
            if (AudioUnitRender(mUnit, &flags, &timeStamp, 0, kBlock, mBuffers.Prepare(kBlock)) !=
                noErr)
                mFailures.fetch_add(1);
            for (UInt32 c = 0; c < 2; ++c)
                for (UInt32 i = 0; i < kBlock; ++i)
                    if (!std::isfinite(mBuffers.Sample(c, i)))
                        mFinite.store(false);
            sampleTime += kBlock;
            mBlocks.fetch_add(1);
        }
    }

    AudioUnit mUnit;
    Host::RenderBufferList mBuffers;
    std::atomic<bool> mRunning{true};
    std::atomic<int> mBlocks{0};
    std::atomic<int> mFailures{0};
    std::atomic<bool> mFinite{true};
    std::thread mThread;
};

// A value inside the parameter's range that depends on the round, so every round
// writes something new; "Output Switch" stays below 1 (bus 0, the only bus).
using namespace TarvokinelleProperty;

CFRef<CFURLRef> FileURL(const std::filesystem::path& path) {
    const std::string text = path.string();
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()),
        false));
}

OSStatus KitRequest(Host::AudioUnitInstance& instance, SInt8 op, CFURLRef url) {
    CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, "Threads", kCFStringEncodingUTF8));
    const PV_KitFileProperty request{url, op, name.get(), 0, false};
    return instance.SetPropertyValue(kProperty_KitFile, request);
}

OSStatus PadEdit(Host::AudioUnitInstance& instance, SInt8 op, SInt16 source, SInt16 destination) {
    const PV_PadEditProperty request{op, source, destination, 0, false};
    return instance.SetPropertyValue(kProperty_PadEditBuffer, request);
}

float ValueFor(const AudioUnitParameterInfo& info, UInt32 id, int round) {
    const float fraction =
        static_cast<float>((round * 37 + static_cast<int>(id) * 11) % 97) / 97.0f;
    return info.minValue + (info.maxValue - info.minValue) * fraction;
}

TEST(ValidateThreads, EverythingAtOnceLosesNothing) {
    std::string error;
    std::shared_ptr<Host::ComponentBundle> bundle =
        Host::ComponentBundle::Open(TK_INSTRUMENT_BUNDLE, &error);
    ASSERT_TRUE(bundle) << error;
    const Host::ComponentInfo* component =
        bundle->Find(ComponentDescription{kAudioUnitType_MusicDevice, 0, 0, 0, 0});
    ASSERT_NE(component, nullptr);
    std::unique_ptr<Host::AudioUnitInstance> instance;
    ASSERT_EQ(Host::AudioUnitInstance::Open(bundle, *component, &instance), noErr);
    ASSERT_EQ(instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, 2, false)), noErr);
    ASSERT_EQ(instance->SetMaximumFramesPerSlice(kBlock), noErr);
    ASSERT_EQ(instance->Initialize(), noErr);

    std::vector<AudioUnitParameterInfo> infos(kParameterCount);
    for (UInt32 id = 0; id < kParameterCount; ++id) {
        ASSERT_EQ(instance->GetParameterInfo(id, &infos[id]), noErr);
        if (infos[id].cfNameString && (infos[id].flags & kAudioUnitParameterFlag_CFNameRelease))
            CFRelease(infos[id].cfNameString);
    }

    // A kit to load again and again while rendering.
    CFPlatform::SetNoticesEchoToStandardError(false);
    const std::filesystem::path kitPath =
        std::filesystem::temp_directory_path() /
        ("validate-threads-" + std::to_string(getpid()) + ".tkpl");
    CFRef<CFURLRef> kit = FileURL(kitPath);
    ASSERT_EQ(KitRequest(*instance, kKitFileSave, kit.get()), noErr) << kitPath;

    std::vector<float> last(kParameterCount, 0.0f);
    {
        RenderThread render(instance->Unit());
        for (int round = 0; round < kRounds; ++round) {
            // Kit loads, pad copies and pastes and auditions come before the round's
            // sets, so the last round's sets are the last word on every value.
            if (round % 25 == 0) {
                ASSERT_EQ(KitRequest(*instance, kKitFileLoad, kit.get()), noErr);
            }
            if (round % 10 == 5) {
                ASSERT_EQ(PadEdit(*instance, kCopyToClipboard, static_cast<SInt16>(round % 3), 0),
                          noErr);
                ASSERT_EQ(PadEdit(*instance, kPasteFromClipboard, 0,
                                  static_cast<SInt16>((round + 1) % 3)),
                          noErr);
                ASSERT_EQ(PadEdit(*instance, kSwapPads, 0, 2), noErr);
            }
            const PV_NoteTriggerProperty audition{static_cast<UInt32>(round % 3),
                                                  round % 2 == 0 ? 1u : 0u, 90};
            ASSERT_EQ(instance->SetPropertyValue(kProperty_NoteTrigger, audition), noErr);
            for (UInt32 id = 0; id < kParameterCount; ++id) {
                const float value = ValueFor(infos[id], id, round);
                if (round % 2 == 0) {
                    ASSERT_EQ(instance->SetParameter(id, value), noErr);
                } else {
                    const AudioUnitParameter parameter{instance->Unit(), id, kAudioUnitScope_Global,
                                                       0};
                    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, value, 0), noErr);
                }
                last[id] = value;
            }
            // Notes delivered off the render thread, as a host with its own MIDI thread does.
            const auto key = static_cast<UInt32>(36 + round % 3);
            instance->MIDIEvent(0x90, key, 100, 0);
            if (round % 4 == 3)
                instance->MIDIEvent(0x80, key, 0, 0);
        }
        // Let the render thread take what was handed over last.
        const int seen = render.Blocks();
        while (render.Blocks() < seen + 4)
            std::this_thread::yield();
        render.Stop();
        EXPECT_GT(render.Blocks(), 4);
        EXPECT_EQ(render.Failures(), 0);
        EXPECT_TRUE(render.Finite());
    }

    std::filesystem::remove(kitPath);
    for (UInt32 id = 0; id < kParameterCount; ++id) {
        AudioUnitParameterValue value = -12345.0f;
        ASSERT_EQ(instance->GetParameter(id, &value), noErr);
        EXPECT_EQ(value, last[id]) << "parameter " << id;
    }
}

} // namespace
