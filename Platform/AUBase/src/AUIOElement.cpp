/*
 * Gives an input or output element its stream format, starting from 44100 Hz, non-interleaved
 * stereo float.
 */
#include <AUBase/AUIOElement.h>

AUIOElement::AUIOElement(AUBase* audioUnit)
    : AUElement(audioUnit), mStreamFormat(MakeFloatFormat(44100.0, 2, false)) {}

AudioStreamBasicDescription AUIOElement::MakeFloatFormat(Float64 sampleRate, UInt32 channels, bool interleaved) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagsNativeFloatPacked | (interleaved ? 0u : kAudioFormatFlagIsNonInterleaved);
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    format.mFramesPerPacket = 1;
    // Sizes describe one buffer: interleaved stereo has 4 * 2 = 8 bytes per frame, while
    // non-interleaved stays at 4 for any channel count.
    format.mBytesPerFrame = sizeof(Float32) * (interleaved ? channels : 1);
    format.mBytesPerPacket = format.mBytesPerFrame;
    return format;
}

void AUIOElement::SetStreamFormat(const AudioStreamBasicDescription& format) { mStreamFormat = format; }
