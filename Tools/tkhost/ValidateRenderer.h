// Renders an initialised instance block by block into guarded buffers, as a host's
// render thread does, and scans every block: the guards, then each sample for NaN,
// infinity, subnormals and its size. Everything is allocated by the constructor;
// RenderBlock allocates nothing.
#pragma once

#include "ValidateBuffers.h"

#include <Host/AudioUnitInstance.h>

#include <cstdint>
#include <string>

namespace tkhost {

// What the samples rendered so far held.
struct SignalScan {
    std::int64_t frames = 0;
    std::int64_t nonFinite = 0;
    std::int64_t subnormal = 0;
    std::int64_t nonZero = 0;
    std::int64_t firstBadFrame = -1; // first non-finite or subnormal sample
    float firstBadValue = 0.0f;
    float peak = 0.0f;

    void Add(const SignalScan& other);
    // Empty when every sample was finite, none subnormal and the peak at most
    // peakLimit; else what was wrong.
    std::string Problem(float peakLimit) const;
};

class ValidateRenderer {
public:
    // Uses the instance's output format; blocks of up to capacityFrames (0: the
    // instance's maximum frames per slice).
    explicit ValidateRenderer(Host::AudioUnitInstance& instance, UInt32 capacityFrames = 0);

    // A MIDI message for the next block, at offset 0.
    OSStatus Midi(UInt8 status, UInt8 data1, UInt8 data2, UInt32 offset = 0);
    OSStatus NoteOn(UInt8 key, UInt8 velocity = 100, UInt32 offset = 0) {
        return Midi(0x90, key, velocity, offset);
    }
    OSStatus NoteOff(UInt8 key, UInt32 offset = 0) { return Midi(0x80, key, 0, offset); }

    // Renders frames; on success scans the block into Last() and Total(). Guard
    // damage is kept in GuardProblem() whatever the status.
    OSStatus RenderBlock(UInt32 frames);
    // Renders frames in blocks of blockFrames; stops at the first failure.
    OSStatus RenderFrames(std::int64_t frames, UInt32 blockFrames);

    const SignalScan& Last() const { return mLast; }
    const SignalScan& Total() const { return mTotal; }
    void ResetTotal() { mTotal = SignalScan{}; }
    // The first guard damage seen, with the block it happened in; empty if none.
    const std::string& GuardProblem() const { return mGuardProblem; }
    ValidateBuffers& Buffers() { return mBuffers; }
    std::int64_t SampleTime() const { return mSampleTime; }
    UInt32 Capacity() const { return mCapacity; }

private:
    Host::AudioUnitInstance& mInstance;
    AudioStreamBasicDescription mFormat{};
    UInt32 mCapacity = 0;
    ValidateBuffers mBuffers;
    std::int64_t mSampleTime = 0;
    SignalScan mLast;
    SignalScan mTotal;
    std::string mGuardProblem;
};

} // namespace tkhost
