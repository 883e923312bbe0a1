#include "ButterworthHighpass.h"

void ButterworthHighpass::Init(double sampleRate) noexcept
{
    // Remembers 0 Hz until its first design (the low-pass remembers -1).
    ButterworthCore<ButterworthHighpass>::Init(sampleRate, 0.0);
}
