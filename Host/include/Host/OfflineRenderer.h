// Drives an initialised instance offline: block after block it delivers the MIDI
// events due in the block, renders it, hands it to a sink and runs the main thread's
// run loop once (0 s), so listeners on that run loop hear the changes made while
// rendering.
#pragma once

#include <Host/AudioUnitInstance.h>
#include <Host/MidiScheduler.h>
#include <Host/RenderBufferList.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Host {

class OfflineRenderer {
public:
    // The block handed to a sink: the rendered buffers, valid until the next block.
    using Sink = std::function<void(const RenderBufferList& block, UInt32 frames)>;

    // Uses the instance's output format (bus 0) and maximum frames per slice as they are
    // now; blockFrames 0 means the maximum. Prepare before rendering.
    OfflineRenderer(AudioUnitInstance& instance, MidiScheduler& scheduler, UInt32 blockFrames = 0);

    // Reads the output format and block length and allocates the buffers. A block
    // longer than the maximum frames per slice is refused with
    // kAudioUnitErr_TooManyFramesToProcess before the unit is asked.
    OSStatus Prepare();

    // Renders frames (the last block may be short), calling sink after each block when
    // given. Stops at the first failed render and returns its status.
    OSStatus Render(std::int64_t frames, const Sink& sink = {});
    // Renders frames into one vector per channel (appended).
    OSStatus RenderInto(std::int64_t frames, std::vector<std::vector<Float32>>* channels);

    // The render-thread step: the block's MIDI events, then AudioUnitRender of frames
    // (at most the block length). Allocates nothing, takes no lock.
    OSStatus RenderBlock(UInt32 frames);

    // Whether the main run loop runs between blocks (on by default).
    void SetRunsRunLoop(bool runs) { mRunsRunLoop = runs; }

    std::int64_t SampleTime() const { return mSampleTime; }
    UInt32 BlockFrames() const { return mBlockFrames; }
    const AudioStreamBasicDescription& Format() const { return mFormat; }
    const RenderBufferList* Buffers() const { return mBuffers.get(); }
    // Status of the last MIDI event the unit refused during RenderBlock (noErr if none).
    OSStatus LastMIDIStatus() const { return mLastMIDIStatus; }

private:
    AudioUnitInstance& mInstance;
    MidiScheduler& mScheduler;
    UInt32 mRequestedBlockFrames;
    UInt32 mBlockFrames = 0;
    AudioStreamBasicDescription mFormat{};
    std::unique_ptr<RenderBufferList> mBuffers;
    std::int64_t mSampleTime = 0;
    bool mRunsRunLoop = true;
    OSStatus mLastMIDIStatus = noErr;
};

} // namespace Host
