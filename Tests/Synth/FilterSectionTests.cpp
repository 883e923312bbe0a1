#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "BiquadBandpass.h"
#include "BiquadHighpass.h"
#include "BiquadLowpass.h"
#include "BiquadNotch.h"
#include "FilterSection.h"
#include "LfoOscillator.h"

namespace {

constexpr double kRate = 44100.0;
constexpr uint32_t kMax = 512;

struct FilterSectionFixture : ::testing::Test {
    std::vector<double> scratch = std::vector<double>(8 * kMax, 0.0);
    std::vector<double> lfo = std::vector<double>(kMax, 0.0);
    std::vector<double> env = std::vector<double>(kMax, 0.0);
    FilterSection section{kRate, scratch.data(), kMax};
    const uint32_t n = kMax;
    std::mt19937 rng{11};
    std::uniform_real_distribution<double> noise{-1.0, 1.0};

    void SetUp() override
    {
        section.cutoff = 1000.0f;
        section.damping = 0.5f;
        section.sourceBlock1 = lfo.data();
        section.sourceBlock2 = lfo.data();
    }

    std::vector<double> Noise()
    {
        std::vector<double> b(n);
        for (auto& v : b)
            v = noise(rng);
        return b;
    }

    // One render call as the instrument makes it; returns IsActive.
    int32_t Run(std::vector<double>& block, int32_t clearInput = 0)
    {
        section.UpdateRamps(&n);
        const int32_t active = section.IsActive(&n);
        if (active)
            section.Render(block.data(), clearInput, &n);
        return active;
    }
};

TEST_F(FilterSectionFixture, SwitchingOnCrossFadesFromDryToFilteredOver551Samples)
{
    std::vector<double> block = Noise();
    EXPECT_EQ(Run(block), 0); // off and steady: the instrument skips the section
    section.enabled = 1;
    BiquadLowpass reference;
    reference.Init(kRate);
    const uint32_t fade = 551; // 0.0125 s at 44.1 kHz, truncated
    for (int b = 0; b < 3; ++b) {
        std::vector<double> in = Noise();
        std::vector<double> filtered(n);
        reference.Process(in.data(), filtered.data(), 1000.0, 0.5, &n);
        block = in;
        EXPECT_EQ(Run(block), 1);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t k = b * n + i;
            const double m = k < fade ? double(k + 1) / fade : 1.0;
            ASSERT_NEAR(block[i], (1.0 - m) * in[i] + m * filtered[i], 1e-12) << k;
        }
    }
    EXPECT_EQ(section.switchRamping, 0); // steady after the fade
    section.enabled = 0;
    block = Noise();
    EXPECT_EQ(Run(block), 1); // still active while fading out
}

TEST_F(FilterSectionFixture, TailRingsOutOnSilenceUntilABlockIsExactlyZero)
{
    section.enabled = 1;
    section.damping = 0.01f; // Q 100
    std::vector<double> block;
    for (int b = 0; b < 4; ++b) {
        block = Noise();
        Run(block);
    }
    ASSERT_EQ(section.producedSound, 1);
    const double last = block[n - 1];
    int tailBlocks = 0;
    bool first = true;
    while (section.producedSound && tailBlocks < 2000) {
        block.assign(n, 0.5); // whatever the pad bus holds is cleared
        Run(block, 1);
        if (first) {
            EXPECT_NE(block[0], 0.0);
            EXPECT_LT(std::fabs(block[0] - last), 1.0); // continues the ringing
            first = false;
        }
        ++tailBlocks;
    }
    EXPECT_LT(tailBlocks, 2000);
    EXPECT_GT(tailBlocks, 10); // Q 100 at 1 kHz rings for a while
    for (double v : block)
        ASSERT_EQ(v, 0.0);
}

TEST_F(FilterSectionFixture, TwoSlotsOnTheSameLfoTripleTheSourceTwice)
{
    section.enabled = 1;
    section.cutoff = 50.0f;
    section.depth1 = 1.0f;
    section.depth2 = 1.0f;
    lfo.assign(n, 1.0);
    std::vector<double> block(n, 0.0);
    Run(block);
    // Slot 1: p = 3 * 3 = 9, cutoff x 10; slot 2: p = 9 * 3 = 27, x 28.
    EXPECT_DOUBLE_EQ(section.cutoffBlock[0], 50.0 * 10.0 * 28.0);
    EXPECT_DOUBLE_EQ(lfo[0], 9.0);
    section.cutoff = 100.0f; // a new cutoff ramps; at its end 100 x 280 is held at 20 kHz
    for (int b = 0; b < 3; ++b) {
        lfo.assign(n, 1.0);
        Run(block);
    }
    EXPECT_DOUBLE_EQ(section.cutoffBlock[n - 1], 20000.0);
}

TEST_F(FilterSectionFixture, ZeroDepthSkipsTheSlot)
{
    section.enabled = 1;
    section.depth1 = 0.0f;
    section.depth2 = 0.0f;
    lfo.assign(n, 0.7);
    std::vector<double> block(n, 0.0);
    Run(block);
    EXPECT_EQ(lfo[0], 0.7);
    EXPECT_EQ(section.cutoffBlock[0], 1000.0);
}

