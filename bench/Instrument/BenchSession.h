// The whole instrument as the instrument benchmarks drive it: opened from its
// bundle, 44.1 kHz stereo, through the audio-unit calls a host makes, with
// the two scenarios: (a) the demo pattern, (b) eight voices always sounding
// across the three pads with filter, distortion, LFO2 and Env2 on.
#pragma once

#include "DemoPattern.h"
#include "OpenInstrument.h"

#include <AudioToolbox/AudioUnitUtilities.h>
#include <Host/MidiScheduler.h>
#include <Host/RenderBufferList.h>

#include <cstdint>
#include <vector>

namespace instrument_bench {

inline constexpr double kSampleRate = 44100.0;

class Session {
public:
    explicit Session(UInt32 block)
        : mBlock(block), mFormat(Host::MakeFloatStreamFormat(kSampleRate, 2, false)), mBuffers(mFormat, block),
          mScheduler(16384), mInstrument(OpenInstrument(mFormat, block))
    {
    }

    void Announce(AudioUnitParameterID id, float value)
    {
        const AudioUnitParameter parameter{mInstrument.instance->Unit(), id, kAudioUnitScope_Global, 0};
        AUParameterSet(nullptr, nullptr, &parameter, value, 0);
    }

    UInt32 Block() const { return mBlock; }

    // Renders one block; returns its last left sample.
    Float32 RenderBlock()
    {
        mScheduler.DeliverBlock(mSampleTime, mBlock, [&](UInt32 offset, const Host::MidiEvent& event) {
            MusicDeviceMIDIEvent(mInstrument.instance->Unit(), event.status, event.data1, event.data2, offset);
        });
        AudioTimeStamp timeStamp{};
        timeStamp.mSampleTime = static_cast<Float64>(mSampleTime);
        timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        AudioUnitRender(mInstrument.instance->Unit(), &flags, &timeStamp, 0, mBlock, mBuffers.Prepare(mBlock));
        mSampleTime += mBlock;
        return mBuffers.Sample(0, mBlock - 1);
    }

    Host::MidiScheduler& Scheduler() { return mScheduler; }
    std::int64_t SampleTime() const { return mSampleTime; }

private:
    UInt32 mBlock;
    AudioStreamBasicDescription mFormat;
    Host::RenderBufferList mBuffers;
    Host::MidiScheduler mScheduler;
    OpenedInstrument mInstrument;
    std::int64_t mSampleTime = 0;
};

// The demo pattern, round after round: call before every block.
class TypicalPattern {
public:
    TypicalPattern() : mPattern(tkhost::DemoPattern::Events(kSampleRate)) {}

    void Schedule(Session& session)
    {
        if (session.SampleTime() < mPatternStart)
            return;
        // Schedule the next round of the pattern one round ahead.
        const std::int64_t length = mPattern.back().sampleTime + session.Block();
        for (const Host::MidiEvent& event : mPattern) {
            Host::MidiEvent shifted = event;
            shifted.sampleTime += mPatternStart;
            session.Scheduler().Schedule(shifted);
        }
        mPatternStart += length;
    }

private:
    std::vector<Host::MidiEvent> mPattern;
    std::int64_t mPatternStart = 0;
};

// Every section of every pad on; eight held notes at once, then every 50 ms
// one more, stealing the quietest: call Schedule before every block.
class EightVoices {
public:
    explicit EightVoices(Session& session)
    {
        for (UInt32 pad = 0; pad < 3; ++pad) {
            const UInt32 base = pad * 99;
            session.Announce(base + 7, 1);  // poly
            session.Announce(base + 28, 1); // Env2 held
            session.Announce(base + 47, 1); // LFO2
            session.Announce(base + 50, 5.0f);
            session.Announce(base + 56, 1); // distortion
            session.Announce(base + 58, 1);
            session.Announce(base + 60, pad == 1 ? 1.0f : 0.0f);
            session.Announce(base + 64, 0.6f);
            session.Announce(base + 65, 1); // filter
            session.Announce(base + 66, pad);
            session.Announce(base + 68, 2000.0f);
            session.Announce(base + 71, 1);
            session.Announce(base + 72, 0.5f);
            session.Announce(base + 74, 0.3f);
        }
        for (int i = 0; i < 8; ++i)
            session.Scheduler().ScheduleNoteOn(0, 0, static_cast<UInt8>(36 + i % 3), 100);
    }

    void Schedule(Session& session)
    {
        while (mNext < session.SampleTime() + session.Block()) {
            session.Scheduler().ScheduleNoteOn(mNext, 0, static_cast<UInt8>(36 + mCount % 3),
                                               static_cast<UInt8>(80 + mCount % 40));
            mNext += 2205;
            ++mCount;
        }
    }

private:
    std::int64_t mNext = 2205;
    int mCount = 0;
};

} // namespace instrument_bench
