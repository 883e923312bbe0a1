// The wood drum: partial expansion and decay-ratio tables (shared with the
// hi-hat), the modes' spectrum, detune, ring modulation; rendered to a WAV
// under Tests/artifacts/.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "ElectroHiHat.h"
#include "WoodDrum.h"
#include "support/SignalAnalysis.h"
#include "support/VoiceTestHost.h"

using namespace voice_test;

namespace {

// The pad used throughout, and the row numbers that Set and SetModel take for it.
constexpr uint32_t kPad = 1;
constexpr double kRate = 44100.0;
constexpr uint32_t kEnv1TriggerMode = 20;
constexpr uint32_t kEnv1Sustain = 16;
// Wood drum rows.
constexpr uint32_t kWdDetune = 3;
constexpr uint32_t kWdDetuneModSource = 4;
constexpr uint32_t kWdDetuneMod = 5;
constexpr uint32_t kWdExpansion = 7;
constexpr uint32_t kWdVariation = 8;
constexpr uint32_t kWdBody = 9;
constexpr uint32_t kWdBrightness = 10;
constexpr uint32_t kWdRing = 13;
constexpr uint32_t kWdPresence = 14;

// g of the variation law, in double precision: 1 at v = 0.5, limited to 0.00015.
double VariationFloor(double v) {
    // x is 0 at v = 0.5 and 1 at both ends. At v = 0.25 it is 0.5 and g is about 0.076; at v = 0
    // or 1 g would be 0, so the lower limit applies.
    const double x = 2.0 * std::fabs(v - 0.5);
    const double g = 1.0 - (1.0 - std::exp(-5.0 * x)) / (1.0 - std::exp(-5.0));
    return std::max(g, 0.00015);
}

// A held note with a flat filter path: the modes as they are.
void OpenWood(TestHost& host) {
    // Trigger mode 1 with a sustain of 1 keeps Env1 at its top, so the level does not fade while a
    // spectrum is taken. Call this before Render, which builds the model from the host's settings.
    host.Set(kPad, kEnv1TriggerMode, 1.0f);
    host.Set(kPad, kEnv1Sustain, 1.0f);
    host.SetModel(kPad, kWdBody, 10.0f);
    host.SetModel(kPad, kWdBrightness, 20000.0f);
    host.SetModel(kPad, kWdPresence, 0.0f);
}

// Builds a fresh voice and model for each call, so no phase or envelope carries over between
// renders. The spectrum tests pass false for stopAtEnd.
std::vector<double> Render(TestHost& host, double seconds, bool stopAtEnd = true) {
    TestVoice voice(host, kPad);
    DrumSynth* model = BuildModel(host, voice, kPad, 37.0f);
    EXPECT_NE(model, nullptr);
    std::vector<double> out;
    RenderModel(host, voice, *model, kPad, seconds, out, 512, stopAtEnd);
    return out;
}

} // namespace

TEST(PartialExpansion, WoodDrumTableAtItsEnds) {
    struct Case {
        float expansion;
        float expected[3];
    } cases[] = {
        {0.0f, {610.0f, 610.0f, 610.0f}},
        {0.25f, {415.0f, 555.0f, 805.0f}},
        {0.5f, {220.0f, 500.0f, 1000.0f}},
        {1.0f, {220.0f / 3.0f, 500.0f / 3.0f, 3000.0f}},
    };
    // Expansion 0 gathers the partials at the mean of the lowest and highest, (220 + 1000) / 2 =
    // 610. At 0.25 each has gone half the way, 220 to 415 for one, and 0.5 changes nothing. At 1
    // the two below 610 are divided by 3 and the one above is multiplied by 3.
    for (const Case& c : cases) {
        // Filled again for each case because expandPartials overwrites its input.
        float f[3] = {220.0f, 500.0f, 1000.0f};
        expandPartials(f, 3, c.expansion);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(f[i], c.expected[i], 0.01) << "expansion " << c.expansion << " entry " << i;
    }
}

