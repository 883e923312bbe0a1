/*
 * Builds an interpolation table by summing partials into zeroed storage. Each partial supplies a
 * point function that AddPoints samples from left to right and adds as pairs, so calls accumulate
 * and nothing here clears the table again. When allocation fails, ok stays 0 and the partial
 * methods return before touching data.
 */
#include "HarmonicTable.h"

#include "DspUnitHeader.h"

#include <algorithm>
#include <cmath>
#include <new>

HarmonicTable::HarmonicTable() noexcept
{
    data = new (std::nothrow) float[kSize];
    if (data == nullptr)
        return;
    std::fill(data, data + kSize, 0.0f);
    ok = 1;
}

HarmonicTable::~HarmonicTable()
{
    delete[] data;
}

template <class Function>
void HarmonicTable::AddPoints(Function y) noexcept
{
    // y(j) yields point j, j = 0 .. N; each point is computed once.
    const uint32_t points = size / 2;
    double current = y(0u);
    for (uint32_t j = 0; j < points; ++j) {
        const double next = y(j + 1);
        data[2 * j] += static_cast<float>(2.0 * current - next);
        data[2 * j + 1] += static_cast<float>(next - current);
        current = next;
    }
}

void HarmonicTable::AddSinePartial(uint32_t k, float amplitude) noexcept
{
    if (ok == 0 || amplitude == 0.0f)
        return;
    const uint32_t points = size / 2;
    const double phaseStep = DspUnitHeader::kTwoPi * k / points;
    float phase = 0.0f;  // single precision, each step added in double and rounded
    uint32_t phaseIndex = 0;
    AddPoints([&](uint32_t j) {
        while (phaseIndex < j) {
            phase = static_cast<float>(static_cast<double>(phase) + phaseStep);
            ++phaseIndex;
        }
        return static_cast<double>(amplitude) * std::sin(static_cast<double>(phase));
    });
}

void HarmonicTable::AddChebyshevPartial(uint32_t k, float amplitude) noexcept
{
    if (ok == 0 || amplitude == 0.0f)
        return;
    const uint32_t points = size / 2;
    const double xStep = 2.0 / points;
    double x = -1.0;  // accumulated in double precision
    uint32_t xIndex = 0;
    AddPoints([&](uint32_t j) {
        while (xIndex < j) {
            x += xStep;
            ++xIndex;
        }
        // Keeps acos within its domain should the summed x round past 1.
        const double clamped = std::clamp(x, -1.0, 1.0);
        return static_cast<double>(amplitude) * (std::cos(k * std::acos(clamped)) + 1.0);
    });
}

void HarmonicTable::AddSinePartials(const std::vector<float>& amplitudes)
{
    // A vector that is too short throws part-way, with the earlier partials already in the table.
    for (uint32_t k = 1; k < partialCount; ++k) {
        const float a = amplitudes.at(k);
        if (a != 0.0f)
            AddSinePartial(k, a);
    }
}

void HarmonicTable::AddChebyshevPartials(const std::vector<float>& amplitudes)
{
    for (uint32_t k = 1; k < partialCount; ++k)
        AddChebyshevPartial(k, amplitudes.at(k));
}

// Table 3, for example, gets 2.07, 1.32, 0.87, 0.57 and 0.375 for partials 1, 2, 3, 4 and 6; the
// others stay 0.
std::vector<float> HarmonicTable::InstrumentAmplitudes(uint32_t table)
{
    std::vector<float> amplitudes(kPartialCount, 0.0f);
    if (table == 0) {
        amplitudes[1] = 1.0f;
        return amplitudes;
    }
    const float t = static_cast<float>(table);
    amplitudes[0] = t;  // never read: partials start at 1
    amplitudes[1] = 0.69f * t;
    amplitudes[2] = 0.44f * t;
    amplitudes[3] = 0.29f * t;
    amplitudes[4] = 0.19f * t;
    amplitudes[6] = 0.125f * t;
    return amplitudes;
}
