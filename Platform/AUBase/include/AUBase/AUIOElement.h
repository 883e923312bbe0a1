// An input or output bus: an element with a stream format.
#pragma once

#include <AUBase/AUElement.h>

class AUIOElement : public AUElement {
public:
    explicit AUIOElement(AUBase* audioUnit);

    // 32-bit float linear PCM, one buffer per channel unless interleaved.
    static AudioStreamBasicDescription MakeFloatFormat(Float64 sampleRate, UInt32 channels, bool interleaved);

    const AudioStreamBasicDescription& GetStreamFormat() const { return mStreamFormat; }
    // The format is already valid (AUBase::ValidFormat); may throw std::bad_alloc.
    virtual void SetStreamFormat(const AudioStreamBasicDescription& format);
    Float64 GetSampleRate() const { return mStreamFormat.mSampleRate; }
    UInt32 NumberChannels() const { return mStreamFormat.mChannelsPerFrame; }
    bool IsInterleaved() const { return (mStreamFormat.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0; }
    // Buffers of the format: one per channel when non-interleaved, else one.
    UInt32 NumberBuffers() const { return IsInterleaved() ? 1 : NumberChannels(); }

protected:
    AudioStreamBasicDescription mStreamFormat;
};