TEST(PartialExpansion, HiHatTableAtItsEnds) {
    const float base[6] = {205.35f, 304.41f, 369.64f, 522.71f, 540.54f, 812.21f};
    float gathered[6], spread[6];
    std::copy_n(base, 6, gathered);
    std::copy_n(base, 6, spread);
    expandPartials(gathered, 6, 0.0f);
    expandPartials(spread, 6, 1.0f);
    for (int i = 0; i < 6; ++i) {
        // The meeting point is again the mean of the ends: (205.35 + 812.21) / 2 = 508.78. The
        // three partials below it are the ones divided by 3 in the spread case.
        EXPECT_NEAR(gathered[i], 508.78f, 0.01) << i;
        EXPECT_NEAR(spread[i], i < 3 ? base[i] / 3.0f : base[i] * 3.0f, 0.01) << i;
    }
    EXPECT_NEAR(spread[0], 68.45f, 0.01);
    EXPECT_NEAR(spread[2], 123.21f, 0.01);
}

TEST(DecayRatios, WoodDrumThreeEntries) {
    for (float v : {0.0f, 0.1f, 0.25f, 0.5f, 0.6f, 0.9f, 1.0f}) {
        float r[3];
        variationDecayRatios(r, 3, v, 0.5f);
        const double g = VariationFloor(v);
        // Below the middle the last entry shrinks to g, above it the first one does, and the
        // centre entry is the square root in both. At v = 0.5 g is 1 and the three are equal.
        const double expected[3] = {v <= 0.5f ? 1.0 : g, std::sqrt(g), v <= 0.5f ? g : 1.0};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r[i], expected[i], 2e-6 + 2e-5 * expected[i])
                << "v " << v << " entry " << i;
    }
    float r[3];
    variationDecayRatios(r, 3, 0.0f, 0.5f);
    EXPECT_NEAR(r[2], 0.00015, 1e-9);
    EXPECT_NEAR(r[1], std::sqrt(0.00015), 1e-6);
}

TEST(DecayRatios, HiHatSixEntries) {
    float low[6], high[6];
    variationDecayRatios(low, 6, 0.0f, 0.2f);
    variationDecayRatios(high, 6, 1.0f, 0.2f);
    for (int i = 0; i < 6; ++i) {
        // With six entries the exponent grows by 0.2 each, from 0 to 1, so the last entry reaches
        // the full 0.00015. Variation 1 mirrors the row.
        EXPECT_NEAR(low[i], std::pow(0.00015, 0.2 * i), 1e-5 * std::pow(0.00015, 0.2 * i) + 1e-9);
        EXPECT_NEAR(high[i], std::pow(0.00015, 0.2 * (5 - i)),
                    1e-5 * std::pow(0.00015, 0.2 * (5 - i)) + 1e-9);
    }
    // 0.00015^0.2 is about 0.172, written out as a check that does not depend on the formula
    // above.
    EXPECT_NEAR(low[1], 0.172, 0.001);
}

TEST(WoodDrumTables, TheModelKeepsItsTablesInTheScratchSlot) {
    TestHost host;
    host.SetModel(kPad, kWdExpansion, 1.0f);
    host.SetModel(kPad, kWdVariation, 0.0f);
    TestVoice voice(host, kPad);
    // The last argument, 3, is the slot read back below. Both settings are made before this call,
    // and the tables are read without rendering a block, so building the model has to fill them.
    DrumSynth* model = BuildModel(host, voice, kPad, 37.0f, 0, 1.0f, 3);
    ASSERT_NE(model, nullptr);
    const auto* ratios =
        reinterpret_cast<const float*>(host.ScratchSlot(3) + DrumSynth::kDecayRatiosOffset);
    const auto* partials =
        reinterpret_cast<const float*>(host.ScratchSlot(3) + DrumSynth::kPartialFrequenciesOffset);
    EXPECT_NEAR(partials[0], 73.333f, 0.01);
    EXPECT_NEAR(partials[1], 166.667f, 0.01);
    EXPECT_NEAR(partials[2], 3000.0f, 0.01);
    EXPECT_FLOAT_EQ(ratios[0], 1.0f);
    EXPECT_NEAR(ratios[2], 0.00015f, 1e-9);
}

