#pragma once

// A stand-in for the instrument as a voice and its drum model see it: the
// parameter store with the instrument's defaults, the five parameter tables,
// the block buffers, the model arena and scratch, and the pads' sounding
// flags. Header-only so that only the suites that include it build it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "DrumModelFactory.h"
#include "DrumSynth.h"
#include "DrumVoice.h"
#include "PercussionNoteHost.h"
#include "PinkNoise.h"
#include "TaVo_BassDrumParamMap.h"
#include "TaVo_ElectroHiHatParamMap.h"
#include "TaVo_GlobalParamMap.h"
#include "TaVo_StdParamMap.h"
#include "TaVo_WoodDrumParamMap.h"
#include "VoiceRenderResources.h"
#include "WhiteNoise.h"

namespace voice_test {

inline constexpr uint32_t kPadCount = 3;
inline constexpr uint32_t kParameterCount = 298;
inline constexpr uint32_t kVelocityCurveId = 297;

class TestHost : public PercussionNoteHost {
public:
    explicit TestHost(double sampleRate = 44100.0, uint32_t maxFrames = 512)
        : mSampleRate(sampleRate), mMaxFrames(maxFrames), mNoise(kNoiseBlockCount * maxFrames),
          mEnv2(kPadCount * maxFrames), mLfo2(2 * kPadCount * maxFrames),
          mPadBus(kPadCount * maxFrames), mWide(kWorkBlockCount * maxFrames),
          mArena(static_cast<std::byte*>(
              ::operator new[](kModelArenaBytes, std::align_val_t(kModelSlotAlignment)))),
          mScratch(static_cast<std::byte*>(
              ::operator new[](kModelScratchBytes, std::align_val_t(kModelSlotAlignment)))),
          mMix(kMixScratchBytesPerFrame * maxFrames) {
        mWhite.Init(sampleRate);
        mPink.Init(sampleRate);
        SetDefaults();
    }

    ~TestHost() {
        ::operator delete[](mArena, std::align_val_t(kModelSlotAlignment));
        ::operator delete[](mScratch, std::align_val_t(kModelSlotAlignment));
    }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // The instrument's construction defaults: pad p plays model p on key
    // 36 + p, standard presets, model positions of the model's presets,
    // velocity curve 1.
    void SetDefaults() {
        for (uint32_t p = 0; p < kPadCount; ++p) {
            for (uint32_t i = 0; i < kStandardParameterCount; ++i)
                Set(p, i, mStd.Preset(i));
            Set(p, kModelIndex, static_cast<float>(p));
            for (uint32_t i = 1; i <= 3; ++i)
                Set(p, i, mStd.Preset(i) + static_cast<float>(p));
            const PV_ParamSpecMap& map = Table(static_cast<int32_t>(p));
            for (uint32_t row = 0; row < kModelParameterCount; ++row)
                Set(p, kStandardParameterCount + row, map.UnMap(row, map.Preset(row)));
        }
        mValues[kVelocityCurveId] = 1.0f;
    }

    // Stored value of a pad parameter (a position for the model rows).
    void Set(uint32_t pad, uint32_t index, float value) { mValues[pad * 99 + index] = value; }
    float Get(uint32_t pad, uint32_t index) const { return mValues[pad * 99 + index]; }
    // A model parameter given in its units, stored as the position of the
    // pad's current model table.
    void SetModel(uint32_t pad, uint32_t row, float value) {
        const PV_ParamSpecMap& map = Table(static_cast<int32_t>(Get(pad, kModelIndex)));
        Set(pad, kStandardParameterCount + row, map.UnMap(row, value));
    }
    void SetVelocityCurve(float curve) { mValues[kVelocityCurveId] = curve; }

    const PV_ParamSpecMap& Table(int32_t model) const {
        if (model == 1)
            return mWood;
        if (model == 2)
            return mHiHat;
        return mBass;
    }
    const PV_ParamSpecMap& StdTable() const { return mStd; }

    // What the render cycle does before the voices: clear the pad bus and
    // the Env2 blocks, fill white and pink noise.
    void BeginCycle(uint32_t frames) {
        std::fill(mPadBus.begin(), mPadBus.end(), 0.0);
        mWhite.Render(NoiseBlock(3), &frames);
        mPink.Render(NoiseBlock(4), &frames);
    }

    // Only one pad's bus block, as each render cycle starts with it clear.
    void ClearPadBus(uint32_t pad) { std::fill_n(PadBus(pad), mMaxFrames, 0.0); }

    double* PadBus(uint32_t pad) { return mPadBus.data() + std::size_t(pad) * mMaxFrames; }
    double* Env2Block(uint32_t pad) { return mEnv2.data() + std::size_t(pad) * mMaxFrames; }
    double* Lfo2Block(uint32_t pad) { return mLfo2.data() + std::size_t(2 * pad) * mMaxFrames; }
    double* NoiseBlock(uint32_t k) { return mNoise.data() + std::size_t(k) * mMaxFrames; }
    std::byte* ArenaSlot(uint32_t slot) { return mArena + std::size_t(slot) * kModelSlotBytes; }
    std::byte* ScratchSlot(uint32_t slot) {
        return mScratch + std::size_t(slot) * kModelScratchSlotBytes;
    }
    double SampleRate() const { return mSampleRate; }
    uint32_t MaxFrames() const { return mMaxFrames; }
    uint32_t PadSounding(uint32_t pad) const { return mPadSounding[pad]; }
    void ClearPadSounding() { mPadSounding = {}; }

