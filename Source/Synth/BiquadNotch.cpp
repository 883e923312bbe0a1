/*
 * Places the numerator's zeros on the unit circle at the centre frequency.
 */
#include "BiquadNotch.h"

void BiquadNotch::FeedForward(double cosW, double, double, double invA0, double& b0, double& b1,
                         double& b2) noexcept
{
    b0 = invA0;
    b1 = -2.0 * cosW * invA0;
    b2 = invA0;
}