TEST(WoodDrumDecays, VariationZeroDropsTheUpperModesWithinTheirShareOfTheEnvelope) {
    // T = 0.003 + 0.03 + 0.5 s; mode 2 falls to 0.00015 within 0.00015 T
    // (3 samples), mode 1 to its square root within sqrt(0.00015) T, mode 0 stays.
    TestHost host;
    host.SetModel(kPad, kWdVariation, 0.0f);
    TestVoice voice(host, kPad);
    DrumSynth* model = BuildModel(host, voice, kPad, 37.0f);
    const double total = 0.003 + 0.03 + 0.5;
    // 0.01225 x 0.533 s x 44100 is about 287.9, cut to 287 samples.
    const auto mode1Length = static_cast<uint32_t>(std::sqrt(0.00015) * total * kRate);
    std::vector<double> decay0, decay1, decay2;
    for (int b = 0; b < 2; ++b) {
        host.BeginCycle(512);
        model->Render(512, 0, -1, voice);
        const double* work = host.GetVoiceRenderResources().wideScratch;
        // For blocks of 512 frames, the decay curves of the three modes lie in blocks 30, 31 and
        // 32 of the scratch area. They are copied before the next render reuses it, and another
        // block size would move these offsets.
        decay0.insert(decay0.end(), work + 30 * 512, work + 31 * 512);
        decay1.insert(decay1.end(), work + 31 * 512, work + 32 * 512);
        decay2.insert(decay2.end(), work + 32 * 512, work + 33 * 512);
    }
    for (std::size_t i = 0; i < decay0.size(); ++i)
        ASSERT_EQ(decay0[i], 1.0) << i;
    // Three samples is 0.00015 x 23505 = 3.5 cut down, so from index 3 on the curve must rest at
    // its floor.
    for (std::size_t i = 3; i < decay2.size(); ++i)
        ASSERT_NEAR(decay2[i], 0.00015, 1e-9) << i;
    // Tells a straight fall from an exponential one: halfway, the first is near 0.51 and the
    // second near 0.11.
    EXPECT_GT(decay1[mode1Length / 2], 0.4);
    // Starts one sample late because mode1Length was cut to a whole number.
    for (std::size_t i = mode1Length + 1; i < decay1.size(); ++i)
        ASSERT_NEAR(decay1[i], std::sqrt(0.00015), 1e-6) << i;
}

TEST(WoodDrumSpectrum, ThreeModesAtTheirExpandedFrequencies) {
    struct Case {
        float expansion;
        double modes[3];
    } cases[] = {{0.5f, {220.0, 500.0, 1000.0}}, {1.0f, {220.0 / 3, 500.0 / 3, 3000.0}}};
    for (const Case& c : cases) {
        TestHost host;
        OpenWood(host);
        host.SetModel(kPad, kWdExpansion, c.expansion);
        // A spectrum window starting at 22050 skips the first half second, and with it the attack.
        const std::vector<double> out = Render(host, 1.5, false);
        const Spectrum s = MagnitudeSpectrum(out, 22050, 44100, kRate);
        // The search band is 10% to each side of the expected mode, while the peak itself has to
        // lie within 0.2 Hz of it.
        for (double f : c.modes)
            EXPECT_NEAR(s.PeakFrequency(f * 0.9, f * 1.1), f, 0.2) << "expansion " << c.expansion;
        // Nothing else: the modes hold nearly all the energy.
        double modeEnergy = 0.0;
        // Bands of 10 Hz to each side do not overlap even for the closest modes, 73.3 and 166.7
        // Hz, so no energy is counted twice.
        for (double f : c.modes)
            modeEnergy += s.Energy(f - 10.0, f + 10.0);
        EXPECT_GT(modeEnergy, 0.99 * s.Energy(10.0, 20000.0)) << "expansion " << c.expansion;
        // One recording is enough, so it is written for the case in which the partials keep their
        // base frequencies.
        if (c.expansion == 0.5f) {
            const std::string path = WriteArtifact("WoodDrum_modes.wav", out, kRate);
            std::printf("%s\n%s", path.c_str(), CoarseSpectrum(s).c_str());
        }
    }
}

