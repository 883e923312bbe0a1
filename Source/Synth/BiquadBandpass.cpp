/*
 * Band-pass numerator: b0 and b2 are opposite, so DC and Nyquist cancel.
 */
#include "BiquadBandpass.h"

void BiquadBandpass::FeedForward(double, double sinW, double, double invA0, double& b0, double& b1,
                            double& b2) noexcept
{
    b0 = sinW * 0.5 * invA0;
    b1 = 0.0;
    b2 = -b0;
}
