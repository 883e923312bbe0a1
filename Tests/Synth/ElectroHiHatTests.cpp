// The electro hi-hat: its later attack, its tables, where its energy sits,
// the noise path; rendered to a WAV under Tests/artifacts/.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "ElectroHiHat.h"
#include "support/SignalAnalysis.h"
#include "support/VoiceTestHost.h"

using namespace voice_test;

namespace {

constexpr uint32_t kPad = 2;
constexpr uint32_t kEnv1Attack = 14;
constexpr uint32_t kEnv1ExpMode = 21;
constexpr uint32_t kEnv1TriggerMode = 20;
constexpr uint32_t kEnv1Sustain = 16;
// Hi-hat rows.
constexpr uint32_t kEhhExpansion = 5;
constexpr uint32_t kEhhVariation = 6;
constexpr uint32_t kEhhMidBand = 7;
constexpr uint32_t kEhhHighBand = 8;
constexpr uint32_t kEhhNoiseSource = 11;
constexpr uint32_t kEhhNoise = 12;

std::vector<double> Render(TestHost& host, double seconds, bool stopAtEnd = true) {
    TestVoice voice(host, kPad);
    DrumSynth* model = BuildModel(host, voice, kPad, 38.0f);
    EXPECT_NE(model, nullptr);
    std::vector<double> out;
    RenderModel(host, voice, *model, kPad, seconds, out, 512, stopAtEnd);
    return out;
}

} // namespace

TEST(ElectroHiHatAttack, TheAttackSegmentIs0_32msLonger) {
    // Default attack 3 ms + 0.32 ms: 146 samples at 44.1 kHz, 159 at 48 kHz
    // (0.00332 s x rate, truncated); the other models rise in 132 and 144.
    struct Case {
        double rate;
        uint32_t pad;
        float key;
        uint32_t samples;
    } cases[] = {{44100.0, 2, 38.0f, 146},
                 {48000.0, 2, 38.0f, 159},
                 {44100.0, 0, 36.0f, 132},
                 {48000.0, 1, 37.0f, 144}};
    for (const Case& c : cases) {
        TestHost host(c.rate, 512);
        host.Set(c.pad, kEnv1ExpMode, 0.0f); // the raw, linear rise
        TestVoice voice(host, static_cast<int32_t>(c.pad));
        DrumSynth* model = BuildModel(host, voice, c.pad, c.key);
        host.BeginCycle(512);
        model->Render(512, 0, -1, voice);
        const double* env1 = host.GetVoiceRenderResources().wideScratch; // work block 0
        uint32_t reached = 0;
        // In the raw mode the rise is a straight line from 0, so the number of samples below 1 is
        // the segment's length and the second sample is one step, 1/146 for the first case. The
        // 1e-9 margin keeps rounding in the last step from adding a sample.
        while (reached < 512 && env1[reached] < 1.0 - 1e-9)
            ++reached;
        EXPECT_EQ(reached, c.samples) << c.rate << " Hz, pad " << c.pad;
        EXPECT_NEAR(env1[1], 1.0 / c.samples, 1e-9);
    }
}

TEST(ElectroHiHatTables, PartialsAndDecayRatiosInTheScratchSlot) {
    TestHost host;
    host.SetModel(kPad, kEhhExpansion, 0.0f);
    host.SetModel(kPad, kEhhVariation, 0.0f);
    TestVoice voice(host, kPad);
    // The cast relies on pad 2 building an ElectroHiHat.
    ElectroHiHat* model = static_cast<ElectroHiHat*>(BuildModel(host, voice, kPad, 38.0f));
    ASSERT_NE(model, nullptr);
    // With expansion and variation at 0 the six partials share one frequency. The decay ratio is 1
    // for the first partial and shrinks by 0.00015^0.2, about 0.172, with each further one, down
    // to 0.00015 for the sixth.
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(model->PartialFrequencies()[i], 508.78f, 0.01) << i;
        EXPECT_NEAR(model->DecayRatios()[i], std::pow(0.00015, 0.2 * i),
                    1e-5 * std::pow(0.00015, 0.2 * i) + 1e-9)
            << i;
    }
    // The model hands out pointers into the host's scratch slot, not to arrays of its own, so the
    // values are there only while that slot keeps them.
    EXPECT_EQ(reinterpret_cast<const std::byte*>(model->PartialFrequencies()),
              host.ScratchSlot(0) + DrumSynth::kPartialFrequenciesOffset);
}

