/*
 * Builds a buffer list over storage filled with a marker, hands it to a render and then looks for
 * samples that no longer hold the marker. Prepare must come before each render that is to be
 * judged, since it restores the marker and sets the frame count that both scans use. CheckGuards
 * looks outside those frames, ZoneUntouched inside them.
 */
#include "ValidateBuffers.h"

#include <Host/StreamFormat.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace tkhost {

namespace {

constexpr std::uint32_t kMarkerBits = 0x7FC0D1E5u;

// Copied as bytes, because the marker is a bit pattern and not a number to convert.
float MarkerValue() {
    float value;
    std::memcpy(&value, &kMarkerBits, sizeof value);
    return value;
}

} // namespace

// Bits are compared because a NaN never equals itself; any other NaN a render writes counts as
// written.
bool ValidateBuffers::IsMarker(float sample) {
    std::uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    return bits == kMarkerBits;
}

ValidateBuffers::ValidateBuffers(const AudioStreamBasicDescription& format, UInt32 capacityFrames)
    : mCapacity(capacityFrames), mChannels(format.mChannelsPerFrame),
      mInterleaved(Host::IsInterleaved(format)),
      mBufferCount(std::max<UInt32>(Host::BufferCount(format), 1)),
      mSamplesPerBufferFrame(mInterleaved ? std::max<UInt32>(mChannels, 1) : 1) {
    // 512 frames of interleaved stereo need one zone of 1024 samples, 1536 with the guards;
    // non-interleaved they need two zones of 512, each 1024 with its guards.
    const std::size_t zone = static_cast<std::size_t>(mCapacity) * mSamplesPerBufferFrame;
    mStorage.assign(mBufferCount, std::vector<float>(zone + 2 * kGuardSamples, MarkerValue()));
    // AudioBufferList declares room for one AudioBuffer, so the size for more is worked out from
    // where the array starts.
    const std::size_t bytes =
        offsetof(AudioBufferList, mBuffers) + mBufferCount * sizeof(AudioBuffer);
    mListStorage = std::make_unique<std::byte[]>(bytes);
    mList = new (mListStorage.get()) AudioBufferList{};
    mList->mNumberBuffers = mBufferCount;
    Prepare(mCapacity);
}

AudioBufferList* ValidateBuffers::Prepare(UInt32 frames) {
    mFrames = std::min(frames, mCapacity);
    const float marker = MarkerValue();
    for (UInt32 b = 0; b < mBufferCount; ++b) {
        std::fill(mStorage[b].begin(), mStorage[b].end(), marker);
        // Pointer and size are set anew each time, since a render may change both in the list.
        AudioBuffer& buffer = mList->mBuffers[b];
        buffer.mNumberChannels = mSamplesPerBufferFrame;
        buffer.mDataByteSize =
            static_cast<UInt32>(mFrames * mSamplesPerBufferFrame * sizeof(float));
        buffer.mData = mStorage[b].data() + kGuardSamples;
    }
    return mList;
}

// The rear guard starts after the prepared frames, not after the capacity: with 64 of 512 mono
// frames, index 320 is already outside and is reported as sample 64.
std::string ValidateBuffers::CheckGuards() const {
    const std::size_t zoneEnd =
        kGuardSamples + static_cast<std::size_t>(mFrames) * mSamplesPerBufferFrame;
    for (UInt32 b = 0; b < mBufferCount; ++b) {
        const std::vector<float>& storage = mStorage[b];
        for (std::size_t i = 0; i < kGuardSamples; ++i)
            if (!IsMarker(storage[i]))
                return "buffer " + std::to_string(b) + " written " +
                       std::to_string(kGuardSamples - i) + " samples before its start";
        for (std::size_t i = zoneEnd; i < storage.size(); ++i)
            if (!IsMarker(storage[i]))
                return "buffer " + std::to_string(b) + " written at sample " +
                       std::to_string(i - kGuardSamples) + ", past its " + std::to_string(mFrames) +
                       " frames";
    }
    return {};
}

bool ValidateBuffers::ZoneUntouched() const {
    const std::size_t zoneEnd =
        kGuardSamples + static_cast<std::size_t>(mFrames) * mSamplesPerBufferFrame;
    for (const std::vector<float>& storage : mStorage)
        for (std::size_t i = kGuardSamples; i < zoneEnd; ++i)
            if (!IsMarker(storage[i]))
                return false;
    return true;
}

// Reads through the list, so it follows a unit that put in its own pointers. Channel and frame are
// not checked; the caller keeps them in range.
float ValidateBuffers::Sample(UInt32 channel, UInt32 frame) const {
    const AudioBuffer* buffers = mList->mBuffers;
    if (mInterleaved)
        return static_cast<const float*>(
            buffers[0].mData)[static_cast<std::size_t>(frame) * mChannels + channel];
    return static_cast<const float*>(buffers[channel].mData)[frame];
}

} // namespace tkhost
