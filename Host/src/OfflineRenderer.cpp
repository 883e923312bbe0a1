/*
 * Renders an audio unit block by block as fast as it can, with no clock, and hands each block to a
 * sink. Prepare must succeed first, since it fixes the block length and creates the buffers;
 * mSampleTime then carries the position from one call to the next.
 */
#include <Host/OfflineRenderer.h>

#include <Host/StreamFormat.h>

#include <algorithm>

namespace Host {

OfflineRenderer::OfflineRenderer(AudioUnitInstance& instance, MidiScheduler& scheduler, UInt32 blockFrames)
    : mInstance(instance), mScheduler(scheduler), mRequestedBlockFrames(blockFrames) {}

OSStatus OfflineRenderer::Prepare() {
    // Dropped first, so after a failed Prepare the render calls report an uninitialized unit
    // instead of using buffers of an old format.
    mBuffers.reset();
    OSStatus status = mInstance.GetStreamFormat(&mFormat);
    if (status != noErr) return status;
    UInt32 maxFrames = 0;
    status = mInstance.GetMaximumFramesPerSlice(&maxFrames);
    if (status != noErr) return status;
    const UInt32 block = mRequestedBlockFrames == 0 ? maxFrames : mRequestedBlockFrames;
    if (block == 0 || mFormat.mChannelsPerFrame == 0) return kAudio_ParamError;
    if (block > maxFrames) return kAudioUnitErr_TooManyFramesToProcess;
    mBlockFrames = block;
    mBuffers = std::make_unique<RenderBufferList>(mFormat, mBlockFrames);
    return noErr;
}

OSStatus OfflineRenderer::RenderBlock(UInt32 frames) {
    if (!mBuffers) return kAudioUnitErr_Uninitialized;
    frames = std::min(frames, mBlockFrames);
    mScheduler.DeliverBlock(mSampleTime, frames, [this](UInt32 offset, const MidiEvent& event) {
        const OSStatus status = mInstance.MIDIEvent(event.status, event.data1, event.data2, offset);
        // A refused event does not stop the block; the latest failure is kept.
        if (status != noErr) mLastMIDIStatus = status;
    });
    AudioTimeStamp timeStamp{};
    timeStamp.mSampleTime = static_cast<Float64>(mSampleTime);
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    const OSStatus status = AudioUnitRender(mInstance.Unit(), &flags, &timeStamp, 0, frames, mBuffers->Prepare(frames));
    // Time advances only on success, so a retry renders the same position.
    if (status == noErr) mSampleTime += frames;
    return status;
}

OSStatus OfflineRenderer::Render(std::int64_t frames, const Sink& sink) {
    if (!mBuffers) return kAudioUnitErr_Uninitialized;
    while (frames > 0) {
        // With blocks of 512, a request for 1000 frames becomes 512 and then 488.
        const auto block = static_cast<UInt32>(std::min<std::int64_t>(frames, mBlockFrames));
        const OSStatus status = RenderBlock(block);
        if (status != noErr) return status;
        if (sink) sink(*mBuffers, block);
        // Zero seconds gives the run loop one pass without waiting.
        if (mRunsRunLoop) CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
        frames -= block;
    }
    return noErr;
}

OSStatus OfflineRenderer::RenderInto(std::int64_t frames, std::vector<std::vector<Float32>>* channels) {
    if (!channels || !mBuffers) return mBuffers ? kAudio_ParamError : kAudioUnitErr_Uninitialized;
    channels->resize(mBuffers->Channels());
    // New samples are appended to what the channels hold. The max keeps a negative count from
    // turning into a huge unsigned size.
    for (auto& channel : *channels) channel.reserve(channel.size() + static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)));
    return Render(frames, [channels](const RenderBufferList& block, UInt32 count) {
        for (UInt32 c = 0; c < block.Channels(); ++c)
            for (UInt32 f = 0; f < count; ++f) (*channels)[c].push_back(block.Sample(c, f));
    });
}

} // namespace Host
