/*
 * Checks the slot and the set-up, then constructs the model chosen by number directly in the
 * caller's memory and returns it as its DrumSynth base. The models share one argument list, except
 * that BassDrum also takes the harmonic tables.
 */
#include "DrumModelFactory.h"

#include <new>
#include <type_traits>

#include "BassDrum.h"
#include "ElectroHiHat.h"
#include "VoiceRenderResources.h"
#include "WoodDrum.h"

namespace {

// A model lives in its voice's arena slot and is dropped without destruction.
template <class Model>
constexpr bool
    fitsModelSlot = sizeof(Model) <= kModelSlotBytes &&
                    alignof(Model) <= kModelSlotAlignment&& std::is_trivially_destructible_v<Model>;

// Placement new over an old model runs no destructor, so a model that held a resource would leak
// it, and one larger than the slot would write past its end.
static_assert(fitsModelSlot<BassDrum>, "BassDrum must fit its arena slot and own nothing");
static_assert(fitsModelSlot<WoodDrum>, "WoodDrum must fit its arena slot and own nothing");
static_assert(fitsModelSlot<ElectroHiHat>, "ElectroHiHat must fit its arena slot and own nothing");

bool complete(const DrumModelSetup& s) noexcept {
    // The DrumSynth constructor reads parameters and fills tables in scratchSlot at once, so a
    // null must be stopped here. mixScratch and harmonicTables are not tested and reach the
    // constructors as they are, null included.
    return s.scratchSlot != nullptr && s.noiseBlocks != nullptr && s.env2Block != nullptr &&
           s.lfo2Block != nullptr && s.workArea != nullptr && s.padBusBlock != nullptr &&
           s.parameters != nullptr && s.maxFrames > 0 && s.sampleRate > 0.0;
}

} // namespace

DrumSynth* DrumModelFactory::Build(int32_t model, std::byte* slot,
                                   const DrumModelSetup& s) noexcept {
    // This test comes before any write, so a refused build leaves the slot's previous model
    // intact.
    if (slot == nullptr || reinterpret_cast<std::uintptr_t>(slot) % kModelSlotAlignment != 0 ||
        !complete(s))
        return nullptr;
    switch (model) {
    case DrumSynth::kBassDrum:
        return new (slot)
            BassDrum(s.pad, DrumSynth::kBassDrum, s.sampleRate, s.maxFrames, s.startFrame, s.key,
                     s.velocityAmplitude, s.scratchSlot, s.noiseBlocks, s.env2Block, s.lfo2Block,
                     s.workArea, s.mixScratch, s.padBusBlock, s.parameters, s.harmonicTables);
    case DrumSynth::kWoodDrum:
        return new (slot)
            WoodDrum(s.pad, DrumSynth::kWoodDrum, s.sampleRate, s.maxFrames, s.startFrame, s.key,
                     s.velocityAmplitude, s.scratchSlot, s.noiseBlocks, s.env2Block, s.lfo2Block,
                     s.workArea, s.mixScratch, s.padBusBlock, s.parameters);
    case DrumSynth::kElectroHiHat:
        return new (slot)
            ElectroHiHat(s.pad, DrumSynth::kElectroHiHat, s.sampleRate, s.maxFrames, s.startFrame,
                         s.key, s.velocityAmplitude, s.scratchSlot, s.noiseBlocks, s.env2Block,
                         s.lfo2Block, s.workArea, s.mixScratch, s.padBusBlock, s.parameters);
    // A negative or unknown number, such as -1 or 3, also leaves the slot's bytes as they were.
    default:
        return nullptr;
    }
}