// One selector, slope x 4 + type: 0 to 3 one stage, 4 to 7 two stages of low-pass,
// high-pass, band-pass, notch; whatever makes the sum 4 to 7 (slope 0 with type 4
// to 7, slope 1 with type 0 to 3) runs two stages, anything above 7 passes dry.
TEST_F(FilterSectionFixture, TypeAndSlopeSelectTheFilters)
{
    struct Case {
        uint32_t type, slope;
        int kind;   // 0 low-pass, 1 high-pass, 2 band-pass, 3 notch, -1 dry
        int stages;
    };
    const Case cases[] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {2, 0, 2, 1}, {3, 0, 3, 1}, {4, 0, 0, 2},
                          {5, 0, 1, 2}, {6, 0, 2, 2}, {7, 0, 3, 2}, {0, 1, 0, 2}, {3, 1, 3, 2},
                          {8, 0, -1, 0}, {4, 1, -1, 0}, {0, 2, -1, 0}, {0, 0x40000000u, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " slope " + std::to_string(c.slope));
        std::vector<double> scratch2(8 * kMax);
        FilterSection s{kRate, scratch2.data(), kMax};
        s.enabled = 1;
        s.cutoff = 1500.0f;
        s.damping = 0.7f;
        s.type = c.type;
        s.slope = c.slope;
        std::vector<double> in = Noise(), block = in, expected = in;
        s.UpdateRamps(&n);
        s.IsActive(&n);
        s.Render(block.data(), 0, &n);
        const double f = 1500.0, d = static_cast<double>(0.7f);
        for (int stage = 0; stage < c.stages; ++stage) {
            BiquadLowpass lowpass;
            BiquadHighpass highpass;
            BiquadBandpass bandpass;
            BiquadNotch notch;
            lowpass.Init(kRate);
            highpass.Init(kRate);
            bandpass.Init(kRate);
            notch.Init(kRate);
            double* x = expected.data();
            switch (c.kind) {
            case 0: lowpass.Process(x, x, f, d, &n); break;
            case 1: highpass.Process(x, x, f, d, &n); break;
            case 2: bandpass.Process(x, x, f, d, &n); break;
            case 3: notch.Process(x, x, f, d, &n); break;
            default: break;
            }
        }
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(block[i], expected[i], 1e-12) << i;
    }
}

// At the narrowest "Filter Q" a square or random-step LFO2 on both slots throws
// the cutoff between a tenth and 280 times its value many times a second. The
// resonance must not be pumped up by the jumps: fed full-scale noise for 20 s it
// stays under 1000, so that even the output strip's largest gain (pad and global
// volume at +10 dB each) keeps the output under +80 dBFS.
TEST_F(FilterSectionFixture, AStepModulatedCutoffAtTheNarrowestQIsNotPumped)
{
    constexpr double kLimit = 1000.0;
    for (const uint32_t shape : {2u, 5u}) {
        for (const double rate : {2.3, 20.0}) {
            for (const float cutoff : {100.0f, 1000.0f, 8000.0f}) {
                SCOPED_TRACE("shape " + std::to_string(shape) + " rate " + std::to_string(rate) +
                             " cutoff " + std::to_string(cutoff));
                std::vector<double> scratch2(8 * kMax);
                FilterSection s{kRate, scratch2.data(), kMax};
                s.enabled = 1;
                s.cutoff = cutoff;
                s.damping = 0.001f;
                s.depth1 = 1.0f;
                s.depth2 = 1.0f;
                s.sourceBlock1 = lfo.data();
                s.sourceBlock2 = lfo.data();
                LfoOscillator oscillator(kRate);
                double peak = 0.0;
                for (uint32_t frame = 0; frame < 20 * 44100; frame += n) {
                    oscillator.Render(lfo.data(), shape, rate, -1, &n);
                    std::vector<double> block = Noise();
                    s.UpdateRamps(&n);
                    s.IsActive(&n);
                    s.Render(block.data(), 0, &n);
                    for (const double v : block)
                        peak = std::fmax(peak, std::fabs(v));
                }
                EXPECT_LT(peak, kLimit);
                EXPECT_GT(peak, 10.0); // the resonance still rings well above its input
            }
        }
    }
}

TEST_F(FilterSectionFixture, EnvelopeGlideSourceMovesTheCutoffTowardItsBounds)
{
    section.enabled = 1;
    section.source1 = 3;
    section.sourceBlock1 = env.data();
    section.depth1 = 1.0f; // (1 - e^4) / (1 - e^4) = 1
    env.assign(n, 0.5);
    std::vector<double> block(n, 0.0);
    Run(block);
    EXPECT_NEAR(section.cutoffBlock[0], 1000.0 + (20000.0 - 1000.0) * 0.5, 1e-3);
}

} // namespace
