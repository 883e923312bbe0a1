// The bass drum: all-pass network of the frequency shifter, the default
// sweep, a plain sine setting, warp sidebands, click, glide; rendered to a WAV
// under Tests/artifacts/ with a coarse spectrum printed.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "BassDrum.h"
#include "support/SignalAnalysis.h"
#include "support/VoiceTestHost.h"

using namespace voice_test;

namespace {

constexpr uint32_t kPad = 0;
constexpr double kRate = 44100.0;
// Standard pad indices.
constexpr uint32_t kEnv1TriggerMode = 20;
constexpr uint32_t kEnv3Ratio = 31;
constexpr uint32_t kEnv3Bend = 33;
// Bass drum rows.
constexpr uint32_t kBdPitch = 0;
constexpr uint32_t kBdWarpMode = 4;
constexpr uint32_t kBdWarpFrequency = 5;
constexpr uint32_t kBdWarpMix = 6;
constexpr uint32_t kBdTone = 7;
constexpr uint32_t kBdClick = 8;
constexpr uint32_t kBdEmphasis = 9;

// A held, steady sine body: Env3 at its base, Env1 holding, no emphasis.
void SteadyBody(TestHost& host, float pitchHz) {
    host.Set(kPad, kEnv3Ratio, 0.5f);
    host.Set(kPad, kEnv3Bend, 0.5f);
    host.Set(kPad, kEnv1TriggerMode, 1.0f);
    host.SetModel(kPad, kBdPitch, pitchHz);
    host.SetModel(kPad, kBdEmphasis, 0.0f);
}

std::vector<double> Render(TestHost& host, double seconds, bool stopAtEnd = true) {
    TestVoice voice(host, kPad);
    DrumSynth* model = BuildModel(host, voice, kPad, 36.0f);
    EXPECT_NE(model, nullptr);
    std::vector<double> out;
    RenderModel(host, voice, *model, kPad, seconds, out, 512, stopAtEnd);
    return out;
}

// Frequencies from the intervals between upward zero crossings, with the
// time (seconds) of each interval's middle.
std::vector<std::pair<double, double>> ZeroCrossingFrequencies(const std::vector<double>& x) {
    std::vector<std::pair<double, double>> result;
    double last = -1.0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0 && x[i] >= 0.0) {
            const double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (last >= 0.0)
                result.emplace_back((t + last) * 0.5 / kRate, kRate / (t - last));
            last = t;
        }
    }
    return result;
}

} // namespace

TEST(BassDrumAllPass, CoefficientsAt44100MatchTheBilinearForm) {
    // (t - 1) / (t + 1) with t = pi 15 F / 44100.
    for (float pole : BassDrum::kChainAPoles) {
        const double t = std::numbers::pi * 15.0 * pole / 44100.0;
        EXPECT_NEAR(BassDrum::AllPassCoefficient(44100.0, pole), (t - 1.0) / (t + 1.0), 2e-7)
            << pole;
    }
    for (float pole : BassDrum::kChainBPoles) {
        const double t = std::numbers::pi * 15.0 * pole / 44100.0;
        EXPECT_NEAR(BassDrum::AllPassCoefficient(44100.0, pole), (t - 1.0) / (t + 1.0), 2e-7)
            << pole;
    }
    // The lowest pole, worked by hand: t = 3.85597e-4.
    EXPECT_NEAR(BassDrum::AllPassCoefficient(44100.0, 0.3609f), -0.9992291, 1e-6);
}

TEST(BassDrumAllPass, TheTwoChainsStayNinetyDegreesApartOverTheAudioBand) {
    // Phase of a chain of sections (g + z^-1) / (1 + g z^-1) at frequency f.
    const auto phase = [](const float* poles, double f) {
        const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / kRate);
        std::complex<double> h = 1.0;
        for (int k = 0; k < 6; ++k) {
            const double g = BassDrum::AllPassCoefficient(kRate, poles[k]);
            h *= (g + z1) / (1.0 + g * z1);
        }
        return std::arg(h);
    };
    for (double f = 30.0; f <= 15000.0; f *= 1.25) {
        double difference = phase(BassDrum::kChainAPoles, f) - phase(BassDrum::kChainBPoles, f);
        difference = std::remainder(difference, 2.0 * std::numbers::pi);
        EXPECT_NEAR(std::fabs(difference), std::numbers::pi / 2.0, 2.0 * std::numbers::pi / 180.0)
            << f << " Hz";
    }
}

