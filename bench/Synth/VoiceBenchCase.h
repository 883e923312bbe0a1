// One drum voice as the voice benchmarks run it: 48 kHz, 512-frame blocks,
// default settings or every modulation on, the note held (Env1 in trigger
// mode) or retriggered every 0.25 s (a new model built in the slot, as the
// voice does). The pad bus is cleared before every block, as the render cycle
// does.
#pragma once

#include <xmmintrin.h>

#include "../../Tests/Synth/support/VoiceTestHost.h"

namespace voice_bench {

using namespace voice_test;

inline constexpr double kSampleRate = 48000.0;
inline constexpr uint32_t kBlock = 512;
inline constexpr uint32_t kRetriggerFrames = 12000; // 0.25 s

// Flush-to-zero and denormals-are-zero while a case runs, as in the render.
class FlushToZero {
public:
    FlushToZero() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | 0x8040u); }
    ~FlushToZero() { _mm_setcsr(mSaved); }
    FlushToZero(const FlushToZero&) = delete;
    FlushToZero& operator=(const FlushToZero&) = delete;

private:
    unsigned mSaved;
};

inline void EveryModulationOn(TestHost& host, uint32_t pad) {
    host.Set(pad, 38, 1.0f); // LFO1 on, random steps at 3 x 20 Hz
    host.Set(pad, 39, 5.0f);
    host.Set(pad, 40, 3.0f);
    host.Set(pad, 41, 20.0f);
    host.Set(pad, 43, 1.0f); // global blend
    host.Set(pad, 44, 1.0f); // Env1 modulates LFO1
    host.Set(pad, 45, 0.5f);
    host.Set(pad, 13, 1.0f);                // accent
    for (uint32_t row = 0; row < 24; ++row) // every model row at three quarters
        host.Set(pad, 75 + row, 0.75f);
    // Bass drum: warp mode 3, both shifters.
    if (pad == 0)
        host.SetModel(pad, 4, 3.0f);
}

class VoiceCase {
public:
    // model 0 bass drum, 1 wood drum, 2 hi-hat, on the pad of the same number.
    VoiceCase(uint32_t model, bool modulated, bool retriggered)
        : mHost(kSampleRate, kBlock), mPad(model), mRetriggered(retriggered),
          mVoice(Configured(mHost, model, modulated, retriggered), static_cast<int32_t>(model)) {
        mSynth = BuildModel(mHost, mVoice, mPad, 36.0f + mPad);
    }

    void RenderBlock() {
        mHost.ClearPadBus(mPad);
        const int32_t end = mSynth->Render(kBlock, 0, -1, mVoice);
        mSinceNote += kBlock;
        if (end != -1 || (mRetriggered && mSinceNote >= kRetriggerFrames)) {
            mVoice.Refresh();
            mSynth = BuildModel(mHost, mVoice, mPad, 36.0f + mPad);
            mSinceNote = 0;
        }
    }
    const double* Output() { return mHost.PadBus(mPad); }

private:
    static TestHost& Configured(TestHost& host, uint32_t pad, bool modulated, bool retriggered) {
        if (!retriggered)
            host.Set(pad, 20, 1.0f); // held: the note never ends
        if (modulated)
            EveryModulationOn(host, pad);
        return host;
    }

    TestHost mHost;
    uint32_t mPad;
    bool mRetriggered;
    TestVoice mVoice;
    DrumSynth* mSynth = nullptr;
    uint32_t mSinceNote = 0;
};

} // namespace voice_bench
