#pragma once

// Single-precision vector routines with the platform's names and argument
// order. Strides count elements; each routine touches exactly N elements of
// each vector and may run in place (output equal to input, stride 1).

#ifdef __cplusplus
extern "C" {
#endif

typedef long vDSP_Stride;
typedef unsigned long vDSP_Length;

// C[i*IC] = A[i*IA] / *B, a true division.
void vDSP_vsdiv(const float* A, vDSP_Stride IA, const float* B, float* C, vDSP_Stride IC,
                vDSP_Length N);
// C[i*IC] = A[i*IA] + *B
void vDSP_vsadd(const float* A, vDSP_Stride IA, const float* B, float* C, vDSP_Stride IC,
                vDSP_Length N);
// C[i*IC] = A[i*IA] * *B
void vDSP_vsmul(const float* A, vDSP_Stride IA, const float* B, float* C, vDSP_Stride IC,
                vDSP_Length N);

// y[i] = floor(x[i]) for i < *n; nothing for *n <= 0.
void vvfloorf(float* y, const float* x, const int* n);

#ifdef __cplusplus
}
#endif
