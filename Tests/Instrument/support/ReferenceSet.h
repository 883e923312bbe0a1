// The reference set: a fixed list of instrument settings (every drum model at
// its defaults and with every modulation on, each pad section's modes, extreme
// settings, several sample rates and block lengths, eight voices across the
// three pads) rendered through the component as a host drives it. Renders made
// before an engine change are kept in Tests/Instrument/reference and every
// later engine must reproduce them sample by sample.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace reference {

// Largest difference from a stored render that still counts as the same sound,
// in units of full scale.
inline constexpr double kTolerance = 1.0e-6;

struct Setting {
    std::int64_t frame = 0; // applied before the block that holds this frame
    std::uint32_t id = 0;   // global-scope parameter identifier
    float value = 0.0f;
};

struct Note {
    std::int64_t frame = 0;
    std::uint8_t key = 36;
    std::uint8_t velocity = 100; // 0: note-off
};

struct Case {
    std::string name;
    double sampleRate = 44100.0;
    std::uint32_t channels = 1;
    std::uint32_t maxFrames = 512;
    std::vector<std::uint32_t> blocks{512}; // block lengths, cycled
    std::int64_t frames = 0;
    std::vector<Setting> settings;
    std::vector<Note> notes;
};

const std::vector<Case>& Cases();

// Test output names a case by its name.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Renders a case through the component bundle at bundlePath: interleaved
// 32-bit samples, frames x channels. Throws std::runtime_error on failure.
std::vector<float> Render(const std::string& bundlePath, const Case& c);

// The same in a child process that loads the bundle afresh, so that the noise
// sources' seeds do not depend on what the calling process rendered before.
std::vector<float> RenderInFreshProcess(const std::string& bundlePath, const Case& c);

// Stored renders: little-endian 32-bit floats, nothing else.
std::string FileName(const Case& c);
bool WriteSamples(const std::string& path, const std::vector<float>& samples);
bool ReadSamples(const std::string& path, std::vector<float>* samples);

// 64-bit FNV-1a of the samples' bytes, recorded in the set's manifest.
std::uint64_t Checksum(const std::vector<float>& samples);

struct Difference {
    double largest = 0.0;     // largest absolute difference
    std::size_t index = 0;    // where it is (interleaved sample index)
    bool sameLength = true;
};
Difference Compare(const std::vector<float>& expected, const std::vector<float>& actual);

} // namespace reference
