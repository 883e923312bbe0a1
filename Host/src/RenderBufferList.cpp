/*
 * Owns the sample memory and the AudioBufferList that a render call fills, for interleaved and for
 * separate channels. Prepare sets the list up for a block, and Sample hides the layout from
 * readers.
 */
#include <Host/RenderBufferList.h>

#include <Host/StreamFormat.h>

#include <algorithm>
#include <cstddef>

namespace Host {

RenderBufferList::RenderBufferList(const AudioStreamBasicDescription& format, UInt32 maxFrames)
    : mMaxFrames(maxFrames), mChannels(format.mChannelsPerFrame), mInterleaved(IsInterleaved(format)),
      mSamples(static_cast<std::size_t>(maxFrames) * std::max<UInt32>(mChannels, 1)) {
    const UInt32 buffers = BufferCount(format);
    // AudioBufferList declares a single AudioBuffer, so room for the others is added behind it; at
    // least one is kept for the struct itself.
    const std::size_t bytes = offsetof(AudioBufferList, mBuffers) + std::max<UInt32>(buffers, 1) * sizeof(AudioBuffer);
    mListStorage = std::make_unique<std::byte[]>(bytes);
    mList = new (mListStorage.get()) AudioBufferList{};
    mList->mNumberBuffers = buffers;
    Prepare(maxFrames);
}

AudioBufferList* RenderBufferList::Prepare(UInt32 frames) {
    frames = std::min(frames, mMaxFrames);
    AudioBuffer* buffers = mList->mBuffers;
    if (mInterleaved) {
        buffers[0].mNumberChannels = mChannels;
        buffers[0].mDataByteSize = frames * mChannels * sizeof(Float32);
        buffers[0].mData = mSamples.data();
    } else {
        for (UInt32 c = 0; c < mChannels; ++c) {
            buffers[c].mNumberChannels = 1;
            buffers[c].mDataByteSize = frames * sizeof(Float32);
            // Channels lie mMaxFrames apart however short the block: with 512, channel 1 starts at
            // sample 512.
            buffers[c].mData = mSamples.data() + static_cast<std::size_t>(c) * mMaxFrames;
        }
    }
    return mList;
}

Float32 RenderBufferList::Sample(UInt32 channel, UInt32 frame) const {
    // Reads through the list, so it follows a render that has redirected a buffer's mData.
    const AudioBuffer* buffers = mList->mBuffers;
    if (mInterleaved) return static_cast<const Float32*>(buffers[0].mData)[frame * mChannels + channel];
    return static_cast<const Float32*>(buffers[channel].mData)[frame];
}

} // namespace Host