TEST(ElectroHiHatSpectrum, TheEnergySitsAboveItsBandFrequencies) {
    struct Case {
        float mid, high;
    } cases[] = {{5000.0f, 7000.0f}, {2000.0f, 3000.0f}, {8000.0f, 10000.0f}};
    for (const Case& c : cases) {
        TestHost host;
        host.Set(kPad, kEnv1TriggerMode, 1.0f);
        host.SetModel(kPad, kEhhMidBand, c.mid);
        host.SetModel(kPad, kEhhHighBand, c.high);
        const std::vector<double> out = Render(host, 0.5, false);
        const Spectrum s = MagnitudeSpectrum(out, 0, out.size(), 44100.0);
        // For a mid band of 5000 Hz this compares 5000 to 22050 Hz, half the sample rate, with 20
        // to 2500 Hz. The octave below the band frequency belongs to neither sum, which leaves
        // room for the filter's slope.
        const double above = s.Energy(c.mid, 22050.0);
        const double below = s.Energy(20.0, c.mid * 0.5);
        EXPECT_GT(above, 20.0 * below) << c.mid << " / " << c.high;
        if (c.mid == 5000.0f) {
            const std::string path = WriteArtifact("ElectroHiHat_held.wav", out, 44100.0);
            std::printf("%s\n%s", path.c_str(), CoarseSpectrum(s).c_str());
        }
    }
}

TEST(ElectroHiHatPresence, TheEqualiserCentreIsTheMidBandTimes1_09) {
    for (float mid : {1000.0f, 5000.0f, 12000.0f}) {
        TestHost host;
        host.SetModel(kPad, kEhhMidBand, mid);
        TestVoice voice(host, kPad);
        DrumSynth* model = BuildModel(host, voice, kPad, 38.0f);
        host.BeginCycle(512);
        model->Render(512, 0, -1, voice);
        // The stride of 512 is written out, so it holds only while the default host's maximum
        // block length is 512.
        const double* centre = host.GetVoiceRenderResources().wideScratch + 18 * 512;
        // The expected value comes from the voice's own float parameter, entry 75 + 7 = 82, so the
        // centre can be compared tightly. The first check below bounds how far that stored value
        // may be from the one set; 5000 Hz leads to about 5450.
        const double expected = static_cast<double>(voice.Parameters()[75 + kEhhMidBand]) * 1.09;
        EXPECT_NEAR(expected, mid * 1.09, mid * 1e-4);
        for (uint32_t i = 0; i < 512; i += 51)
            ASSERT_DOUBLE_EQ(centre[i], expected) << mid;
    }
}

TEST(ElectroHiHatNoise, LevelZeroAddsNoNoiseWhateverTheSource) {
    TestHost white, pink;
    pink.SetModel(kPad, kEhhNoiseSource, 1.0f);
    // Neither host sets the noise level, so the test relies on its default being 0. Equality is
    // exact: the choice of source may not reach the output by another way.
    const std::vector<double> a = Render(white, 0.3);
    const std::vector<double> b = Render(pink, 0.3);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << i;
}

