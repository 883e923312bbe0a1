#pragma once

#include <cstdint>

// One parameter's description: its range, default, curve and mapping law, and
// the conversion between a control position (linear value, normally 0 to 1) and
// the parameter's value in its own units (mapped value).
//
// A plain value: built once by its table and never changed afterwards, so any
// number of threads may map and unmap through one spec at the same time. Map runs
// on the render thread: it allocates nothing, locks nothing and throws nothing.
class PV_ParamSpec {
public:
    // Mapping law codes; every other code maps and unmaps to the argument itself.
    static constexpr std::int32_t kLinear = 0;
    static constexpr std::int32_t kExponential = 1;
    static constexpr std::int32_t kReversedExponential = 2;
    static constexpr std::int32_t kBipolarRatio = 4;
    static constexpr std::int32_t kStepped = 6;
    static constexpr std::int32_t kFader = 7;

    // Range 0 to 1, preset 0.5, curve 0, linear, no name.
    PV_ParamSpec() noexcept;
    PV_ParamSpec(float min, float max, float preset, float curve, std::int32_t mapping,
                 const char* name) noexcept;

    // Same as the constructor on an existing spec.
    void Redefine(float min, float max, float preset, float curve, std::int32_t mapping,
                  const char* name) noexcept;
    // Recomputes the derived fields from min, max, curve and mapping; an exponential
    // law whose curve is (nearly) 0 becomes linear.
    void InitSpec() noexcept;

    float Min() const noexcept { return mMin; }
    float Max() const noexcept { return mMax; }
    float Preset() const noexcept { return mPreset; }
    float Curve() const noexcept { return mCurve; }
    std::int32_t Mapping() const noexcept { return mMapping; }
    // Not owned: a literal of the table that made the spec.
    const char* Name() const noexcept { return mName; }

    // Linear to mapped. Positions outside 0 to 1 extrapolate the law.
    float Map(float linear) const noexcept;
    float Map(float linear, float* out) const noexcept;
    // Mapped to linear. Values outside the range give positions outside 0 to 1; a
    // position that would come out infinite or not-a-number is the nearest end
    // (minus infinity and not-a-number give 0, plus infinity gives 1), because
    // positions become stored parameter values and file contents.
    float UnMap(float mapped) const noexcept;
    float UnMap(float mapped, float* out) const noexcept;

    // Decibel fader: +10 dB at the top, silence (-200 dB) at the bottom, unity
    // gain at 0.76, five straight segments in decibels between.
    static float Fader2Amp(float position) noexcept;
    static float Amp2Fader(float amplitude) noexcept;

private:
    float mMin;
    float mMax;
    float mPreset;
    float mCurve;
    float mRange;
    double mExpCurve;     // e^curve
    double mLogExpCurve;  // the curve again, in double precision; the exponential laws scale by it
    double mCoeffA;       // range / (1 - e^curve): infinite when the curve is 0
    double mCoeffB;       // mCoeffA + mMin
    std::int32_t mMapping;
    const char* mName;
};