    // PercussionNoteHost
    float GetPadParameter(int32_t pad, uint32_t index) const noexcept override {
        if (pad < 0 || pad >= static_cast<int32_t>(kPadCount) || index >= kPadParameterCount)
            return 0.0f;
        return mValues[static_cast<uint32_t>(pad) * 99 + index];
    }
    float GetVelocityCurve() const noexcept override { return mValues[kVelocityCurveId]; }
    Range StandardParameterRange(uint32_t index) const noexcept override {
        return {mStd.Min(index), mStd.Max(index)};
    }
    float MapModelParameter(int32_t model, uint32_t row, float position) const noexcept override {
        return Table(model).Map(row, position);
    }
    VoiceRenderResources GetVoiceRenderResources() const noexcept override {
        auto* self = const_cast<TestHost*>(this);
        VoiceRenderResources r;
        r.modelArena = mArena;
        r.modelScratch = mScratch;
        r.noiseBlocks = self->mNoise.data();
        r.env2Blocks = self->mEnv2.data();
        r.lfo2Blocks = self->mLfo2.data();
        r.padBusBlocks = self->mPadBus.data();
        r.wideScratch = self->mWide.data();
        r.harmonicTables = nullptr;
        r.mixScratch = self->mMix.data();
        return r;
    }
    uint32_t GetMaxFrames() const noexcept override { return mMaxFrames; }
    void SetPadSounding(int32_t pad) noexcept override {
        if (pad >= 0 && pad < static_cast<int32_t>(kPadCount))
            mPadSounding[static_cast<uint32_t>(pad)] = 1;
    }

private:
    double mSampleRate;
    uint32_t mMaxFrames;
    std::array<float, kParameterCount> mValues{};
    std::array<uint32_t, kPadCount> mPadSounding{};
    TaVo_StdParamMap mStd;
    TaVo_BassDrumParamMap mBass;
    TaVo_WoodDrumParamMap mWood;
    TaVo_ElectroHiHatParamMap mHiHat;
    std::vector<double> mNoise;
    std::vector<double> mEnv2;
    std::vector<double> mLfo2;
    std::vector<double> mPadBus;
    std::vector<double> mWide;
    std::byte* mArena;
    std::byte* mScratch;
    std::vector<std::byte> mMix;
    WhiteNoise mWhite;
    PinkNoise mPink;
};

// The voice as a model sees it, without the instrument base: its parameter
// vector, refreshed from the host, and the amplitude the model reports.
class TestVoice : public DrumVoice {
public:
    TestVoice(const TestHost& host, int32_t pad) : mHost(host), mPad(pad), mParameters(99, 0.0f) {
        Refresh();
    }

    void RefreshParameters(int16_t pad, int8_t model) noexcept override {
        ++refreshes;
        mHost.ReadPadParameters(pad, model, mParameters, mCache);
    }
    void SetAmplitude(float a) noexcept override { amplitude = a; }

    // As the voice's attack does: read the pad's values for its model.
    void Refresh() {
        const int32_t model = static_cast<int32_t>(mHost.GetPadParameter(mPad, 0));
        mHost.ReadPadParameters(mPad, model, mParameters, mCache);
        mParameters[PercussionNoteHost::kAccentDepthIndex] = 0.0f;
        mCache.Forget(PercussionNoteHost::kAccentDepthIndex);
    }
    std::vector<float>& Parameters() { return mParameters; }

    float amplitude = 0.0f;
    int refreshes = 0;

private:
    const TestHost& mHost;
    int32_t mPad;
    std::vector<float> mParameters;
    PercussionNoteHost::ParameterCache mCache;
};

// Builds the pad's model in arena slot `slot` as the voice does at a note's
// start (velocity amplitude 1 unless given).
inline DrumSynth* BuildModel(TestHost& host, TestVoice& voice, uint32_t pad, float key,
                             uint32_t startFrame = 0, float velocityAmplitude = 1.0f,
                             uint32_t slot = 0) {
    DrumModelSetup s;
    s.pad = static_cast<int32_t>(pad);
    s.sampleRate = host.SampleRate();
    s.maxFrames = host.MaxFrames();
    s.startFrame = startFrame;
    s.key = key;
    s.velocityAmplitude = velocityAmplitude;
    s.scratchSlot = host.ScratchSlot(slot);
    s.noiseBlocks = host.NoiseBlock(0);
    s.env2Block = host.Env2Block(pad);
    s.lfo2Block = host.Lfo2Block(pad);
    const VoiceRenderResources r = host.GetVoiceRenderResources();
    s.workArea = r.wideScratch;
    s.mixScratch = r.mixScratch;
    s.padBusBlock = host.PadBus(pad);
    s.parameters = &voice.Parameters();
    const int32_t model = static_cast<int32_t>(host.Get(pad, PercussionNoteHost::kModelIndex));
    return DrumModelFactory::Build(model, host.ArenaSlot(slot), s);
}

// Renders a model on its own for `seconds`, block by block, into `out` (the
// pad's bus as the instrument would see it). Stops at the model's end when
// stopAtEnd; returns the number of blocks rendered.
inline uint32_t RenderModel(TestHost& host, TestVoice& voice, DrumSynth& model, uint32_t pad,
                            double seconds, std::vector<double>& out, uint32_t blockFrames = 512,
                            bool stopAtEnd = true, int32_t* endFrame = nullptr) {
    const auto total = static_cast<std::size_t>(seconds * host.SampleRate());
    out.clear();
    uint32_t blocks = 0;
    while (out.size() < total) {
        host.BeginCycle(blockFrames);
        const int32_t r = model.Render(blockFrames, 0, -1, voice);
        const double* bus = host.PadBus(pad);
        out.insert(out.end(), bus, bus + blockFrames);
        ++blocks;
        if (r != -1) {
            if (endFrame != nullptr)
                *endFrame = r;
            if (stopAtEnd)
                break;
        }
    }
    return blocks;
}

} // namespace voice_test