TEST(ElectroHiHatNoise, FullLevelAddsHighPassedNoiseAndPinkIsTheDarker) {
    double rms[3];
    // Source -1 stands for a hat with no noise settings and gives the baseline in rms[0]; 0 and 1
    // fill rms[1] and rms[2] with white and pink.
    for (int source = -1; source <= 1; ++source) {
        TestHost host;
        host.Set(kPad, kEnv1TriggerMode, 1.0f);
        host.Set(kPad, kEnv1Sustain, 1.0f);
        if (source >= 0) {
            host.SetModel(kPad, kEhhNoiseSource, static_cast<float>(source));
            host.SetModel(kPad, kEhhNoise, 1.0f);
        }
        const std::vector<double> out = Render(host, 0.5, false);
        rms[source + 1] = Rms(out, 4410, 17640);
    }
    // Powers of unrelated signals add, so the noise alone is the squared level minus the squared
    // baseline. With a baseline of 1, white at 2 adds 3 and pink at 1.2 adds 0.44, under the limit
    // of 0.2 x 3 = 0.6.
    const double plain = rms[0], white = rms[1], pink = rms[2];
    EXPECT_GT(white, 1.5 * plain);
    EXPECT_GT(pink, 1.01 * plain);
    // Pink noise falls 3 dB per octave: above the 5 kHz high-pass it adds
    // far less than white noise of the same level.
    EXPECT_LT(pink * pink - plain * plain, 0.2 * (white * white - plain * plain));
}

TEST(ElectroHiHatDefault, RendersAShortHatToAWav) {
    TestHost host;
    host.Set(kPad, kEnv1Attack, 0.0f);
    const std::vector<double> out = Render(host, 1.0);
    EXPECT_GT(Peak(out), 0.01);
    EXPECT_LT(Peak(out), 8.0);
    for (double v : out)
        ASSERT_TRUE(std::isfinite(v));
    const std::string path = WriteArtifact("ElectroHiHat_default.wav", out, 44100.0);
    std::printf("%s (%zu samples, peak %.3f)\n%s", path.c_str(), out.size(), Peak(out),
                CoarseSpectrum(MagnitudeSpectrum(out, 0, out.size(), 44100.0)).c_str());
}

// The band gain's two paths agree: while its ramp moves the band is multiplied by
// the ramp's block, once steady by the value itself. A hat whose band gain ramped
// to 2.5 in the block before is, once the filters have forgotten the ramp, the
// same sample for sample as a hat held at 2.5 all along.
TEST(ElectroHiHatBandGain, ASettledRampMatchesASteadyGainSampleForSample) {
    constexpr uint32_t kBlock = 4096;
    constexpr uint32_t kEhhBandGain = 10;
    auto render = [&](float firstGain) {
        TestHost host(44100.0, kBlock);
        host.Set(kPad, kEnv1TriggerMode, 1.0f); // held: the hat sounds through both blocks
        host.Set(kPad, kEnv1Sustain, 1.0f);
        host.SetModel(kPad, kEhhBandGain, firstGain);
        TestVoice voice(host, kPad);
        DrumSynth* model = BuildModel(host, voice, kPad, 38.0f);
        std::vector<double> second;
        for (int block = 0; block < 2; ++block) {
            // Both runs go to 2.5 here. For the steady one this changes nothing; for the other it
            // starts the ramp from 1.5, so the gain is the one setting in which the runs differ.
            if (block == 1)
                host.SetModel(kPad, kEhhBandGain, 2.5f);
            voice.Refresh();
            host.BeginCycle(kBlock);
            model->Render(kBlock, 0, -1, voice);
            second.assign(host.PadBus(kPad), host.PadBus(kPad) + kBlock);
        }
        return second;
    };
    const std::vector<double> steady = render(2.5f);
    const std::vector<double> ramped = render(1.5f);
    const double peak = Peak(steady);
    ASSERT_GT(peak, 0.01);
    double before = 0.0; // the ramp's own samples differ, of course
    // The ramp takes 551 samples. If these matched, the gain would not have ramped and the later
    // agreement would prove nothing.
    for (uint32_t i = 0; i < 551; ++i)
        before = std::fmax(before, std::fabs(steady[i] - ramped[i]));
    EXPECT_GT(before, 1e-3 * peak);
    // By sample 2500 the ramp has been over for 1949 samples, some 44 ms. Comparing earlier could
    // fail on what the filters still hold from the ramp.
    for (uint32_t i = 2500; i < kBlock; ++i)
        ASSERT_NEAR(ramped[i], steady[i], 1e-9 * peak) << i;
}