TEST(BassDrumSpectrum, APlain50HzSettingPeaksAt50Hz) {
    TestHost host;
    SteadyBody(host, 50.0f);
    const std::vector<double> out = Render(host, 1.5, false);
    const Spectrum s = MagnitudeSpectrum(out, 22050, 44100, kRate);
    EXPECT_NEAR(s.PeakFrequency(20.0, 2000.0), 50.0, 0.2);
    // Tone 0 and FM 0: a plain sine, its harmonics far below it.
    const double fundamental = s.PeakMagnitude(45.0, 55.0);
    for (double harmonic : {100.0, 150.0, 200.0})
        EXPECT_LT(s.PeakMagnitude(harmonic - 5.0, harmonic + 5.0), fundamental * 1e-3) << harmonic;
}

TEST(BassDrumSpectrum, TheDefaultSoundSweepsFrom200HzTo50HzWithin80ms) {
    TestHost host;
    const std::vector<double> out = Render(host, 0.6);
    const auto crossings = ZeroCrossingFrequencies(out);
    ASSERT_GT(crossings.size(), 10u);
    // Pitch envelope depth 4 and "Env3 Ratio" 1: the body starts at 4 x 50 Hz.
    EXPECT_GT(crossings.front().second, 150.0);
    EXPECT_LT(crossings.front().second, 205.0);
    double previous = crossings.front().second;
    for (const auto& [time, frequency] : crossings) {
        EXPECT_LE(frequency, previous + 1.0) << time; // falling throughout
        previous = frequency;
        if (time > 0.1) {
            EXPECT_NEAR(frequency, 50.0, 1.0) << time;
        }
    }
    // From 90 ms on the spectrum is the 50 Hz fundamental.
    const Spectrum s = MagnitudeSpectrum(out, 4000, 16000, kRate);
    EXPECT_NEAR(s.PeakFrequency(20.0, 1000.0), 50.0, 1.0);

    const std::string path = WriteArtifact("BassDrum_default.wav", out, kRate);
    std::printf("%s\n%s", path.c_str(),
                CoarseSpectrum(MagnitudeSpectrum(out, 0, out.size(), kRate)).c_str());
}

TEST(BassDrumSpectrum, WarpModesGiveSingleSidebandsOnOppositeSides) {
    // 200 Hz body shifted by 100 Hz, fully wet.
    double lower[4], upper[4], centre[4];
    for (int mode = 0; mode <= 3; ++mode) {
        TestHost host;
        SteadyBody(host, 200.0f);
        host.SetModel(kPad, kBdWarpMode, static_cast<float>(mode));
        host.SetModel(kPad, kBdWarpFrequency, 100.0f);
        host.SetModel(kPad, kBdWarpMix, 1.0f);
        const std::vector<double> out = Render(host, 1.5, false);
        const Spectrum s = MagnitudeSpectrum(out, 22050, 44100, kRate);
        lower[mode] = s.PeakMagnitude(95.0, 105.0);
        centre[mode] = s.PeakMagnitude(195.0, 205.0);
        upper[mode] = s.PeakMagnitude(295.0, 305.0);
        if (mode == 1)
            WriteArtifact("BassDrum_warp_up.wav", out, kRate);
    }
    // Mode 0: untouched.
    EXPECT_GT(centre[0], 100.0 * std::max(lower[0], upper[0]));
    // Mode 1 shifts up, mode 2 down, each one sideband at least 30 dB above
    // the other and above what is left of the body.
    EXPECT_GT(upper[1], 30.0 * lower[1]);
    EXPECT_GT(upper[1], 30.0 * centre[1]);
    EXPECT_GT(lower[2], 30.0 * upper[2]);
    EXPECT_GT(lower[2], 30.0 * centre[2]);
    // Mode 3: both sidebands, no body.
    EXPECT_NEAR(lower[3] / upper[3], 1.0, 0.1);
    EXPECT_GT(lower[3], 30.0 * centre[3]);
}

TEST(BassDrumWarp, TheShiftIsFixedWhenTheShifterFirstRuns) {
    TestHost host;
    SteadyBody(host, 200.0f);
    host.SetModel(kPad, kBdWarpMode, 1.0f);
    host.SetModel(kPad, kBdWarpFrequency, 100.0f);
    host.SetModel(kPad, kBdWarpMix, 1.0f);
    TestVoice voice(host, kPad);
    DrumSynth* model = BuildModel(host, voice, kPad, 36.0f);
    std::vector<double> first, later;
    RenderModel(host, voice, *model, kPad, 0.2, first, 512, false);
    host.SetModel(kPad, kBdWarpFrequency, 300.0f);
    RenderModel(host, voice, *model, kPad, 1.0, later, 512, false);
    const Spectrum s = MagnitudeSpectrum(later, 0, later.size(), kRate);
    EXPECT_NEAR(s.PeakFrequency(20.0, 2000.0), 300.0, 0.5);
    EXPECT_GT(s.PeakMagnitude(295.0, 305.0), 30.0 * s.PeakMagnitude(495.0, 505.0));
}

