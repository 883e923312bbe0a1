/*
 * Distorts a block in place and mixes the result with the dry signal. The setters turn control
 * positions into target values, and UpdateRamps smooths these once per block and notes which still
 * move. Process then copies the input to a wet block, filters it, soft-clips or decimates it and
 * crossfades it back. It reads the ramps and moving flags, so UpdateRamps must run before it and
 * before IsActive. Follower, noise and hold state carry over from block to block.
 */
#include "DistortionUnit.h"

#include <cmath>

#include "BlockArithmetic.h"
#include "BufferFunctions.h"
#include "LevelConstants.h"
#include "SaturatingCast.h"
#include "VectorPrimitives.h"

namespace {
// Scratch block indices (1, 2, 10 and 11 are spare).
constexpr uint32_t kWetBlock = 0;
constexpr uint32_t kFilterFrequencyBlock = 3;
constexpr uint32_t kToneBlock0 = 4;
constexpr uint32_t kWetRampBlock = 7;
constexpr uint32_t kEnvelopeBlock = 8;
constexpr uint32_t kNoiseBlock = 9;

constexpr uint32_t kRowsPerAlgorithm = 3;
// The distance to the input shrinks to a tenth in 12 ms rising, 23 ms falling.
constexpr double kFollowerAttackSeconds = 0.012;
constexpr double kFollowerReleaseSeconds = 0.023;
constexpr double kFlushFloor = 1.0e-15;
constexpr double kFlushCeiling = 1.0e15;
// "Rate" counts samples at this rate.
constexpr double kRateReferenceHz = 44100.0;
constexpr uint32_t kMinHoldSamples = 2;
} // namespace

// Cuts the borrowed scratch memory into slots of maxFrames samples: with 512 frames toneBlock[1]
// starts at sample 5 * 512 = 2560. The memory must outlive the unit, and no block may be longer
// than maxFrames.
DistortionUnit::DistortionUnit(double rate, double* scratch, uint32_t maxFrames)
    : sampleRate(rate),
      wetBlock(scratch + kWetBlock * maxFrames),
      filterFrequencyBlock(scratch + kFilterFrequencyBlock * maxFrames),
      toneBlock{scratch + kToneBlock0 * maxFrames, scratch + (kToneBlock0 + 1) * maxFrames,
                scratch + (kToneBlock0 + 2) * maxFrames},
      wetRampBlock(scratch + kWetRampBlock * maxFrames),
      envelopeBlock(scratch + kEnvelopeBlock * maxFrames),
      noiseBlock(scratch + kNoiseBlock * maxFrames)
{
    preLowpass.Init(rate);
    preHighpass.Init(rate);
    preBandpass.Init(rate);
    preNotch.Init(rate);
    noise.Init(rate);
    follower.header.Init(rate, 1.0);
    holder.header.Init(rate, 1.0);
    filterFrequencyRamp.Init(rate);
    for (ParamRamp& ramp : toneRamp)
        ramp.Init(rate);
    wetRamp.Init(rate);
}

void DistortionUnit::UpdateWetLevel() noexcept
{
    // Switching off sets the target to 0, so the wet part fades along its ramp instead of stopping
    // at once.
    wetLevel = static_cast<float>(enabled) * mix;
}

void DistortionUnit::SetAlgorithm(uint32_t value)
{
    // Any value but 1 selects the soft clipper. The stored positions are mapped again because each
    // algorithm has its own three rows: for algorithm index 1, tone 2 uses row 3 * 1 + 2 = 5.
    algorithm = value == 1 ? kDecimate : kSoftClip;
    for (uint32_t k = 0; k < 3; ++k)
        toneValue[k] = paramMap.Map(kRowsPerAlgorithm * algorithm + k, tonePosition[k]);
}

void DistortionUnit::SetTone(int32_t tone, float position)
{
    if (tone < 0 || tone > 2)
        return;
    // Kept so that SetAlgorithm can map the same position through another row.
    tonePosition[tone] = position;
    toneValue[tone] = paramMap.Map(kRowsPerAlgorithm * algorithm + static_cast<uint32_t>(tone),
                                   position);
}

void DistortionUnit::UpdateRamps(const uint32_t* frames) noexcept
{
    wetMoving = wetRamp.Render(wetRampBlock, wetLevel, kRampSeconds, frames, 0);
    filterFrequencyMoving =
        filterFrequencyRamp.Render(filterFrequencyBlock, filterFrequency, kRampSeconds, frames, 0);
    for (uint32_t k = 0; k < 3; ++k)
        toneMoving[k] = toneRamp[k].Render(toneBlock[k], toneValue[k], kRampSeconds, frames, 0);
}

int32_t DistortionUnit::IsActive() const noexcept
{
    // The moving flag keeps the unit active through a fade-out, when wetLevel is already 0.
    return (wetMoving || wetLevel != 0.0f) ? 1 : 0;
}

// Filters the wet block in place, with a frequency per sample while the cutoff ramps and a single
// one at rest. Modes other than 1 to 4 leave the block as it is.
void DistortionUnit::PreFilter(const uint32_t* frames) noexcept
{
    double* w = wetBlock;
    if (filterFrequencyMoving) {
        const double* f = filterFrequencyBlock;
        switch (filterMode) {
        case 1: preLowpass.Process(w, w, f, frames); break;
        case 2: preHighpass.Process(w, w, f, frames); break;
        case 3: preBandpass.Process(w, w, f, kPreFilterDamping, frames); break;
        case 4: preNotch.Process(w, w, f, kPreFilterDamping, frames); break;
        default: break;
        }
    } else {
        const double f = filterFrequency;
        switch (filterMode) {
        case 1: preLowpass.Process(w, w, f, frames); break;
        case 2: preHighpass.Process(w, w, f, frames); break;
        case 3: preBandpass.Process(w, w, f, kPreFilterDamping, frames); break;
        case 4: preNotch.Process(w, w, f, kPreFilterDamping, frames); break;
        default: break;
        }
    }
}

