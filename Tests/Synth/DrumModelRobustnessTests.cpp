// Every standard and model parameter of each model at its minimum, maximum
// and middle (and NaN and +-1e30 for many), notes at velocities 1, 64 and
// 127 through the voices: every sample finite, the peak bounded, every voice
// ends, and nothing on the render path allocates.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "support/VoiceTestInstrument.h"

namespace {

// Allocations counted while armed (this test program only).
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

} // namespace

// Every form of operator new and delete is replaced, so that each pair
// matches (malloc and free) whichever form a library uses.
namespace {

void* Allocate(std::size_t size, std::size_t alignment) noexcept {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    size = size ? size : 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = Allocate(size, alignment))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n) {
    return AllocateOrThrow(n, 0);
}
void* operator new[](std::size_t n) {
    return AllocateOrThrow(n, 0);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, std::size_t(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, std::size_t(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

using namespace voice_test;

namespace {

constexpr uint32_t kBlock = 512;
constexpr double kRate = 44100.0;
// A runaway would pass this long before it turned into an infinity.
constexpr double kPeakBound = 1.0e4;
constexpr uint32_t kMonoPoly = 7;

struct Outcome {
    bool finite = true;
    double peak = 0.0;
    long allocations = 0;
    uint32_t soundingAfterKill = 0;
};

// One setting of one parameter: three overlapping notes, note-offs, then
// all sound off.
Outcome Play(uint32_t pad, uint32_t model, uint32_t index, float value, float curve = 1.0f) {
    VoiceTestHost host(kRate, kBlock);
    VoiceTestInstrument& synth = host.Instrument();
    synth.SetPad(pad, 0, static_cast<float>(model));
    // The model rows of the pad's defaults belong to the pad's own model:
    // start from the presets of the model it now plays.
    const PV_ParamSpecMap& table = synth.Table(static_cast<int32_t>(model));
    for (uint32_t row = 0; row < 24; ++row)
        synth.SetPad(pad, 75 + row, table.UnMap(row, table.Preset(row)));
    synth.SetPad(pad, kMonoPoly, 1.0f);
    synth.SetPad(pad, index, value);
    synth.Globals()->SetParameter(PercussionNote::kVelocityCurveParameter, curve);
    const UInt32 key = 36 + pad;

    Outcome outcome;
    host.Render(64); // this thread renders
    const uint32_t blocks = static_cast<uint32_t>(2.0 * kRate / kBlock);
    gAllocations.store(0);
    gCounting.store(true);
    for (uint32_t b = 0; b < blocks; ++b) {
        if (b == 0)
            host.NoteOn(key, 1, 17);
        if (b == 4)
            host.NoteOn(key, 64, 0);
        if (b == 8)
            host.NoteOn(key, 127, 300);
        if (b == 24)
            host.NoteOff(key, 5);
        if (host.Render(kBlock) != noErr)
            break;
        for (UInt32 i = 0; i < kBlock; ++i) {
            const double s = host.Samples()[i];
            if (!std::isfinite(s))
                outcome.finite = false;
            outcome.peak = std::max(outcome.peak, std::fabs(s));
        }
        for (const auto& bus : synth.padBus)
            for (double s : bus)
                if (!std::isfinite(s))
                    outcome.finite = false;
    }
    MusicDeviceMIDIEvent(host.Unit(), 0xB0, 120, 0, 0); // all sound off: kill at frame 0
    for (int b = 0; b < 4; ++b)
        host.Render(kBlock);
    gCounting.store(false);
    outcome.allocations = gAllocations.load();
    outcome.soundingAfterKill = synth.SoundingVoices();
    return outcome;
}

std::string Describe(uint32_t model, uint32_t index, float value) {
    char text[96];
    std::snprintf(text, sizeof text, "model %u index %u value %g", model, index, double(value));
    return text;
}

void Check(const Outcome& o, const std::string& what, double& worstPeak) {
    EXPECT_TRUE(o.finite) << what;
    EXPECT_LT(o.peak, kPeakBound) << what;
    EXPECT_EQ(o.allocations, 0) << what;
    EXPECT_EQ(o.soundingAfterKill, 0u) << what;
    worstPeak = std::max(worstPeak, o.peak);
}

void Sweep(uint32_t model) {
    const uint32_t pad = model;
    TaVo_StdParamMap std;
    double worstPeak = 0.0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Standard parameters in their units; the key zone, the model and the
    // poly switch choose what plays and stay put.
    for (uint32_t i = 4; i < 75; ++i) {
        if (i == kMonoPoly)
            continue;
        const float lo = std.Min(i), hi = std.Max(i);
        for (float value : {lo, lo + 0.5f * (hi - lo), hi})
            Check(Play(pad, model, i, value), Describe(model, i, value), worstPeak);
    }
    for (uint32_t i : {4u,  13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 30u,
                       31u, 32u, 33u, 36u, 37u, 39u, 40u, 41u, 43u, 44u, 45u})
        for (float value : {nan, 1e30f, -1e30f})
            Check(Play(pad, model, i, value), Describe(model, i, value), worstPeak);
    // Model parameters as control positions.
    for (uint32_t row = 0; row < 24; ++row) {
        for (float position : {0.0f, 0.5f, 1.0f, nan, 1e30f, -1e30f})
            Check(Play(pad, model, 75 + row, position), Describe(model, 75 + row, position),
                  worstPeak);
    }
    for (float curve : {-2.0f, 6.0f, nan, 1e30f})
        Check(Play(pad, model, 4, 0.0f, curve), "velocity curve " + std::to_string(curve),
              worstPeak);
    std::printf("model %u: largest peak %.3f\n", model, worstPeak);
}

} // namespace

TEST(DrumModelRobustness, BassDrumAtEveryExtreme) {
    Sweep(0);
}
TEST(DrumModelRobustness, WoodDrumAtEveryExtreme) {
    Sweep(1);
}
TEST(DrumModelRobustness, ElectroHiHatAtEveryExtreme) {
    Sweep(2);
}

TEST(DrumModelRobustness, EveryModulationAtOnceAtTheTopOfItsRange) {
    // All modulation depths and sources up, one after another per model.
    for (uint32_t model = 0; model < 3; ++model) {
        VoiceTestHost host(kRate, kBlock);
        VoiceTestInstrument& synth = host.Instrument();
        const uint32_t pad = model;
        synth.SetPad(pad, 38, 1.0f);  // LFO1 on
        synth.SetPad(pad, 39, 5.0f);  // random steps
        synth.SetPad(pad, 40, 3.0f);  // scalar
        synth.SetPad(pad, 41, 20.0f); // 60 Hz
        synth.SetPad(pad, 43, 1.0f);  // global blend
        synth.SetPad(pad, 44, 1.0f);  // Env1 modulation
        synth.SetPad(pad, 45, -1.0f);
        synth.SetPad(pad, 13, 1.0f); // accent
        synth.SetPad(pad, 4, 12.0f);
        for (uint32_t row = 0; row < 24; ++row)
            synth.SetPad(pad, 75 + row, 1.0f);
        host.Render(64);
        gAllocations.store(0);
        gCounting.store(true);
        double peak = 0.0;
        bool finite = true;
        for (uint32_t b = 0; b < 200; ++b) {
            if (b % 20 == 0)
                host.NoteOn(36 + pad, 127, b % 512);
            ASSERT_EQ(host.Render(kBlock), noErr);
            for (Float32 s : host.Samples()) {
                finite = finite && std::isfinite(s);
                peak = std::max(peak, double(std::fabs(s)));
            }
        }
        gCounting.store(false);
        EXPECT_TRUE(finite) << model;
        EXPECT_LT(peak, kPeakBound) << model;
        EXPECT_EQ(gAllocations.load(), 0) << model;
    }
}
