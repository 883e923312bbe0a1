// An AudioBufferList for one 32-bit float stream format whose every buffer sits
// between two guard zones filled with a marker pattern, so a render that writes
// before or past the frames it was asked for is seen. All memory is allocated by
// the constructor; Prepare and the scans allocate nothing.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tkhost {

class ValidateBuffers {
public:
    static constexpr std::size_t kGuardSamples = 256;

    ValidateBuffers(const AudioStreamBasicDescription& format, UInt32 capacityFrames);

    ValidateBuffers(const ValidateBuffers&) = delete;
    ValidateBuffers& operator=(const ValidateBuffers&) = delete;

    // Points every buffer at its zone sized for frames (at most the capacity) and
    // fills the zone and the guards with the marker. No allocation.
    AudioBufferList* Prepare(UInt32 frames);
    AudioBufferList* List() { return mList; }

    // Empty when both guards of every buffer hold the marker; else where they do not.
    std::string CheckGuards() const;
    // Whether every sample of the prepared zone still holds the marker.
    bool ZoneUntouched() const;

    UInt32 Channels() const { return mChannels; }
    UInt32 Frames() const { return mFrames; }
    // Sample of a channel at a frame of the last render (where the unit put it).
    float Sample(UInt32 channel, UInt32 frame) const;

    // The marker: a quiet NaN with a payload no arithmetic produces.
    static bool IsMarker(float sample);

private:
    UInt32 mCapacity;
    UInt32 mChannels;
    bool mInterleaved;
    UInt32 mBufferCount;
    UInt32 mSamplesPerBufferFrame;
    UInt32 mFrames = 0;
    std::vector<std::vector<float>> mStorage; // guard, zone of capacity, guard
    std::unique_ptr<std::byte[]> mListStorage;
    AudioBufferList* mList = nullptr;
};

} // namespace tkhost
