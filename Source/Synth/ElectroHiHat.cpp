/*
 * Renders one hi-hat voice, one block at a time. The constructor prepares the signal units, binds
 * their work blocks and computes each partial's frequency and decay ratio once. Render then takes
 * the shared pitch and envelope work from the base class, scales the pitch and lets RenderPartials
 * write the pulse sum into the mix block, to which noise may be added. The mix passes through
 * band-pass, gain, high-pass and presence peak in that order, and FinishRender closes the block.
 * Oscillator phases, decays, filters and ramps carry over between blocks, so a voice's blocks must
 * be rendered in sequence.
 */
#include "ElectroHiHat.h"

#include <algorithm>

#include "BlockArithmetic.h"
#include "OscillatorFrequency.h"
#include "BufferFunctions.h"
#include "FastMath.h"
#include "VectorPrimitives.h"
#include "WoodDrum.h"

namespace {

// Indices handed to Parameter(). The pitch envelope depth, expansion and variation are read in the
// constructor alone; UpdateModelParameters reads the others again after a refresh.
constexpr uint32_t kPitchMode = 75;
constexpr uint32_t kPitchScalar = 76;
constexpr uint32_t kPitchModSource = 77;
constexpr uint32_t kPitchModDepth = 78;
constexpr uint32_t kPitchEnvelopeDepth = 79;
constexpr uint32_t kExpansion = 80;
constexpr uint32_t kVariation = 81;
constexpr uint32_t kMidBand = 82;
constexpr uint32_t kHighBand = 83;
constexpr uint32_t kBandQ = 84;
constexpr uint32_t kBandGain = 85;
constexpr uint32_t kNoiseSource = 86;
constexpr uint32_t kNoise = 87;
constexpr uint32_t kPresence = 92;

constexpr float kNoisePitchDepth = 0.000232f;
constexpr float kPulseDuty = 0.55f;
// The partial sum sits a little below the combiner's clicks.
constexpr double kPartialMix = 0.9;
// The presence peak sits just above the mid band and spans 2.32 octaves.
constexpr double kPresenceCentreRatio = 1.09;
constexpr double kPresenceOctaves = 2.32;

} // namespace

ElectroHiHat::ElectroHiHat(int32_t pad, uint32_t modelKind, double sampleRate, uint32_t maxFrames,
                           uint32_t startFrame, float key, float velocityAmplitude,
                           std::byte* scratchSlot, const double* noiseBlocks,
                           const double* env2Block, const double* lfo2Block, double* workArea,
                           void* mixScratch, double* padBusBlock,
                           const std::vector<float>* parameters) noexcept
    : DrumSynth(pad, modelKind, sampleRate, maxFrames, startFrame, key, velocityAmplitude,
                scratchSlot, noiseBlocks, env2Block, lfo2Block, workArea, mixScratch, padBusBlock,
                parameters) {
    // Init marks the pulses and decays as new, and RenderPartials starts them in the voice's first
    // rendered block. They can't start here, because a decay's length depends on mEnv1TotalTime.
    mPitchScalarRamp.Init(sampleRate);
    mPresenceRamp.Init(sampleRate);
    mMidBandRamp.Init(sampleRate);
    mHighBandRamp.Init(sampleRate);
    mBandQRamp.Init(sampleRate);
    mBandGainRamp.Init(sampleRate);
    for (uint32_t p = 0; p < kPartials; ++p) {
        mPulses[p].Init(sampleRate);
        mDecays[p].Init(sampleRate);
    }
    mMidBandFilter.Init(sampleRate);
    mHighBandFilter.Init(sampleRate);
    mNoiseFilter.Init(sampleRate);
    mPresenceEq.Init(sampleRate);

    // The ramp blocks hold usable values only when their ramp reports movement, so Render tests
    // that result before reading one. The mid-band block serves twice within a block, which fixes
    // the order of steps there.
    mPitchScalarBlock = WorkBlock(16);
    mPresenceBlock = WorkBlock(17);
    mMidBandBlock = WorkBlock(18);
    mHighBandBlock = WorkBlock(19);
    mBandQBlock = WorkBlock(20);
    mBandGainBlock = WorkBlock(21);
    mNoiseBlock = WorkBlock(35);
    mBandpassBlock = WorkBlock(36);
    mHighpassBlock = WorkBlock(37);
    mMixBlock = WorkBlock(38);

    mNoisePitchOn = 1;
    mNoisePitchDepth = kNoisePitchDepth;
    // The first copy of the settings that may change while the voice sounds. The three read after
    // it shape the tables below, which are built once, so a later change to them reaches new
    // voices only.
    UpdateModelParameters();
    mPitchEnvelopeDepth = Parameter(kPitchEnvelopeDepth);
    mExpansion = Parameter(kExpansion);
    mVariation = Parameter(kVariation);

    mDecayRatios = ScratchFloats(kDecayRatiosOffset, kPartials);
    mPartials = ScratchFloats(kPartialFrequenciesOffset, kPartials);
    variationDecayRatios(mDecayRatios, kPartials, mVariation, kVariationStep);
    // The base frequencies are a constant table shared by all voices, while expandPartials works
    // in place, so the voice spreads its own copy.
    std::copy_n(kPartialFrequencies, kPartials, mPartials);
    expandPartials(mPartials, kPartials, mExpansion);

    SetupEnv3(1.0f, mPitchEnvelopeDepth);
}