void DistortionUnit::Follow(const uint32_t* frames) noexcept
{
    // The first-use branch below reads wetBlock[0], so an empty block must leave before it.
    if (*frames == 0)
        return;
    if (follower.header.isNew) {
        follower.attackCoefficient =
            static_cast<float>(std::exp(kLnTenth / (sampleRate * kFollowerAttackSeconds)));
        follower.releaseCoefficient =
            static_cast<float>(std::exp(kLnTenth / (sampleRate * kFollowerReleaseSeconds)));
        follower.state = wetBlock[0];
        follower.header.isNew = 0;
    }
    const double attack = follower.attackCoefficient;
    const double release = follower.releaseCoefficient;
    double state = follower.state;
    for (uint32_t i = 0; i < *frames; ++i) {
        const double x = std::fabs(wetBlock[i]);
        // Keeps a fraction of the old distance to x. At 48000 Hz the attack factor is about 0.996,
        // so a step from 0 to 1 gives 0.004 after one sample and 0.9 after 576.
        state = x + (state > x ? release : attack) * (state - x);
        envelopeBlock[i] = state;
    }
    const double m = std::fabs(state);
    // A tiny, huge or NaN state restarts from 0 in the next block instead of lingering.
    follower.state = (m > kFlushFloor && m < kFlushCeiling) ? state : 0.0;
}

void DistortionUnit::SoftClip(const uint32_t* frames) noexcept
{
    Follow(frames);
    // A-sym: a level-dependent offset that makes the curve asymmetric.
    if (toneMoving[0])
        multiplyBuffer(envelopeBlock, toneBlock[0], frames);
    else
        scaleBuffer(envelopeBlock, toneValue[0], frames);
    addBuffer(wetBlock, envelopeBlock, frames);
    // Pusher saturates.
    if (toneMoving[1])
        softSaturateBuffer(wetBlock, wetBlock, toneBlock[1], frames);
    else
        softSaturateBuffer(wetBlock, wetBlock, toneValue[1], frames);
    // Damp: the negative amount expands; an equal Damp undoes the Pusher.
    if (toneMoving[2]) {
        // This negates the ramp in its own block, so a second Process without a new UpdateRamps
        // could flip the sign back.
        invertBuffer(toneBlock[2], frames);
        softSaturateBuffer(wetBlock, wetBlock, toneBlock[2], frames);
    } else {
        // With Pusher and Damp at 0.5, an input of 0.5 is raised to 0.75 by slope 2 and brought
        // back to 0.5 by slope -2/3.
        softSaturateBuffer(wetBlock, wetBlock, -static_cast<double>(toneValue[2]), frames);
    }
}

void DistortionUnit::Decimate(const uint32_t* frames) noexcept
{
    const uint32_t n = *frames;
    // Noise goes in ahead of the quantizer and the hold, so both act on it as well.
    noise.Render(noiseBlock, frames);
    if (toneMoving[2])
        multiplyBuffer(noiseBlock, toneBlock[2], frames);
    else
        scaleBuffer(noiseBlock, toneValue[2], frames);
    addBuffer(wetBlock, noiseBlock, frames);

    // Despite its name this is the quantizer's step size: with 0.25, a sample of 0.3 becomes 0.25.
    // Step and rate take new values at once; the noise level alone follows its ramp.
    const float bits = toneValue[1];
    if (bits > 0.0f && floatScratch != nullptr) {
        for (uint32_t i = 0; i < n; ++i)
            floatScratch[i] = static_cast<float>(wetBlock[i]);
        quantizeBufferFloat(floatScratch, &bits, frames);
        for (uint32_t i = 0; i < n; ++i)
            wetBlock[i] = floatScratch[i];
    }

    const float rate = toneValue[0];
    if (rate > 1.0f) {
        // A rate of 4.7 counts as 4, which at 88200 Hz holds each sample for 8.
        uint32_t hold = saturatingCast<uint32_t>(std::trunc(static_cast<double>(rate)) * sampleRate /
                                                 kRateReferenceHz);
        // A hold of 1 would change nothing, and 0 would make the countdown below wrap.
        if (hold < kMinHoldSamples)
            hold = kMinHoldSamples;
        uint32_t left = holder.holdLeft;
        double held = holder.heldValue;
        for (uint32_t i = 0; i < n; ++i) {
            if (left == 0) {
                held = wetBlock[i];
                left = hold;
            }
            wetBlock[i] = held;
            --left;
        }
        // Saved so that a held run continues across the block boundary; a new hold length applies
        // once the run ends.
        holder.holdLeft = left;
        holder.heldValue = held;
    }
}

void DistortionUnit::Process(double* block, const uint32_t* frames) noexcept
{
    const uint32_t n = *frames;
    for (uint32_t i = 0; i < n; ++i)
        wetBlock[i] = block[i];
    if (filterMode != 0)
        PreFilter(frames);
    if (algorithm == kSoftClip)
        SoftClip(frames);
    else if (algorithm == kDecimate)
        Decimate(frames);
    // The block still holds the dry input here: dry 1, wet 0 and a level of 0.25 give 0.75.
    if (wetMoving)
        crossfadeBuffers(block, wetBlock, wetRampBlock, frames);
    else
        crossfadeBuffers(block, wetBlock, static_cast<double>(wetLevel), frames);
}
