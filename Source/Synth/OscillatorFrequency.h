#pragma once

// Keeps an audio oscillator's frequency strictly between 0 and just below
// Nyquist, so no setting (0, negative, NaN, at or past half the sample rate)
// can freeze a scale at infinity or alias a phase past its wrap.
inline constexpr double kOscillatorMinFrequencyHz = 1.0e-3;
inline constexpr double kOscillatorMaxFrequencyRatio = 0.49; // of the sample rate

constexpr double clampOscillatorFrequency(double frequency, double sampleRate) noexcept
{
    if (!(frequency > 0.0))
        return kOscillatorMinFrequencyHz;
    const double top = kOscillatorMaxFrequencyRatio * sampleRate;
    return frequency < top ? frequency : top;
}
