/*
 * Turns rendered samples into figures a test can check and artifacts a person can look at or play.
 * MagnitudeSpectrum windows a stretch of samples, transforms it and returns a Spectrum, which
 * carries its own bin width so that later questions can be asked in Hz. CoarseSpectrum reduces
 * such a Spectrum to a text chart, while the level and WAV helpers work on the samples directly.
 */
#pragma once

// Spectra (FFTW) and WAV artifacts (libsndfile) for the drum model suites.
// Header-only so that only the suites that include it build it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <fftw3.h>
#include <sndfile.h>

namespace voice_test {

struct Spectrum {
    std::vector<double> magnitude; // per bin, Hann-windowed, zero-padded
    double binHz = 0.0;

    double FrequencyOf(std::size_t bin) const { return bin * binHz; }
    std::size_t BinOf(double hz) const {
        // Rounds to the nearest bin and holds at the last one. At 44100 Hz and 16384 points a bin
        // is about 2.69 Hz wide, so 440 Hz lands on bin 163.
        const auto bin = static_cast<std::size_t>(std::lround(hz / binHz));
        return std::min(bin, magnitude.size() - 1);
    }

    // The strongest frequency between lo and hi, refined by a parabola
    // through the peak bin and its neighbours.
    double PeakFrequency(double lo, double hi) const {
        std::size_t a = std::max<std::size_t>(1, BinOf(lo));
        const std::size_t b = std::min(magnitude.size() - 2, BinOf(hi));
        std::size_t best = a;
        for (std::size_t k = a; k <= b; ++k)
            if (magnitude[k] > magnitude[best])
                best = k;
        const double l = magnitude[best - 1], c = magnitude[best], r = magnitude[best + 1];
        const double denom = l - 2.0 * c + r;
        // With l = 2, c = 4 and r = 3, denom is -3 and the shift about 0.17 of a bin towards the
        // louder right side. A flat top gives denom 0 and no shift.
        const double shift = denom != 0.0 ? 0.5 * (l - r) / denom : 0.0;
        return (static_cast<double>(best) + shift) * binHz;
    }

    double PeakMagnitude(double lo, double hi) const {
        double best = 0.0;
        for (std::size_t k = BinOf(lo); k <= BinOf(hi); ++k)
            best = std::max(best, magnitude[k]);
        return best;
    }

    // Sum of squared magnitudes between lo and hi.
    double Energy(double lo, double hi) const {
        double e = 0.0;
        // Both end bins count, so two ranges that meet at a frequency share the bin there.
        for (std::size_t k = BinOf(lo); k <= BinOf(hi); ++k)
            e += magnitude[k] * magnitude[k];
        return e;
    }
};

inline Spectrum MagnitudeSpectrum(const double* x, std::size_t n, double sampleRate,
                                  std::size_t minFftSize = 1 << 14) {
    std::size_t size = minFftSize;
    // Doubling keeps a power-of-two minimum a power of two: 20000 samples with the default minimum
    // of 16384 use 32768 points.
    while (size < n)
        size *= 2;
    double* in = fftw_alloc_real(size);
    fftw_complex* out = fftw_alloc_complex(size / 2 + 1);
    for (std::size_t i = 0; i < size; ++i) {
        // The window spans the n samples, not the padded size, so the sound fades out before the
        // zeros begin. A single sample would divide by zero here and gets weight 1 instead.
        const double w =
            n > 1 ? 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / double(n - 1)) : 1.0;
        in[i] = i < n ? x[i] * w : 0.0;
    }
    // FFTW_ESTIMATE plans without touching the arrays, so the input may be filled first; a
    // measuring planner would overwrite it.
    fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(size), in, out, FFTW_ESTIMATE);
    fftw_execute(plan);
    Spectrum s;
    s.binHz = sampleRate / double(size);
    s.magnitude.resize(size / 2 + 1);
    // Magnitudes are not scaled by length or window, so levels compare directly only between
    // stretches of equal length.
    for (std::size_t k = 0; k < s.magnitude.size(); ++k)
        s.magnitude[k] = std::hypot(out[k][0], out[k][1]);
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    return s;
}

inline Spectrum MagnitudeSpectrum(const std::vector<double>& x, std::size_t begin,
                                  std::size_t count, double sampleRate,
                                  std::size_t minFftSize = 1 << 14) {
    count = std::min(count, x.size() - std::min(begin, x.size()));
    return MagnitudeSpectrum(x.data() + begin, count, sampleRate, minFftSize);
}

// Energy per octave band from 31.25 Hz up, in dB relative to the loudest
// band: a coarse picture of where a sound sits.
inline std::string CoarseSpectrum(const Spectrum& s) {
    std::vector<std::pair<double, double>> bands;
    double top = 0.0;
    for (double lo = 31.25; lo < 16000.0; lo *= 2.0) {
        const double e = s.Energy(lo, lo * 2.0);
        bands.emplace_back(lo, e);
        top = std::max(top, e);
    }
    std::string text;
    char line[96];
    for (const auto& [lo, e] : bands) {
        const double db = e > 0.0 && top > 0.0 ? 10.0 * std::log10(e / top) : -200.0;
        // Two dB cost one mark: 0 dB draws 40, -20 dB draws 30, and -80 dB or less draws none.
        const int bar = std::max(0, 40 + static_cast<int>(db / 2.0));
        std::snprintf(line, sizeof line, "%7.0f Hz %7.1f dB ", lo, db);
        text += line;
        text.append(static_cast<std::size_t>(bar), '#');
        text += '\n';
    }
    return text;
}

// Writes a mono 32-bit float WAV under the build tree's Tests/artifacts/.
inline std::string WriteArtifact(const std::string& name, const std::vector<double>& samples,
                                 double sampleRate) {
    const std::filesystem::path dir = std::filesystem::path(TK_BINARY_DIR) / "Tests" / "artifacts";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // A failed open is reported to the caller as an empty path.
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return {};
    sf_write_double(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return path;
}

inline double Peak(const std::vector<double>& x) {
    double p = 0.0;
    for (double v : x)
        p = std::max(p, std::fabs(v));
    return p;
}

inline double Rms(const std::vector<double>& x, std::size_t begin, std::size_t count) {
    double e = 0.0;
    std::size_t used = 0;
    // The mean is taken over the samples found, so a range running past the end is not diluted by
    // missing ones.
    for (std::size_t i = begin; i < x.size() && used < count; ++i, ++used)
        e += x[i] * x[i];
    return used > 0 ? std::sqrt(e / double(used)) : 0.0;
}

} // namespace voice_test
