// Renders an initialised instance block by block on a real-time thread: the block's
// events of a looped sequence and of a scheduler (notes other threads ask for), then
// the render call. Everything is allocated by Prepare; a block allocates nothing,
// takes no lock and never waits for another thread.
#pragma once

#include <Host/AudioUnitInstance.h>
#include <Host/LoopedSequence.h>
#include <Host/MidiScheduler.h>
#include <Host/RenderBufferList.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace Host {

class RealTimeRenderer {
public:
    // The sequence may be null (nothing looped); both must outlive the renderer.
    RealTimeRenderer(AudioUnitInstance& instance, MidiScheduler& scheduler, const LoopedSequence* sequence);

    // Main thread, before the render thread starts: reads the output format and the
    // maximum frames per slice, which is the longest block, and makes the buffers.
    OSStatus Prepare();

    // Render thread: one block of at most BlockFrames frames. A block the unit fails to
    // render, or that holds a sample that is not finite, reads as silence; one where it
    // only skipped a part on an output bus the host lacks plays.
    void RenderBlock(UInt32 frames);
    // Render thread: the last block's samples, interleaved, into out (channels × frames).
    void CopyInterleaved(float* out, UInt32 frames) const;

    UInt32 BlockFrames() const { return mBlockFrames; }
    UInt32 Channels() const { return mFormat.mChannelsPerFrame; }
    Float64 SampleRate() const { return mFormat.mSampleRate; }
    // Any thread.
    std::int64_t BlocksRendered() const { return mBlocks.load(std::memory_order_relaxed); }
    std::int64_t BlocksSilenced() const { return mSilenced.load(std::memory_order_relaxed); }

private:
    AudioUnitInstance& mInstance;
    MidiScheduler& mScheduler;
    const LoopedSequence* mSequence;
    AudioStreamBasicDescription mFormat{};
    UInt32 mBlockFrames = 0;
    std::unique_ptr<RenderBufferList> mBuffers;
    std::int64_t mSampleTime = 0; // render thread
    bool mSilent = true;          // render thread: the last block reads as silence
    std::atomic<std::int64_t> mBlocks{0};
    std::atomic<std::int64_t> mSilenced{0};
};

} // namespace Host
