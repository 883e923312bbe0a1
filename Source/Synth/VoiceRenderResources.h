#pragma once

#include <cstddef>
#include <cstdint>

class HarmonicTable;

// Sizes of the model arena and the model scratch the instrument allocates in
// Initialize: one slot of each per voice. A drum model is built in place in
// its voice's arena slot; its envelope tables and partial tables live in the
// voice's scratch slot for the note's life.
inline constexpr uint32_t kVoiceCount = 8;
inline constexpr uint32_t kModelSlotBytes = 8192;
inline constexpr uint32_t kModelScratchSlotBytes = 2560;
inline constexpr uint32_t kModelArenaBytes = kVoiceCount * kModelSlotBytes;          // 65,536
inline constexpr uint32_t kModelScratchBytes = kVoiceCount * kModelScratchSlotBytes; // 20,480
// The arena comes from operator new, so slots start on this boundary (every
// slot offset is a multiple of it); a model must not need more.
inline constexpr std::size_t kModelSlotAlignment = alignof(std::max_align_t);

// Blocks (of the instrument's maximum frame count) in each shared buffer.
inline constexpr uint32_t kNoiseBlockCount = 10;
inline constexpr uint32_t kWorkBlockCount = 64;
inline constexpr uint32_t kMixScratchBytesPerFrame = 64;

// The instrument's buffers as a voice sees them, copied at every attack so a
// note always uses the buffers of the current initialisation. Every block
// holds the instrument's maximum frames per render call.
struct VoiceRenderResources {
    std::byte* modelArena = nullptr;   // kModelArenaBytes, slot s at kModelSlotBytes * s
    std::byte* modelScratch = nullptr; // kModelScratchBytes, slot s at kModelScratchSlotBytes * s
    double* noiseBlocks = nullptr;     // 10 blocks; 3 white and 4 pink noise, the rest zeros
    double* env2Blocks = nullptr;      // one block per pad
    double* lfo2Blocks = nullptr;      // two blocks per pad: output, rate
    double* padBusBlocks = nullptr;    // one block per pad; voices add into it
    double* wideScratch = nullptr;     // 64 work blocks shared by all voices within a render
    const HarmonicTable* harmonicTables = nullptr; // six tables, handed to the bass drum
    void* mixScratch = nullptr;                    // kMixScratchBytesPerFrame * maximum frames
};
