#include "FilterSection.h"

#include <cmath>
#include <initializer_list>

#include "BlockArithmetic.h"
#include "BufferFunctions.h"
#include "VectorPrimitives.h"

namespace {
// Scratch block indices (blocks 4 and 7 are spare).
constexpr uint32_t kDryBlock = 0;
constexpr uint32_t kSwitchBlock = 1;
constexpr uint32_t kCutoffBlock = 2;
constexpr uint32_t kDampingBlock = 3;
constexpr uint32_t kDepthBlock1 = 5;
constexpr uint32_t kDepthBlock2 = 6;

constexpr uint32_t kTypesPerSlope = 4; // low-pass, high-pass, band-pass, notch
constexpr uint32_t kSourceGlide = 3; // sources up to 2 modulate exponentially, 3 glides
constexpr int32_t kFrequencyModulateMode = 1;
} // namespace

FilterSection::FilterSection(double sampleRate, double* scratch, uint32_t maxFrames) noexcept
    : dryBlock(scratch + kDryBlock * maxFrames),
      switchBlock(scratch + kSwitchBlock * maxFrames),
      cutoffBlock(scratch + kCutoffBlock * maxFrames),
      dampingBlock(scratch + kDampingBlock * maxFrames),
      depthBlock1(scratch + kDepthBlock1 * maxFrames),
      depthBlock2(scratch + kDepthBlock2 * maxFrames)
{
    for (Stage* stage : {&stage1, &stage2}) {
        stage->lowpass.Init(sampleRate);
        stage->highpass.Init(sampleRate);
        stage->bandpass.Init(sampleRate);
        stage->notch.Init(sampleRate);
    }
    switchRamp.Init(sampleRate);
    cutoffRamp.Init(sampleRate);
    dampingRamp.Init(sampleRate);
    depthRamp1.Init(sampleRate);
    depthRamp2.Init(sampleRate);
}

void FilterSection::UpdateDepth(ParamRamp& ramp, uint32_t source, float depth, double* out,
                                const uint32_t* frames) noexcept
{
    float target;
    if (source <= 2) {
        target = depth * 3.0f;
    } else if (source == kSourceGlide) {
        // An exponential law for the glide depth: 0 at 0, 1 at 1, slow at first.
        target = (1.0f - std::exp(4.0f * depth)) / (1.0f - std::exp(4.0f));
    } else {
        return; // no modulation: the slot's ramp and block are not used
    }
    ramp.Render(out, target, kRampSeconds, frames, 1);
}

void FilterSection::UpdateRamps(const uint32_t* frames) noexcept
{
    // Fill 1: every block holds this block's values, since the scratch area is
    // shared with the other pads' sections.
    cutoffRamp.Render(cutoffBlock, cutoff, kRampSeconds, frames, 1);
    dampingRamp.Render(dampingBlock, damping, kRampSeconds, frames, 1);
    UpdateDepth(depthRamp1, source1, depth1, depthBlock1, frames);
    UpdateDepth(depthRamp2, source2, depth2, depthBlock2, frames);
}

int32_t FilterSection::IsActive(const uint32_t* frames) noexcept
{
    switchRamping = switchRamp.Render(switchBlock, enabled ? 1.0 : 0.0, kRampSeconds, frames, 0);
    return (switchRamping || enabled) ? 1 : 0;
}

void FilterSection::Modulate(uint32_t source, float depth, double* sourceBlock,
                             const double* depthBlock, const uint32_t* frames) noexcept
{
    if (!(depth > 0.0f) || sourceBlock == nullptr)
        return;
    if (source <= 2) {
        // In place on the pad's own LFO2 or Env2 block: two slots on the same
        // source see it tripled twice. The voices have read it already, and
        // the next render call renders it anew.
        scaleBuffer(sourceBlock, kModulationGain, frames);
        frequencyModulateBuffer(cutoffBlock, sourceBlock, depthBlock, kFrequencyModulateMode,
                                frames);
    } else if (source == kSourceGlide) {
        glideBuffer(cutoffBlock, sourceBlock, depthBlock, kGlideLowHz, kGlideHighHz, frames);
    }
}

void FilterSection::RunStage(Stage& stage, uint32_t type, double* block, const double* frequency,
                             const double* dampingValues, const uint32_t* frames) noexcept
{
    switch (type) {
    case 0: stage.lowpass.Process(block, block, frequency, dampingValues, frames); break;
    case 1: stage.highpass.Process(block, block, frequency, dampingValues, frames); break;
    case 2: stage.bandpass.Process(block, block, frequency, dampingValues, frames); break;
    case 3: stage.notch.Process(block, block, frequency, dampingValues, frames); break;
    default: break;
    }
}

void FilterSection::Render(double* block, int32_t clearInput, const uint32_t* frames) noexcept
{
    const uint32_t n = *frames;
    if (clearInput) {
        for (uint32_t i = 0; i < n; ++i)
            block[i] = 0.0;
    }
    Modulate(source1, depth1, sourceBlock1, depthBlock1, frames);
    Modulate(source2, depth2, sourceBlock2, depthBlock2, frames);
    for (uint32_t i = 0; i < n; ++i)
        dryBlock[i] = block[i];

    // One selector, slope x 4 + type: 0 to 3 one stage of low-pass, high-pass,
    // band-pass or notch, 4 to 7 two stages of the same kinds (so slope 0 with a
    // type of 4 to 7 runs two stages too), anything else unfiltered. Counted
    // wide, so that a huge slope cannot wrap round into a filter.
    const uint64_t dispatch = uint64_t{slope} * kTypesPerSlope + type;
    if (dispatch < 2 * kTypesPerSlope) {
        const auto kind = static_cast<uint32_t>(dispatch % kTypesPerSlope);
        RunStage(stage1, kind, block, cutoffBlock, dampingBlock, frames);
        if (dispatch >= kTypesPerSlope)
            RunStage(stage2, kind, block, cutoffBlock, dampingBlock, frames);
    }

    int32_t sound = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (block[i] != 0.0) {
            sound = 1;
            break;
        }
    }
    producedSound = sound;

    if (switchRamping)
        crossfadeBuffers(block, dryBlock, block, switchBlock, frames);
    else
        crossfadeBuffers(block, dryBlock, block, static_cast<double>(enabled), frames);
}
