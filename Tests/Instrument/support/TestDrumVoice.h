#pragma once

#include "VoicePool.h"

#include <array>
#include <atomic>
#include <cstdint>

// A stand-in for the drum voice: a note of pad p adds a decaying 1 kHz sine
// (amplitude velocity / 127, time constant 10 ms, 4,410 samples long at
// 44.1 kHz) into pad p's block from its start frame, then ends. A kill ends it
// within 64 samples. Lets the instrument's own paths be tested without the drum
// models.
class TestDrumVoice : public SynthNote {
public:
    static constexpr uint32_t kLengthFrames = 4410;
    static constexpr uint32_t kKillFrames = 64;
    static constexpr double kFrequencyHz = 1000.0;
    static constexpr double kDecaySeconds = 0.010;

    void SetHost(PercussionNoteHost* host) noexcept { mHost = host; }
    int32_t Pad() const noexcept { return mPad; }
    uint32_t Key() const noexcept { return mKey; }

    bool Attack(const MusicDeviceNoteParams& params) override;
    OSStatus Render(UInt32 frames, AudioBufferList& buffers) override;
    void Kill(UInt32 frame) override;
    Float32 Amplitude() override { return mAmplitude; }
    // Set by a freeze of a sounding note (the stand-in has no model to freeze).
    std::atomic<bool> frozen{false};

    // The floating-point control word seen by the last voice render.
    static inline unsigned sRenderControlWord = 0;

private:
    PercussionNoteHost* mHost = nullptr;
    int32_t mPad = -1;
    uint32_t mKey = 0;
    double mGain = 0.0;
    uint32_t mPosition = 0;     // samples rendered since the start
    uint32_t mLength = 0;       // samples the note lasts
    uint32_t mStartFrame = 0;   // in the first block
    bool mFirstBlock = true;
    uint32_t mKillAt = 0xFFFFFFFFu; // frame in the current block, or none
    Float32 mAmplitude = 0.0f;
};

class TestVoicePool : public VoicePool {
public:
    uint32_t Count() const noexcept override { return static_cast<uint32_t>(mVoices.size()); }
    SynthNote* Notes() noexcept override { return &mVoices[0]; }
    uint32_t NoteSize() const noexcept override { return sizeof(TestDrumVoice); }
    void Bind(PercussionNoteHost& host) noexcept override
    {
        for (auto& voice : mVoices)
            voice.SetHost(&host);
    }
    void Freeze(int32_t pad) noexcept override
    {
        for (auto& voice : mVoices) {
            if (voice.IsSounding() && (pad < 0 || voice.Pad() == pad))
                voice.frozen = true;
        }
    }
    TestDrumVoice& Voice(uint32_t i) { return mVoices[i]; }

private:
    std::array<TestDrumVoice, 8> mVoices;
};
