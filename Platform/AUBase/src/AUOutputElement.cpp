/*
 * Owns the sample memory of an output and the AudioBufferList that describes it. AllocateBuffer
 * sets the capacity in frames, PrepareBuffer sets the byte sizes for one render within that
 * capacity, and the getters expose the result. Before allocation, or after DeallocateBuffer,
 * callers get mEmptyList.
 */
#include <AUBase/AUOutputElement.h>

#include <algorithm>
#include <cstddef>

AUOutputElement::AUOutputElement(AUBase* audioUnit) : AUIOElement(audioUnit) {}

void AUOutputElement::SetStreamFormat(const AudioStreamBasicDescription& format) {
    AUIOElement::SetStreamFormat(format);
    // The layout depends on the channel count and interleaving, so existing storage is rebuilt for
    // the same number of frames.
    if (HasBuffer()) AllocateBuffer(mMaxFrames);
}

void AUOutputElement::AllocateBuffer(UInt32 maxFrames) {
    const UInt32 buffers = NumberBuffers();
    const UInt32 channelsPerBuffer = IsInterleaved() ? NumberChannels() : 1;
    const std::size_t samplesPerBuffer = std::size_t(maxFrames) * channelsPerBuffer;
    // AudioBufferList ends in a variable-length array, so its size is the header plus one
    // AudioBuffer per buffer.
    const std::size_t listBytes = offsetof(AudioBufferList, mBuffers) + std::size_t(buffers) * sizeof(AudioBuffer);

    auto listStorage = std::make_unique<std::byte[]>(std::max(listBytes, sizeof(AudioBufferList)));
    auto samples = std::make_unique<Float32[]>(std::max<std::size_t>(samplesPerBuffer * buffers, 1));

    auto* list = reinterpret_cast<AudioBufferList*>(listStorage.get());
    list->mNumberBuffers = buffers;
    for (UInt32 i = 0; i < buffers; ++i) {
        list->mBuffers[i].mNumberChannels = channelsPerBuffer;
        list->mBuffers[i].mDataByteSize = static_cast<UInt32>(samplesPerBuffer * sizeof(Float32));
        // All buffers share one block. With 512 frames and two single-channel buffers, each has
        // 2048 bytes and the second starts at sample 512.
        list->mBuffers[i].mData = samples.get() + samplesPerBuffer * i;
    }
    // Members change only once both allocations have succeeded, so a bad_alloc leaves the old
    // storage and capacity paired.
    mListStorage = std::move(listStorage);
    mSamples = std::move(samples);
    mMaxFrames = maxFrames;
}

void AUOutputElement::DeallocateBuffer() {
    mListStorage.reset();
    mSamples.reset();
    mMaxFrames = 0;
}

AudioBufferList& AUOutputElement::PrepareBuffer(UInt32 frames) {
    AudioBufferList& list = GetBufferList();
    // Clamped to the allocated capacity: with room for 512 frames at 4 bytes each, a request for
    // 1024 yields 2048 bytes.
    const UInt32 bytes = std::min(frames, mMaxFrames) * mStreamFormat.mBytesPerFrame;
    for (UInt32 i = 0; i < list.mNumberBuffers; ++i) list.mBuffers[i].mDataByteSize = bytes;
    return list;
}

AudioBufferList& AUOutputElement::GetBufferList() {
    if (!mListStorage) return mEmptyList;
    return *reinterpret_cast<AudioBufferList*>(mListStorage.get());
}

Float32* AUOutputElement::GetChannelData(UInt32 channel) {
    AudioBufferList& list = GetBufferList();
    if (list.mNumberBuffers == 0) return nullptr;
    if (IsInterleaved()) return channel < NumberChannels() ? static_cast<Float32*>(list.mBuffers[0].mData) : nullptr;
    return channel < list.mNumberBuffers ? static_cast<Float32*>(list.mBuffers[channel].mData) : nullptr;
}