TEST(BassDrumEmphasis, TheEqualiserFollowsThePitchEnvelopeButNotTheLfo) {
    // LFO1 modulates the body's pitch; the unmodulated pitch (block 8) that
    // centres the equaliser carries only Env3 and the ratio.
    TestHost host;
    host.SetModel(kPad, 2, 1.0f); // "BD:Pitch Modulation" from LFO1
    TestVoice voice(host, kPad);
    DrumSynth* model = BuildModel(host, voice, kPad, 36.0f);
    host.BeginCycle(512);
    model->Render(512, 0, -1, voice);
    const double* work = host.GetVoiceRenderResources().wideScratch;
    const double* plain = work + 8 * 512;
    const double* body = work + 16 * 512;
    // Env3 rises from its base in one sample (attack 0) and falls from 200 Hz.
    EXPECT_NEAR(plain[0], 50.0, 1e-3);
    EXPECT_NEAR(plain[1], 200.0, 0.5);
    bool differs = false;
    for (uint32_t i = 2; i < 512; ++i) {
        ASSERT_LE(plain[i], plain[i - 1] + 1e-9) << i;
        differs = differs || std::fabs(body[i] - plain[i]) > 1e-3 * plain[i];
    }
    EXPECT_TRUE(differs);
}

TEST(BassDrumWarp, MixZeroOrModeZeroLeavesTheBodyUntouched) {
    TestHost plainHost;
    SteadyBody(plainHost, 120.0f);
    const std::vector<double> plain = Render(plainHost, 0.3, false);
    for (auto [mode, mix] : {std::pair{0.0f, 1.0f}, std::pair{2.0f, 0.0f}}) {
        TestHost host;
        SteadyBody(host, 120.0f);
        host.SetModel(kPad, kBdWarpMode, mode);
        host.SetModel(kPad, kBdWarpMix, mix);
        const std::vector<double> out = Render(host, 0.3, false);
        ASSERT_EQ(out.size(), plain.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], plain[i]) << "mode " << mode << " mix " << mix << " at " << i;
    }
}

TEST(BassDrumClick, LevelOneAddsAStepThatIsGoneAfter23ms) {
    TestHost plainHost, clickHost;
    clickHost.SetModel(kPad, kBdClick, 1.0f);
    const std::vector<double> plain = Render(plainHost, 0.1, false);
    const std::vector<double> click = Render(clickHost, 0.1, false);
    // The click enters after the equaliser and before the amplitude
    // envelope: the difference is Env1 x the click's fall from 1 to 0.
    const auto clickEnd = static_cast<std::size_t>(0.023 * kRate);
    double early = 0.0;
    for (std::size_t i = 0; i < clickEnd / 2; ++i)
        early = std::max(early, std::fabs(click[i] - plain[i]));
    EXPECT_GT(early, 0.3);
    for (std::size_t i = clickEnd + 1; i < plain.size(); ++i)
        ASSERT_NEAR(click[i], plain[i], 1e-12) << i;
}

TEST(BassDrumTone, ToneOneWithEnv1AtOneGivesTheFifthPower) {
    // sin^5 has a third harmonic at 5/16 of its fundamental's 10/16.
    TestHost host;
    SteadyBody(host, 100.0f);
    host.SetModel(kPad, kBdTone, 1.0f);
    host.Set(kPad, 16, 1.0f); // "Env1 Sustain Level": hold at full level
    const std::vector<double> out = Render(host, 1.5, false);
    const Spectrum s = MagnitudeSpectrum(out, 22050, 44100, kRate);
    // Band energies: independent of where a line falls between bins.
    const double first = std::sqrt(s.Energy(95.0, 105.0));
    const double third = std::sqrt(s.Energy(295.0, 305.0));
    const double fifth = std::sqrt(s.Energy(495.0, 505.0));
    EXPECT_NEAR(third / first, 5.0 / 10.0, 0.01);
    EXPECT_NEAR(fifth / first, 1.0 / 10.0, 0.01);
}

TEST(BassDrumGlide, APitchChangeDuringANoteGlidesOver75ms) {
    TestHost host;
    SteadyBody(host, 100.0f);
    TestVoice voice(host, kPad);
    DrumSynth* model = BuildModel(host, voice, kPad, 36.0f);
    std::vector<double> out, block;
    RenderModel(host, voice, *model, kPad, 0.2, out, 512, false);
    host.SetModel(kPad, kBdPitch, 200.0f);
    RenderModel(host, voice, *model, kPad, 0.3, block, 512, false);
    const auto crossings = ZeroCrossingFrequencies(block);
    for (const auto& [time, frequency] : crossings) {
        if (time < 0.0)
            continue;
        if (time < 0.070) {
            EXPECT_LT(frequency, 199.0) << time;
        }
        if (time > 0.080) {
            EXPECT_NEAR(frequency, 200.0, 0.5) << time;
        }
    }
}
