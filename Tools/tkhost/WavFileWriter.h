// WAV output through libsndfile.
#pragma once

#include "CommandLine.h"

#include <string>
#include <vector>

namespace tkhost {

class WavFileWriter {
public:
    // Writes interleaved frames (channels samples each) as a WAV file in the given
    // sample format; integer formats are clipped to full scale. Returns "" or a
    // message naming the file and what went wrong.
    static std::string Write(const std::string& path, const std::vector<float>& interleaved, UInt32 channels,
                             double sampleRate, SampleFormat format);
};

} // namespace tkhost
