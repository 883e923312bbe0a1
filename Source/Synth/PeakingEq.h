#pragma once

#include <cstdint>

#include "DspUnitHeader.h"

// Peaking equaliser with a centre frequency and a gain per frame (dB) and a
// bandwidth in octaves. Its magnitude response is the audio-equaliser
// cookbook's; the two outer feed-forward terms are exchanged (the current
// input takes 1 - A alpha, the input two frames back 1 + A alpha), which only
// changes the phase. The bandwidth reaches the design only when the frequency
// changes. Render thread: no allocation.
struct PeakingEq {
    DspUnitHeader header;
    double lastFrequency = -1.0; // Hz, after clamping
    double lastGain = -1.0;      // dB
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double invA0 = 0.0;
    // The five feed-forward and feedback products, each already over a0.
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, c1 = 0.0, c2 = 0.0;
    double amplitude = 0.0; // A = 10^(gain / 40)
    double omega = 0.0, cosOmega = 0.0, sinOmega = 0.0, alpha = 0.0;
    double maxFrequency = 20000.0; // min(20 kHz, 0.49 sampleRate)
    int32_t designed = 0;          // 0 until the first coefficients exist

    void Init(double sampleRate) noexcept;

    void Process(const double* in, double* out, const double* frequency, double bandwidthOctaves,
                 const double* gainDb, const uint32_t* frames) noexcept;

private:
    // Frames designed and filtered together: the per-frame designs of a chunk
    // are computed side by side before the recursion runs over it.
    static constexpr uint32_t kChunkFrames = 64;

    struct Products {
        double b0, b1, b2, c1, c2;
    };
    template <typename ProductsAt>
    void Recursion(const double* in, double* out, uint32_t frames, ProductsAt productsAt) noexcept;
    void ProcessChunk(const double* in, double* out, const double* frequency, double bandwidthOctaves,
                      const double* gainDb, uint32_t frames) noexcept;
    void SetGain(double gainDb) noexcept;
    void SetFrequency(double clampedFrequency, double bandwidthOctaves) noexcept;
    void UpdateProducts() noexcept;
    double ClampFrequency(double f) const noexcept;
};
