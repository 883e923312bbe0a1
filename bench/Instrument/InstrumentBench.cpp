// The whole instrument at 44.1 kHz stereo in 512-frame blocks (and 64-frame
// blocks), through the audio-unit calls a host makes: (a) the demo pattern,
// (b) eight voices always sounding across the three pads with filter,
// distortion, LFO2 and Env2 on. The counter "realtime" is seconds of audio
// rendered per second of wall time.
#include "DemoPattern.h"

#include <AudioToolbox/AudioUnitUtilities.h>
#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/MidiScheduler.h>
#include <Host/RenderBufferList.h>
#include <Host/StreamFormat.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr double kSampleRate = 44100.0;
class Session {
public:
    explicit Session(UInt32 block)
        : mBlock(block), mFormat(Host::MakeFloatStreamFormat(kSampleRate, 2, false)), mBuffers(mFormat, block),
          mScheduler(16384)
    {
        std::string error;
        mBundle = Host::ComponentBundle::Open(TK_INSTRUMENT_BUNDLE, &error);
        if (!mBundle)
            throw std::runtime_error(error);
        const ComponentDescription match{kAudioUnitType_MusicDevice, FourCC("tkvl"), FourCC("Pldv"), 0, 0};
        const Host::ComponentInfo* info = mBundle->Find(match);
        if (!info || Host::AudioUnitInstance::Open(mBundle, *info, &mInstance) != noErr)
            throw std::runtime_error("cannot open the instrument");
        if (mInstance->SetStreamFormat(mFormat) != noErr || mInstance->SetMaximumFramesPerSlice(mBlock) != noErr ||
            mInstance->Initialize() != noErr)
            throw std::runtime_error("cannot initialise the instrument");
    }

    void Announce(AudioUnitParameterID id, float value)
    {
        const AudioUnitParameter parameter{mInstance->Unit(), id, kAudioUnitScope_Global, 0};
        AUParameterSet(nullptr, nullptr, &parameter, value, 0);
    }

    UInt32 Block() const { return mBlock; }

    void RenderBlock()
    {
        const UInt32 block = mBlock;
        mScheduler.DeliverBlock(mSampleTime, block, [&](UInt32 offset, const Host::MidiEvent& event) {
            MusicDeviceMIDIEvent(mInstance->Unit(), event.status, event.data1, event.data2, offset);
        });
        AudioTimeStamp timeStamp{};
        timeStamp.mSampleTime = static_cast<Float64>(mSampleTime);
        timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        AudioUnitRender(mInstance->Unit(), &flags, &timeStamp, 0, block, mBuffers.Prepare(block));
        benchmark::DoNotOptimize(mBuffers.Sample(0, block - 1));
        mSampleTime += block;
    }

    Host::MidiScheduler& Scheduler() { return mScheduler; }
    std::int64_t SampleTime() const { return mSampleTime; }

private:
    UInt32 mBlock;
    AudioStreamBasicDescription mFormat;
    Host::RenderBufferList mBuffers;
    Host::MidiScheduler mScheduler;
    std::shared_ptr<Host::ComponentBundle> mBundle;
    std::unique_ptr<Host::AudioUnitInstance> mInstance;
    std::int64_t mSampleTime = 0;
};

void ReportRealTime(benchmark::State& state, UInt32 block)
{
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * block / kSampleRate,
                                                    benchmark::Counter::kIsRate);
}

void BM_TypicalPattern(benchmark::State& state)
{
    Session session(static_cast<UInt32>(state.range(0)));
    const UInt32 block = session.Block();
    const auto pattern = tkhost::DemoPattern::Events(kSampleRate);
    const std::int64_t length = pattern.back().sampleTime + block;
    std::int64_t patternStart = 0;
    for (auto _ : state) {
        if (session.SampleTime() >= patternStart) {
            // Schedule the next round of the pattern one round ahead.
            for (const Host::MidiEvent& event : pattern) {
                Host::MidiEvent shifted = event;
                shifted.sampleTime += patternStart;
                session.Scheduler().Schedule(shifted);
            }
            patternStart += length;
        }
        session.RenderBlock();
    }
    ReportRealTime(state, block);
}
BENCHMARK(BM_TypicalPattern)->Arg(512)->Arg(64)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_EightVoicesEverySectionOn(benchmark::State& state)
{
    Session session(static_cast<UInt32>(state.range(0)));
    const UInt32 block = session.Block();
    for (UInt32 pad = 0; pad < 3; ++pad) {
        const UInt32 base = pad * 99;
        session.Announce(base + 7, 1);    // poly
        session.Announce(base + 28, 1);   // Env2 held
        session.Announce(base + 47, 1);   // LFO2
        session.Announce(base + 50, 5.0f);
        session.Announce(base + 56, 1);   // distortion
        session.Announce(base + 58, 1);
        session.Announce(base + 60, pad == 1 ? 1.0f : 0.0f);
        session.Announce(base + 64, 0.6f);
        session.Announce(base + 65, 1);   // filter
        session.Announce(base + 66, pad);
        session.Announce(base + 68, 2000.0f);
        session.Announce(base + 71, 1);
        session.Announce(base + 72, 0.5f);
        session.Announce(base + 74, 0.3f);
    }
    // Eight held notes at once; then every 50 ms one more, stealing the quietest.
    for (int i = 0; i < 8; ++i)
        session.Scheduler().ScheduleNoteOn(0, 0, static_cast<UInt8>(36 + i % 3), 100);
    std::int64_t next = 2205;
    int count = 0;
    for (auto _ : state) {
        while (next < session.SampleTime() + block) {
            session.Scheduler().ScheduleNoteOn(next, 0, static_cast<UInt8>(36 + count % 3),
                                               static_cast<UInt8>(80 + count % 40));
            next += 2205;
            ++count;
        }
        session.RenderBlock();
    }
    ReportRealTime(state, block);
}
BENCHMARK(BM_EightVoicesEverySectionOn)->Arg(512)->Arg(64)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