// Runs at construction and after each refresh. Pitch scalar, bands, Q, band gain and presence then
// glide to their new values through ramps in Render; the noise level and source apply from the
// next block without one.
void ElectroHiHat::UpdateModelParameters() noexcept {
    mPitchScalar = Parameter(kPitchScalar);
    mPitchModSource = Parameter(kPitchModSource);
    mPitchModDepth = Parameter(kPitchModDepth);
    mPitchMode = Parameter(kPitchMode);
    mMidBand = Parameter(kMidBand);
    mHighBand = Parameter(kHighBand);
    mBandQ = Parameter(kBandQ);
    mBandGain = Parameter(kBandGain);
    mNoiseSource = Parameter(kNoiseSource);
    mNoise = Parameter(kNoise);
    mPresence = Parameter(kPresence);
}

namespace {

// Four partials side by side; the six of the model take two (lanes 6 and 7
// repeat partial 5 and are not read).
typedef double Lanes __attribute__((vector_size(32)));
// A 32-byte vector holds four doubles, so six partials need two groups. RenderPartials builds its
// constants and its final sum for exactly this layout.
constexpr uint32_t kLanes = 4;
constexpr uint32_t kGroups = 2;

} // namespace

// The six pulse partials, each times its decay, their sum scaled by 0.9 and the
// counting combiner added: one pass with the six oscillators side by side (their
// phases are independent recursions), in the arithmetic and order of the
// partial-by-partial form: a pulse of two differentiated parabolic saws, a
// linear decay that then holds, the six summed in partial order. The block is
// cut where a decay reaches its end, so that within a piece every decay either
// moves or holds.
TK_VECTOR_CLONES void ElectroHiHat::RenderPartials(uint32_t n) noexcept {
    // The state of the pulses and decays lives in these locals during the block and is written
    // back at the end. Within the loop the members are out of date.
    Lanes a[kGroups], b[kGroups], a2Previous[kGroups], b2Previous[kGroups];
    Lanes scale[kGroups], cached[kGroups], partial[kGroups];
    Lanes decay[kGroups], decayStep[kGroups], decayTarget[kGroups];
    uint32_t decayLeft[kPartials];
    for (uint32_t lane = 0; lane < kGroups * kLanes; ++lane) {
        // Lane 5 is group 1, lane 1, and holds partial 5; lanes 6 and 7 load the same partial. As
        // exact copies they stay in step with it, so they never cause a retune of their own and
        // never compute with unset values.
        const uint32_t p = lane < kPartials ? lane : kPartials - 1;
        const uint32_t g = lane / kLanes;
        const uint32_t l = lane % kLanes;
        DpwPulseOscillator& pulse = mPulses[p];
        // A new pulse has to be started before its phases and scale are copied into the lanes
        // below.
        if (pulse.header.isNew)
            pulse.Begin(kPulseDuty);
        EnvelopeSegment& segment = mDecays[p];
        if (segment.head.isNew != 0) {
            // Linear fall to the partial's ratio within that fraction of the
            // amplitude envelope's length, then hold.
            const float ratio = mDecayRatios[p];
            // With ratio 0.4 and an envelope of 0.5 s, the decay falls from 1.0 to 0.4 in 0.2 s,
            // about 9600 samples at 48 kHz. Curve 0.0 makes the segment linear, which the loop
            // below relies on: it adds the step itself and does not call the segment's Render.
            segment.Begin(1.0, ratio, static_cast<double>(ratio * mEnv1TotalTime), 0.0);
        }
        a[g][l] = pulse.phaseA;
        b[g][l] = pulse.phaseB;
        a2Previous[g][l] = pulse.previousA2;
        b2Previous[g][l] = pulse.previousB2;
        scale[g][l] = pulse.scale;
        cached[g][l] = pulse.cachedFrequency;
        decay[g][l] = segment.value;
        decayStep[g][l] = segment.step;
        decayTarget[g][l] = segment.segmentTarget;
        partial[g][l] = mPartials[p];
        if (lane < kPartials)
            decayLeft[p] = segment.samplesLeft;
    }
    const double sampleRate = mSampleRate;
    // (Lanes{} + v: v in every lane.)
    const Lanes rate = Lanes{} + sampleRate;
    const Lanes top = Lanes{} + kOscillatorMaxFrequencyRatio * sampleRate;
    const Lanes bottom = Lanes{} + kOscillatorMinFrequencyHz;
    // All pulses were initialised with the same sample rate, so the first one's scale serves for
    // every lane.
    const Lanes incrementFactor = Lanes{} + mPulses[0].header.unitScale;
    const Lanes zero = Lanes{};
    const Lanes one = zero + 1.0, minusOne = zero - 1.0, two = zero + 2.0, eight = zero + 8.0;
    const double* pitch = mPitchBlock;
    double* mix = mMixBlock;

    uint32_t start = 0;
    while (start < n) {
        // The piece runs to the next frame at which a moving decay reaches its end.
        uint32_t end = n;
        // With 64 frames and decays ending after 20 and 50 samples, the pieces are 0 to 20, 20 to
        // 50 and 50 to 64. Finished decays are skipped, so each piece has at least one frame and
        // the outer loop advances.
        for (uint32_t p = 0; p < kPartials; ++p)
            if (decayLeft[p] > 0 && start + decayLeft[p] < end)
                end = start + decayLeft[p];
        double isMoving[kGroups * kLanes];
        for (uint32_t lane = 0; lane < kGroups * kLanes; ++lane)
            isMoving[lane] = decayLeft[lane < kPartials ? lane : kPartials - 1] > 0 ? 1.0 : 0.0;
        static_assert(kGroups == 2);
        // GCC 12 warns wrongly here when it splits the lanes for the baseline build.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
        const Lanes moving[kGroups] = {Lanes{isMoving[0], isMoving[1], isMoving[2], isMoving[3]},
                                       Lanes{isMoving[4], isMoving[5], isMoving[6], isMoving[7]}};
#pragma GCC diagnostic pop
        // A holding lane gets a step of zero, so its stored decay value stays put while the other
        // lanes go on moving.
        const Lanes stepNow[kGroups] = {moving[0] != zero ? decayStep[0] : zero,
                                        moving[1] != zero ? decayStep[1] : zero};

        for (uint32_t i = start; i < end; ++i) {
            const Lanes pitchNow = Lanes{} + pitch[i];
            Lanes x[kGroups];
            bool retuned = false;
            Lanes f[kGroups];
            for (uint32_t g = 0; g < kGroups; ++g) {
                Lanes fg = partial[g] * pitchNow;
                // The comparison also fails for a value that is not a number, so that, zero and
                // negative products all become the minimum frequency. This keeps zero out of the
                // division that forms the scale.
                fg = fg > zero ? fg : bottom;
                fg = fg < top ? fg : top;
                f[g] = fg;
                const Lanes increment = fg * incrementFactor;
                Lanes ag = a[g] + increment;
                // Phases run from -1 up to but not including 1. A phase of 0.95 with increment 0.1
                // reaches 1.05 and wraps to -0.95. One correction by 2 is enough because the
                // increment is far smaller than the range.
                ag = ag >= one ? ag - two : (ag < minusOne ? ag + two : ag);
                Lanes bg = b[g] + increment;
                bg = bg >= one ? bg - two : (bg < minusOne ? bg + two : bg);
                a[g] = ag;
                b[g] = bg;
                const auto changed = fg != cached[g];
                for (uint32_t l = 0; l < kLanes; ++l)
                    retuned |= changed[l] != 0;
            }
            // The division is costly, so it is done only on samples where some lane's frequency
            // has changed. Under a steady pitch the stored scale is reused.
            if (retuned) {
                for (uint32_t g = 0; g < kGroups; ++g) {
                    const Lanes fresh = rate / (eight * f[g] * (one - f[g] / rate));
                    // The scale grows as frequency falls, making up for the smaller change of the
                    // squared phase per sample. Lanes with an unchanged frequency keep their
                    // scale. The cached frequency must be updated after this comparison, or no
                    // lane would ever take the fresh value.
                    scale[g] = f[g] != cached[g] ? fresh : scale[g];
                    cached[g] = f[g];
                }
            }
            for (uint32_t g = 0; g < kGroups; ++g) {
                // Phases -1 and 1 have the same square, so the parabola has no jump at the wrap,
                // and its sample-to-sample difference gives a saw with a softened edge.
                // Subtracting the second saw from the first leaves the pulse.
                const Lanes a2 = a[g] * a[g];
                const Lanes b2 = b[g] * b[g];
                const Lanes pulse = scale[g] * ((a2 - a2Previous[g]) - (b2 - b2Previous[g]));
                a2Previous[g] = a2;
                b2Previous[g] = b2;
                // The decay steps before it is used, so the first sample is already one step below
                // 1.0. A holding lane outputs the exact target instead of the summed value, which
                // can miss it by rounding.
                decay[g] = decay[g] + stepNow[g];
                x[g] = pulse * (moving[g] != zero ? decay[g] : decayTarget[g]);
            }
            // Added one by one from partial 0 to 5, since another grouping could round
            // differently. The combiner receives the same decayed pulses, and its result is not
            // scaled by 0.9.
            const double sum = x[0][0] + x[0][1] + x[0][2] + x[0][3] + x[1][0] + x[1][1];
            mix[i] = sum * kPartialMix + countCombine6(x[0][0], x[0][1], x[0][2], x[0][3], x[1][0], x[1][1]);
        }
        // A piece never runs past the end of a moving decay, so this count reaches zero exactly
        // and cannot wrap below it.
        for (uint32_t p = 0; p < kPartials; ++p)
            decayLeft[p] -= decayLeft[p] > 0 ? end - start : 0;
        start = end;
    }
    // Only the six real partials are stored; the copies in lanes 6 and 7 are dropped. Steps and
    // targets did not change and need no write-back.
    for (uint32_t p = 0; p < kPartials; ++p) {
        const uint32_t g = p / kLanes;
        const uint32_t l = p % kLanes;
        DpwPulseOscillator& pulse = mPulses[p];
        pulse.phaseA = a[g][l];
        pulse.phaseB = b[g][l];
        pulse.previousA2 = a2Previous[g][l];
        pulse.previousB2 = b2Previous[g][l];
        pulse.scale = scale[g][l];
        pulse.cachedFrequency = cached[g][l];
        EnvelopeSegment& segment = mDecays[p];
        segment.value = decay[g][l];
        segment.samplesLeft = decayLeft[p];
    }
}

