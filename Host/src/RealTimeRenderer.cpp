/*
 * Renders one block at a time for a live output, which calls RenderBlock and then CopyInterleaved
 * from its own thread. Prepare must succeed before either. A block that fails or holds a bad
 * sample is marked in mSilent, and the copy then writes zeros, so the output always gets defined
 * samples.
 */
#include <Host/RealTimeRenderer.h>

#include <algorithm>
#include <cmath>

namespace Host {

RealTimeRenderer::RealTimeRenderer(AudioUnitInstance& instance, MidiScheduler& scheduler,
                                   const LoopedSequence* sequence)
    : mInstance(instance), mScheduler(scheduler), mSequence(sequence)
{
}

OSStatus RealTimeRenderer::Prepare()
{
    OSStatus status = mInstance.GetStreamFormat(&mFormat);
    if (status == noErr) status = mInstance.GetMaximumFramesPerSlice(&mBlockFrames);
    if (status != noErr) return status;
    if (mBlockFrames == 0 || mFormat.mChannelsPerFrame == 0) return kAudio_ParamError;
    mBuffers = std::make_unique<RenderBufferList>(mFormat, mBlockFrames);
    return noErr;
}

void RealTimeRenderer::RenderBlock(UInt32 frames)
{
    frames = std::min(frames, mBlockFrames);
    auto deliver = [this](UInt32 offset, const MidiEvent& event) {
        mInstance.MIDIEvent(event.status, event.data1, event.data2, offset);
    };
    // Both sources cover the same span of time, and the sequence's events are delivered first.
    if (mSequence) mSequence->DeliverBlock(mSampleTime, frames, deliver);
    mScheduler.DeliverBlock(mSampleTime, frames, deliver);

    AudioTimeStamp timeStamp{};
    timeStamp.mSampleTime = static_cast<Float64>(mSampleTime);
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    const OSStatus status = AudioUnitRender(mInstance.Unit(), &flags, &timeStamp, 0, frames, mBuffers->Prepare(frames));
    // kAudioUnitErr_InvalidElement: a part routed to an output bus this host lacks was
    // skipped, the rest was rendered and plays.
    mSilent = status != noErr && status != kAudioUnitErr_InvalidElement;
    // One NaN or infinity silences the whole block in every channel, and the search ends there.
    for (UInt32 c = 0; c < Channels() && !mSilent; ++c)
        for (UInt32 f = 0; f < frames && !mSilent; ++f) mSilent = !std::isfinite(mBuffers->Sample(c, f));
    if (mSilent) mSilenced.fetch_add(1, std::memory_order_relaxed);
    // Time moves on even after a failed block, so later events keep their place against the
    // output's clock.
    mSampleTime += frames;
    mBlocks.fetch_add(1, std::memory_order_relaxed);
}

void RealTimeRenderer::CopyInterleaved(float* out, UInt32 frames) const
{
    const UInt32 channels = Channels();
    frames = std::min(frames, mBlockFrames);
    // Stereo frame 1, channel 1 lands at index 1 * 2 + 1 = 3.
    for (UInt32 f = 0; f < frames; ++f)
        for (UInt32 c = 0; c < channels; ++c) out[f * channels + c] = mSilent ? 0.0f : mBuffers->Sample(c, f);
}

} // namespace Host
