#pragma once

#include <cstdint>
#include <vector>

// A waveform as (value, slope) pairs for linear interpolation: at point j and
// fraction f, value + slope (1 + f) is y(x_j) + f (y(x_j+1) - y(x_j)).
// Built from sine or Chebyshev partials on the thread that initialises the
// instrument, before any render; partials add into the table.
class HarmonicTable {
public:
    static constexpr uint32_t kSize = 16384;        // floats: 8,192 pairs
    static constexpr uint32_t kPartialCount = 32;   // amplitude vector length; partials 1 to 31
    static constexpr uint32_t kInstrumentTables = 6;

    HarmonicTable() noexcept;  // allocates zeroed data; ok is 0 when that failed
    ~HarmonicTable();
    HarmonicTable(const HarmonicTable&) = delete;
    HarmonicTable& operator=(const HarmonicTable&) = delete;

    // Adds a sine partial for each k in 1 .. partialCount-1 whose amplitude is
    // not 0. Reads the vector with a range check: an index at or past its
    // length throws std::out_of_range.
    void AddSinePartials(const std::vector<float>& amplitudes);
    // AddChebyshevPartial(k, amplitudes.at(k)) for k in 1 .. partialCount-1.
    void AddChebyshevPartials(const std::vector<float>& amplitudes);
    // Adds amplitude (T_k(x) + 1) over x from -1 towards 1; nothing for 0.
    void AddChebyshevPartial(uint32_t k, float amplitude) noexcept;

    // The amplitude vectors of the instrument's six tables: 0 a sine, 1 to 5
    // Chebyshev partial sets scaled by the table number.
    static std::vector<float> InstrumentAmplitudes(uint32_t table);

    float* data = nullptr;  // size floats, read as size/2 (value, slope) pairs
    uint32_t ok = 0;        // 1 when data were allocated
    uint32_t size = kSize;
    uint32_t partialCount = kPartialCount;

private:
    void AddSinePartial(uint32_t k, float amplitude) noexcept;
    template <class Function>
    void AddPoints(Function y) noexcept;
};