TEST(WoodDrumSpectrum, DetuneTwoRaisesTheOuterModesByAnOctave) {
    TestHost host;
    OpenWood(host);
    host.SetModel(kPad, kWdDetune, 2.0f);
    const std::vector<double> out = Render(host, 1.5, false);
    const Spectrum s = MagnitudeSpectrum(out, 22050, 44100, kRate);
    // Detune acts on the two outer modes, 220 to 440 and 1000 to 2000 Hz, while the middle one
    // stays at 500.
    EXPECT_NEAR(s.PeakFrequency(400.0, 480.0), 440.0, 0.2);
    EXPECT_NEAR(s.PeakFrequency(480.0, 520.0), 500.0, 0.2);
    EXPECT_NEAR(s.PeakFrequency(1900.0, 2100.0), 2000.0, 0.3);
    // The mode must have moved, not gained a copy: what is left at 220 Hz has to be under a
    // thousandth of the new peak.
    EXPECT_LT(s.PeakMagnitude(210.0, 230.0), 1e-3 * s.PeakMagnitude(430.0, 450.0));
}

TEST(WoodDrumDetune, Env1ModulationScalesFrom1_25To2) {
    // Source 0 (Env1) with modulation 1: r = 2, detune x (0.5 + 0.75 (1 + Env1)).
    TestHost host;
    OpenWood(host);
    host.SetModel(kPad, kWdDetuneModSource, 0.0f);
    host.SetModel(kPad, kWdDetuneMod, 1.0f);
    const std::vector<double> out = Render(host, 1.5, false);
    // Env1 holds at 1 once the attack is over: detune 2.
    const Spectrum s = MagnitudeSpectrum(out, 22050, 44100, kRate);
    // With Env1 at 1 the factor is 0.5 + 0.75 x 2 = 2, which puts the 220 Hz mode at 440. At Env1
    // = 0 it would be 1.25, or 275 Hz, outside this search band.
    EXPECT_NEAR(s.PeakFrequency(400.0, 480.0), 440.0, 0.3);
}

TEST(WoodDrumRing, RingModulationAddsTheOuterModesProducts) {
    TestHost plainHost, ringHost;
    OpenWood(plainHost);
    OpenWood(ringHost);
    ringHost.SetModel(kPad, kWdRing, 3.23f);
    const std::vector<double> plain = Render(plainHost, 1.5, false);
    const std::vector<double> ring = Render(ringHost, 1.5, false);
    const Spectrum p = MagnitudeSpectrum(plain, 22050, 44100, kRate);
    const Spectrum r = MagnitudeSpectrum(ring, 22050, 44100, kRate);
    // a^2 b - a b^2 of 220 and 1000 Hz has lines at 2 x 1000 - 220 and 2 x 220 + 1000.
    for (double f : {1780.0, 1440.0, 560.0}) {
        // The third line, 560 Hz, is 1000 - 2 x 220. The same band of the plain render serves as
        // the baseline, so leakage from the modes themselves can't pass for a product; a factor of
        // 100 is 40 dB.
        EXPECT_GT(r.PeakMagnitude(f - 3.0, f + 3.0), 100.0 * p.PeakMagnitude(f - 3.0, f + 3.0))
            << f;
    }
}

TEST(WoodDrumDefault, RendersADecayingKnockToAWav) {
    TestHost host;
    // No settings are changed, so this hears the model's defaults, and stopAtEnd keeps its default
    // of true.
    const std::vector<double> out = Render(host, 1.0);
    ASSERT_FALSE(out.empty());
    // Wide limits that catch silence and runaway gain without tying the test to an exact level.
    EXPECT_GT(Peak(out), 0.05);
    EXPECT_LT(Peak(out), 4.0);
    const std::string path = WriteArtifact("WoodDrum_default.wav", out, kRate);
    std::printf("%s (%zu samples)\n%s", path.c_str(), out.size(),
                CoarseSpectrum(MagnitudeSpectrum(out, 0, out.size(), kRate)).c_str());
}
