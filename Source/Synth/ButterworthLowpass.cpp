/*
 * Starts the shared filter core silent, leaving coefficients to the first non-empty block.
 */
#include "ButterworthLowpass.h"

void ButterworthLowpass::Init(double sampleRate) noexcept
{
    ButterworthCore<ButterworthLowpass>::Init(sampleRate, -1.0);
}
