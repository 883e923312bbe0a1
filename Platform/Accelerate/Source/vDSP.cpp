/*
 * Applies one scalar to a strided vector by division, addition or multiplication. The index is
 * cast to the signed stride type first, so a negative stride walks backwards from the given
 * pointer.
 */
#include <Accelerate/Accelerate.h>

extern "C" void vDSP_vsdiv(const float* A, vDSP_Stride IA, const float* B, float* C,
                           vDSP_Stride IC, vDSP_Length N)
{
    // Read once up front, so writing C cannot change the divisor midway.
    const float b = *B;
    for (vDSP_Length i = 0; i < N; ++i)
        C[static_cast<vDSP_Stride>(i) * IC] = A[static_cast<vDSP_Stride>(i) * IA] / b;
}

extern "C" void vDSP_vsadd(const float* A, vDSP_Stride IA, const float* B, float* C,
                           vDSP_Stride IC, vDSP_Length N)
{
    const float b = *B;
    for (vDSP_Length i = 0; i < N; ++i)
        C[static_cast<vDSP_Stride>(i) * IC] = A[static_cast<vDSP_Stride>(i) * IA] + b;
}

extern "C" void vDSP_vsmul(const float* A, vDSP_Stride IA, const float* B, float* C,
                           vDSP_Stride IC, vDSP_Length N)
{
    const float b = *B;
    for (vDSP_Length i = 0; i < N; ++i)
        C[static_cast<vDSP_Stride>(i) * IC] = A[static_cast<vDSP_Stride>(i) * IA] * b;
}
