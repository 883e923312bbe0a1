#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class DrumSynth;
class HarmonicTable;

// Everything a drum model is built from, as the voice hands it over at a
// note's start (see DrumSynth's constructor for each field).
struct DrumModelSetup {
    int32_t pad = 0;
    double sampleRate = 44100.0;
    uint32_t maxFrames = 0;
    uint32_t startFrame = 0;
    float key = 0.0f;
    float velocityAmplitude = 0.0f;
    std::byte* scratchSlot = nullptr;
    const double* noiseBlocks = nullptr;
    const double* env2Block = nullptr;
    const double* lfo2Block = nullptr;
    double* workArea = nullptr;
    void* mixScratch = nullptr;
    double* padBusBlock = nullptr;
    const std::vector<float>* parameters = nullptr;
    const HarmonicTable* harmonicTables = nullptr; // bass drum only, not kept
};

// Builds the drum model of a pad's "Model" value in place in a voice's arena
// slot: 0 BassDrum, 1 WoodDrum, 2 ElectroHiHat. Any other value, a missing or
// misaligned slot or a missing block builds nothing and returns null. The
// previous model in the slot is overwritten without being destroyed (models
// own nothing). Render thread; no allocation.
class DrumModelFactory {
public:
    static DrumSynth* Build(int32_t model, std::byte* slot, const DrumModelSetup& setup) noexcept;
};
