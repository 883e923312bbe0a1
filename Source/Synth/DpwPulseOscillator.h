#pragma once

#include <cstdint>

#include "DspUnitHeader.h"

// Band-limited bipolar pulse from two differentiated parabolic sawtooths (the
// hi-hat's metallic partials). Two saw phases run at the same frequency, B
// ahead of A by twice the duty; the difference of their differentiated squares
// is a pulse of zero mean, about duty - 1 and duty in level. The duty is fixed
// at the first render. Render runs on the render thread and allocates nothing.
struct DpwPulseOscillator {
    DspUnitHeader header;          // unitScale 2 / sampleRate: the saws run from -1 to 1
    double cachedFrequency = -1.0; // frequency the scale was computed for
    float duty = 0.0f;
    double phaseA = 0.0;
    double phaseB = 0.0;
    double previousA2 = 0.0;
    double previousB2 = 0.0;
    double scale = 0.0;            // undoes the differentiator's gain at this frequency

    void Init(double sampleRate) noexcept;

    // frequency: Hz per frame, kept inside (0, 0.49 sampleRate); resetFrame
    // restarts both saws at that frame of this block, -1 for none.
    void Render(double* out, const double* frequency, float dutyCycle, const uint32_t* frames,
                int32_t resetFrame) noexcept;

    // The first render's set-up: takes the duty and places saw B ahead of A.
    // Render does it itself; a caller that steps the saws on its own runs it
    // while the state is new.
    void Begin(float dutyCycle) noexcept;

private:
    // The offset of saw B from saw A: twice the duty, within -1 to 1.
    double Offset() const noexcept;
};
