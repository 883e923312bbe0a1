#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "VoiceRenderResources.h"

// What a voice needs of the instrument that plays it: the stored parameter
// values, the parameter tables, the buffers of the current initialisation and
// the pads' sounding flags. The instrument implements it; a voice is given
// its host once (PercussionNote::SetHost). The getters run on the render
// thread and must not allocate, lock or throw.
class PercussionNoteHost {
public:
    static constexpr uint32_t kPadParameterCount = 99;
    static constexpr uint32_t kStandardParameterCount = 75;
    static constexpr uint32_t kModelParameterCount = 24;
    static constexpr uint32_t kModelIndex = 0; // "Model"
    static constexpr uint32_t kAccentSwitchIndex = 11;
    static constexpr uint32_t kAccentThresholdIndex = 12;
    static constexpr uint32_t kAccentDepthIndex = 13;

    struct Range {
        float min;
        float max;
    };

    // The stored value of pad parameter `index` (0 to 98) of pad 0 to 2: a
    // standard value in its units (indices 0 to 74), a control position (75 to 98).
    virtual float GetPadParameter(int32_t pad, uint32_t index) const noexcept = 0;
    // The global "Velocity Curve", -2 to 6.
    virtual float GetVelocityCurve() const noexcept = 0;
    // Min and max of row `index` (0 to 74) of the standard table.
    virtual Range StandardParameterRange(uint32_t index) const noexcept = 0;
    // The model table of `model` (wood drum 1, hi-hat 2, bass drum any other
    // value) maps `position` of its row `row` (0 to 23) into the row's units.
    virtual float MapModelParameter(int32_t model, uint32_t row, float position) const noexcept = 0;
    virtual VoiceRenderResources GetVoiceRenderResources() const noexcept = 0;
    virtual uint32_t GetMaxFrames() const noexcept = 0;
    // Marks the pad as sounding until the instrument recomputes it after the
    // pad's chain.
    virtual void SetPadSounding(int32_t pad) noexcept = 0;

    // Fills the 99 entries of `out` with pad `pad`'s parameter vector: standard
    // values as stored and model positions mapped through `model`'s table.
    // Every value is kept inside its row's range (a NaN takes the row's
    // minimum), so no stored value, however wild, reaches the signal path as
    // an infinity. Render thread; `out` must already hold 99 entries.
    void ReadPadParameters(int32_t pad, int32_t model, std::vector<float>& out) const noexcept;

    // The stored values behind a parameter vector, so that a refresh maps
    // again only the entries whose stored value changed (the tables never
    // change, so an unchanged value maps to the same entry).
    struct ParameterCache {
        int32_t pad = -1; // -1: nothing known
        int32_t model = 0;
        std::array<uint32_t, kPadParameterCount> stored{}; // bit patterns
        std::array<bool, kPadParameterCount> known{};
        // The entry was changed by its owner: map it again at the next refresh.
        void Forget(uint32_t index) noexcept
        {
            if (index < kPadParameterCount)
                known[index] = false;
        }
    };
    // ReadPadParameters through `cache`: the same vector, computed only where
    // the stored values differ from those the cache saw.
    void ReadPadParameters(int32_t pad, int32_t model, std::vector<float>& out,
                           ParameterCache& cache) const noexcept;

    // The stored value of standard index `index` (0 to 74) of pad `pad`, kept
    // inside its row's range as the voice reads it (a NaN takes the minimum).
    // What the pad's own signal objects and its output strip are given.
    float GetHeldPadParameter(int32_t pad, uint32_t index) const noexcept;

    // `value` inside [lo, hi]; a NaN gives lo.
    static float KeepInside(float value, float lo, float hi) noexcept;

protected:
    ~PercussionNoteHost() = default;
};
