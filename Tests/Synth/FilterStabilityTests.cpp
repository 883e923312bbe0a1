/*
 * Runs each filter configuration over noise at four frequency patterns and checks that the output
 * has no NaN or infinity and stays under one peak limit. A table of settings holds factories; the
 * test calls one for every pattern to get a filter with its own state, then pushes blocks through
 * it in order. Filter state carries over from block to block, so slow growth has time to show.
 * Both the per-sample and the single-value frequency overloads are driven through one common call
 * signature.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BiquadBandpass.h"
#include "BiquadHighpass.h"
#include "BiquadLowpass.h"
#include "BiquadNotch.h"
#include "ButterworthHighpass.h"
#include "ButterworthLowpass.h"
#include "PeakingEq.h"

// Every filter, fed ten seconds of white noise at extreme settings, must stay
// finite and bounded at every sample rate the instrument may meet.
namespace {

constexpr double kPi = 3.141592653589793;
constexpr uint32_t kBlock = 512;
// Q 1000 at resonance with +-1 noise stays far below this.
constexpr double kBound = 1.0e5;

using Process = std::function<void(const double* in, double* out, const double* freq,
                                   const uint32_t* n)>;

// A named recipe rather than a filter: make builds and initialises a new instance for the given
// sample rate, so no state leaks from one run to the next.
struct Setting {
    std::string name;
    std::function<Process(double fs)> make;
    bool followsBlocks = true; // false: a scalar form, fed a constant setting as its callers do
};

// Frequency patterns per block: steady extremes and a fast sweep across the range.
enum class Sweep { Low, High, AboveRange, Sweeping };

// The start argument is the position of the block's first sample in the whole stream, which keeps
// the sweep's phase continuous across block borders.
void fillFrequency(std::vector<double>& f, Sweep sweep, double fs, uint64_t start)
{
    for (uint32_t i = 0; i < f.size(); ++i) {
        switch (sweep) {
        case Sweep::Low: f[i] = 10.0; break;
        case Sweep::High: f[i] = 20000.0; break;
        // This is above half the sample rate at 32, 44.1 and 48 kHz, but below it at 96 kHz.
        case Sweep::AboveRange: f[i] = 30000.0; break;
        case Sweep::Sweeping: {
            const double t = static_cast<double>(start + i) / fs;
            // The exponent swings between 0 and 1 seven times a second, giving 10 Hz to 20 kHz
            // evenly in pitch; at t = 0 it is 0.5, so the sweep starts at 10 * sqrt(2000), about
            // 447 Hz.
            f[i] = 10.0 * std::pow(2000.0, 0.5 + 0.5 * std::sin(2 * kPi * 7.0 * t));
            break;
        }
        }
    }
}

template <class Filter>
Setting biquad(const std::string& name, double damping, bool blockForm)
{
    return Setting{name + (blockForm ? " block" : " scalar") + " d=" + std::to_string(damping),
            [=](double fs) -> Process {
                // The closure is stored in a std::function, which may be copied; shared ownership
                // makes all copies advance the same filter state and keeps it alive after make
                // returns.
                auto filter = std::make_shared<Filter>();
                filter->Init(fs);
                return [=](const double* in, double* out, const double* f, const uint32_t* n) {
                    // Passing the pointer or its first element selects the overload, so the scalar
                    // form sees one frequency for the whole block.
                    if (blockForm)
                        filter->Process(in, out, f, damping, n);
                    else
                        filter->Process(in, out, f[0], damping, n);
                };
            }, blockForm};
}

template <class Filter>
Setting butterworth(const std::string& name, bool blockForm)
{
    return {name + (blockForm ? " block" : " scalar"), [=](double fs) -> Process {
                auto filter = std::make_shared<Filter>();
                filter->Init(fs);
                return [=](const double* in, double* out, const double* f, const uint32_t* n) {
                    if (blockForm)
                        filter->Process(in, out, f, n);
                    else
                        filter->Process(in, out, f[0], n);
                };
            }, blockForm};
}

Setting peaking(double bandwidth, double gainDb)
{
    return {"PeakingEq bw=" + std::to_string(bandwidth) + " g=" + std::to_string(gainDb),
            [=](double fs) -> Process {
                auto filter = std::make_shared<PeakingEq>();
                filter->Init(fs);
                // The filter reads gain through a pointer, so a constant gain is spread over a
                // block-sized buffer that the closure keeps alive; a call must not ask for more
                // than kBlock samples.
                auto gain = std::make_shared<std::vector<double>>(kBlock, gainDb);
                return [=](const double* in, double* out, const double* f, const uint32_t* n) {
                    filter->Process(in, out, f, bandwidth, gain->data(), n);
                };
            }};
}

// Builds 24 settings: 16 biquad, 4 Butterworth and 4 peaking. The 14 block forms take four
// patterns and the 10 scalar forms three, which makes 86 runs per sample rate.
std::vector<Setting> settings()
{
    std::vector<Setting> all;
    for (double damping : {0.001, 3.0}) {
        for (bool block : {true, false}) {
            all.push_back(biquad<BiquadLowpass>("BiquadLowpass", damping, block));
            all.push_back(biquad<BiquadHighpass>("BiquadHighpass", damping, block));
            all.push_back(biquad<BiquadBandpass>("BiquadBandpass", damping, block));
            all.push_back(biquad<BiquadNotch>("BiquadNotch", damping, block));
        }
    }
    for (bool block : {true, false}) {
        all.push_back(butterworth<ButterworthLowpass>("ButterworthLowpass", block));
        all.push_back(butterworth<ButterworthHighpass>("ButterworthHighpass", block));
    }
    for (double bw : {0.05, 4.0})
        for (double g : {-40.0, 40.0})
            all.push_back(peaking(bw, g));
    return all;
}

class FilterStability : public ::testing::TestWithParam<double> {};

TEST_P(FilterStability, WhiteNoiseForTenSecondsStaysFiniteAndBounded)
{
    const double fs = GetParam();
    const uint64_t total = static_cast<uint64_t>(fs * 10.0);
    std::vector<double> in(kBlock), out(kBlock), freq(kBlock);
    for (const auto& setting : settings()) {
        for (Sweep sweep : {Sweep::Low, Sweep::High, Sweep::AboveRange, Sweep::Sweeping}) {
            if (sweep == Sweep::Sweeping && !setting.followsBlocks)
                continue;
            SCOPED_TRACE(setting.name + " sweep " + std::to_string(static_cast<int>(sweep)));
            Process process = setting.make(fs);
            std::mt19937 rng(7);
            std::uniform_real_distribution<double> noise(-1.0, 1.0);
            double peak = 0.0;
            bool finite = true;
            // The last block is always whole, so the run rounds up: 441000 samples at 44.1 kHz
            // become 862 blocks.
            for (uint64_t start = 0; start < total; start += kBlock) {
                for (auto& v : in)
                    v = noise(rng);
                fillFrequency(freq, sweep, fs, start);
                const uint32_t n = kBlock;
                process(in.data(), out.data(), freq.data(), &n);
                for (double v : out) {
                    // The flag is needed beside the peak because std::fmax ignores a NaN operand;
                    // once false it stays false for the run.
                    finite = finite && std::isfinite(v);
                    peak = std::fmax(peak, std::fabs(v));
                }
            }
            EXPECT_TRUE(finite);
            EXPECT_LT(peak, kBound);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SampleRates, FilterStability,
                         ::testing::Values(32000.0, 44100.0, 48000.0, 96000.0));

} // namespace