// The general path, taken when at least one of the four settings is moving. Each filter receives
// both the ramp block and the steady value, with a flag to choose between them. The gain is
// applied in place between the filters, and both filters share one Q.
void ElectroHiHat::RenderBands(bool midMoving, bool qMoving, bool gainMoving, bool highMoving,
                               const uint32_t* n) noexcept {
    mMidBandFilter.Process(mMixBlock, mBandpassBlock, midMoving, mMidBandBlock, static_cast<double>(mMidBand),
                           qMoving, mBandQBlock, static_cast<double>(mBandQ), n);
    if (gainMoving)
        multiplyBuffer(mBandpassBlock, mBandGainBlock, n);
    else
        scaleBuffer(mBandpassBlock, mBandGain, n);
    mHighBandFilter.Process(mBandpassBlock, mHighpassBlock, highMoving, mHighBandBlock,
                            static_cast<double>(mHighBand), qMoving, mBandQBlock, static_cast<double>(mBandQ), n);
}

int32_t ElectroHiHat::Render(uint32_t frames, uint32_t, int32_t endFrame,
                             DrumVoice& voice) noexcept {
    const Span span = BeginRender(frames, voice);
    // Comes before the test for an empty span, so refreshed settings are taken over even when
    // there is nothing to render.
    if (span.refreshed)
        UpdateModelParameters();
    if (span.frames == 0)
        return endFrame;
    const uint32_t* n = &span.frames;

    // Has to come before the pitch scalar, which multiplies the pitch block in place: without a
    // fresh pitch in every block the scalar would build up from block to block.
    RenderCommon(span, mPitchModSource, mPitchModDepth, PitchReadsLfo1(mPitchModSource, mPitchModDepth));

    if (mPitchScalarRamp.Render(mPitchScalarBlock, mPitchScalar, kRampSeconds, n, 0) != 0)
        multiplyBuffer(mPitchBlock, mPitchScalarBlock, n);
    else
        scaleBuffer(mPitchBlock, mPitchScalar, n);

    // Overwrites the mix block, so the noise can only be added after this call.
    RenderPartials(*n);

    // At level zero the noise filter does not run and its state waits unchanged for the next block
    // with noise.
    if (mNoise > 0.0f) {
        const double* noise = Selector(mNoiseSource) == 1 ? mNoise4 : mNoise3;
        // The noise block covers the whole render call, so reading starts at the voice's own
        // offset. The filtered copy goes to a separate block because the source is read-only. The
        // cutoff is the mid band's current setting, not its ramp.
        mNoiseFilter.Process(noise + span.offset, mNoiseBlock, static_cast<double>(mMidBand), n);
        scaleBuffer(mNoiseBlock, mNoise, n);
        addBuffer(mMixBlock, mNoiseBlock, n);
    }

    // All four ramps are rendered before the path is chosen, each in its own statement, so that
    // one moving ramp cannot keep another from advancing.
    const bool midMoving = mMidBandRamp.Render(mMidBandBlock, mMidBand, kRampSeconds, n, 1) != 0;
    const bool qMoving = mBandQRamp.Render(mBandQBlock, mBandQ, kRampSeconds, n, 1) != 0;
    const bool gainMoving = mBandGainRamp.Render(mBandGainBlock, mBandGain, kRampSeconds, n, 1) != 0;
    const bool highMoving =
        mHighBandRamp.Render(mHighBandBlock, mHighBand, kRampSeconds, n, 0) != 0;
    // With every setting steady the band-pass, the band gain and the high-pass
    // run in one pass.
    if (!midMoving && !qMoving && !gainMoving && !highMoving)
        mMidBandFilter.ProcessThen(mHighBandFilter, mMixBlock, mBandpassBlock, mHighpassBlock,
                                   static_cast<double>(mMidBand), static_cast<double>(mBandQ),
                                   static_cast<double>(mBandGain), static_cast<double>(mHighBand),
                                   static_cast<double>(mBandQ), n);
    else
        RenderBands(midMoving, qMoving, gainMoving, highMoving, n);

    // The peak's gain in dB follows the amplitude envelope: presence 6 gives 3 dB where the
    // envelope is 0.5, and the peak flattens as the envelope nears zero. The product has its own
    // block, leaving the envelope intact.
    if (mPresenceRamp.Render(mPresenceBlock, mPresence, kRampSeconds, n, 0) != 0)
        multiplyBuffers(mEqGainBlock, mEnv1Block, mPresenceBlock, n);
    else
        scaleCopyBuffer(mEqGainBlock, mEnv1Block, mPresence, n);

    // The mid-band block now becomes the peak's centre frequency, so a mid band of 8000 Hz gives
    // 8720 Hz. This must follow the band-pass, which reads the same block as its own frequency.
    if (midMoving)
        scaleBuffer(mMidBandBlock, kPresenceCentreRatio, n);
    else
        fillBuffer(mMidBandBlock, mMidBand, kPresenceCentreRatio, n);
    mPresenceEq.Process(mHighpassBlock, mOutputBlock, mMidBandBlock, kPresenceOctaves, mEqGainBlock,
                        n);

    return FinishRender(span.offset, n, endFrame, voice);
}
