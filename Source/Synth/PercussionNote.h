#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <AUBase/SynthNote.h>

#include "DrumVoice.h"
#include "PercussionNoteHost.h"
#include "VoiceRenderResources.h"

class DrumSynth;

// The instrument's voice: one note of one pad, from the note-on that starts
// it to the end of its sound. At attack it reads its pad's 99 parameter
// values and builds the pad's drum model in place in its own slot of the
// instrument's model arena; the model does the synthesis and adds its sound
// into the pad's block of the pad bus. The voice allocates nothing after
// construction and owns only its parameter vector.
//
// SynthNote is the first base, so the instrument base can step through an
// array of voices by the voice size. Attack, Render, Release, Kill and
// FastRelease run on the render thread (the instrument base defers them
// there); Freeze, PadIndex and Amplitude may be called from any thread.
class PercussionNote : public SynthNote, public DrumVoice {
public:
    static constexpr int32_t kAnyPad = -1;
    static constexpr uint32_t kPadCount = 3;
    static constexpr uint32_t kKeysPerPad = 128;
    static constexpr uint32_t kVelocityCurveParameter = 297;

    PercussionNote();
    ~PercussionNote() override;

    // Wiring by the instrument, off the render thread: the host once, the
    // arena slot (0 to 7) at every Initialize.
    void SetHost(PercussionNoteHost* host) noexcept
    {
        mHost = host;
        mParameterCache = {};
    }
    void SetArenaSlot(uint32_t slot) noexcept { mArenaSlot = slot; }
    uint32_t ArenaSlot() const noexcept { return mArenaSlot; }

    // Copies the instrument's buffers, maximum frame count and the sample
    // rate of output bus 0; run at every attack.
    void BindBuffers() noexcept;

    bool Attack(const MusicDeviceNoteParams& inParams) override;
    OSStatus Render(UInt32 inNumFrames, AudioBufferList& inBufferList) override;
    void Release(UInt32 inFrame) override;
    void Kill(UInt32 inFrame) override;
    void FastRelease(UInt32 inFrame) override;
    Float32 Amplitude() override;

    // DrumVoice: refills the parameter vector from the pad's stored values;
    // called by Attack and by every unfrozen model render.
    void RefreshParameters(int16_t pad, int8_t model) noexcept override;
    void SetAmplitude(float amplitude) noexcept override;

    // The dynamic-accent factor from "Dynamic Accent Switch", "Threshold" and
    // "Depth" of the pad whose index 0 has identifier padBase. Kept for the
    // instrument's use; nothing in the sound reads it.
    void ComputeAccent(uint32_t padBase) noexcept;

    // Freezes the model of a sounding note of `pad` (any pad for kAnyPad), so
    // it keeps the parameter values it has until it ends; a kit or pad load
    // calls it before it changes the parameters. Returns whether a model was
    // frozen. Any thread.
    bool Freeze(int32_t pad = kAnyPad) noexcept;
    // The pad of a sounding note, -1 while the voice holds none. Any thread.
    int16_t PadIndex() const noexcept;

    // Render thread and tests.
    DrumSynth* Model() const noexcept;
    uint32_t Key() const noexcept { return mKey; }
    double Accent() const noexcept { return mAccent; }
    const std::vector<float>& Parameters() const noexcept { return mParameters; }

    // The velocity law: gain 10^(-4.8 (1 - x)) of velocity v (held to 0 to
    // 127) bent by the curve c (-2 to 6): x = v / 127 for |c| < 0.001, else
    // ln(1 - v (1 - e^c) / 127) / c. Velocity 127 gives 1, 0 gives 10^-4.8.
    static float VelocityAmplitude(float velocity, float curve) noexcept;
    // The pad (pitch / 128) and key (pitch % 128) of a note the instrument
    // started with pitch key + 128 x pad; false for a pad past the third.
    static bool SplitPitch(float pitch, int32_t& pad, uint32_t& key) noexcept;

private:
    // Hands release and kill frames recorded since the last render to the
    // model's envelopes, in the model's own frame numbering.
    void ApplyPendingEvents(DrumSynth& model) noexcept;
    void ForgetModel() noexcept;

    PercussionNoteHost* mHost = nullptr;
    std::atomic<int16_t> mPad{-1};
    uint32_t mKey = 0;
    uint32_t mArenaSlot = 0;
    uint32_t mMaxFrames = 0;
    double mSampleRate = 0.0;
    std::atomic<DrumSynth*> mModel{nullptr};
    VoiceRenderResources mResources;
    std::atomic<float> mAmplitude{0.0f};
    double mAccent = 0.0;
    std::vector<float> mParameters;
    PercussionNoteHost::ParameterCache mParameterCache; // render thread
    // Frames of a release and of a fast release waiting for the next render;
    // -1 for none.
    std::atomic<int32_t> mPendingRelease{-1};
    std::atomic<int32_t> mPendingFastRelease{-1};
};
