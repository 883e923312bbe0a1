/*
 * Builds packed float PCM stream descriptions and tells how many buffers a format needs.
 */
#include <Host/StreamFormat.h>

namespace Host {

AudioStreamBasicDescription MakeFloatStreamFormat(Float64 sampleRate, UInt32 channels, bool interleaved) {
    // Zeroing also clears mReserved, which must be 0.
    AudioStreamBasicDescription format{};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagsNativeFloatPacked | (interleaved ? 0u : kAudioFormatFlagIsNonInterleaved);
    const UInt32 sampleBytes = sizeof(Float32);
    // Non-interleaved sizes cover one channel's buffer: two channels give 4 bytes per frame, or 8
    // when interleaved.
    format.mBytesPerFrame = interleaved ? sampleBytes * channels : sampleBytes;
    format.mFramesPerPacket = 1;
    format.mBytesPerPacket = format.mBytesPerFrame;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 8 * sampleBytes;
    return format;
}

bool IsInterleaved(const AudioStreamBasicDescription& format) {
    return (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0;
}

// Two non-interleaved channels need two buffers.
UInt32 BufferCount(const AudioStreamBasicDescription& format) {
    return IsInterleaved(format) ? 1u : format.mChannelsPerFrame;
}

} // namespace Host
