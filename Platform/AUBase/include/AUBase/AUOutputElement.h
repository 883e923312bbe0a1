// An output bus: its stream format and the buffers render writes into, allocated
// at Initialize from the maximum frames per slice.
#pragma once

#include <AUBase/AUIOElement.h>

#include <cstddef>
#include <memory>

class AUOutputElement : public AUIOElement {
public:
    explicit AUOutputElement(AUBase* audioUnit);

    // Reallocates the buffers for the new format when they exist.
    void SetStreamFormat(const AudioStreamBasicDescription& format) override;

    // Buffers for maxFrames in the current format, zeroed; throws std::bad_alloc.
    void AllocateBuffer(UInt32 maxFrames);
    void DeallocateBuffer();
    bool HasBuffer() const { return mSamples != nullptr; }
    UInt32 GetMaxFrames() const { return mMaxFrames; }

    // Render thread: sets every buffer's byte size for frames (at most the allocated
    // frames) and hands the list out. No allocation.
    AudioBufferList& PrepareBuffer(UInt32 frames);
    // The list as last prepared; an empty list while no buffers exist.
    AudioBufferList& GetBufferList();
    // Samples of a channel's buffer (non-interleaved) or of the one interleaved buffer.
    Float32* GetChannelData(UInt32 channel);

private:
    UInt32 mMaxFrames = 0;
    std::unique_ptr<std::byte[]> mListStorage;
    std::unique_ptr<Float32[]> mSamples;
    AudioBufferList mEmptyList{};
};
