// Linear-PCM 32-bit float stream formats, the only kind the host renders.
#pragma once

#include <AudioUnit/AudioUnit.h>

namespace Host {

// Native-endian packed 32-bit float; one buffer per channel unless interleaved.
AudioStreamBasicDescription MakeFloatStreamFormat(Float64 sampleRate, UInt32 channels, bool interleaved = false);

bool IsInterleaved(const AudioStreamBasicDescription& format);
// Buffers an AudioBufferList of this format holds: the channel count, or 1 interleaved.
UInt32 BufferCount(const AudioStreamBasicDescription& format);

} // namespace Host
