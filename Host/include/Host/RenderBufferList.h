// An AudioBufferList with its own sample memory for one stream format and a maximum
// block length. Everything is allocated by the constructor; preparing it for a render
// call only writes sizes and pointers.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace Host {

class RenderBufferList {
public:
    RenderBufferList(const AudioStreamBasicDescription& format, UInt32 maxFrames);

    RenderBufferList(const RenderBufferList&) = delete;
    RenderBufferList& operator=(const RenderBufferList&) = delete;

    // Render thread: sets every buffer to frames (at most MaxFrames) of the list's own
    // memory. Allocates nothing.
    AudioBufferList* Prepare(UInt32 frames);
    AudioBufferList* List() { return mList; }
    const AudioBufferList* List() const { return mList; }

    UInt32 MaxFrames() const { return mMaxFrames; }
    UInt32 Channels() const { return mChannels; }
    bool Interleaved() const { return mInterleaved; }
    // Sample of one channel at one frame of the last rendered block, wherever the unit
    // put it (its own buffers when it replaced the pointers).
    Float32 Sample(UInt32 channel, UInt32 frame) const;

private:
    UInt32 mMaxFrames;
    UInt32 mChannels;
    bool mInterleaved;
    std::vector<Float32> mSamples;
    std::unique_ptr<std::byte[]> mListStorage;
    AudioBufferList* mList;
};

} // namespace Host
