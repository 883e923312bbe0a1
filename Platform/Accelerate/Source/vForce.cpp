/*
 * Rounds each float down: -1.5 becomes -2, not -1.
 */
#include <Accelerate/Accelerate.h>

#include <cmath>

extern "C" void vvfloorf(float* y, const float* x, const int* n)
{
    const int count = *n;
    for (int i = 0; i < count; ++i)
        y[i] = std::floor(x[i]);
}
