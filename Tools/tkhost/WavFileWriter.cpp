#include "WavFileWriter.h"

#include <sndfile.h>

#include <cmath>

namespace tkhost {

std::string WavFileWriter::Write(const std::string& path, const std::vector<float>& interleaved, UInt32 channels,
                                 double sampleRate, SampleFormat format)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(std::lround(sampleRate));
    info.channels = static_cast<int>(channels);
    info.format = SF_FORMAT_WAV;
    switch (format) {
    case SampleFormat::Float32:
        info.format |= SF_FORMAT_FLOAT;
        break;
    case SampleFormat::Int24:
        info.format |= SF_FORMAT_PCM_24;
        break;
    case SampleFormat::Int16:
        info.format |= SF_FORMAT_PCM_16;
        break;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return path + ": cannot be written (" + sf_strerror(nullptr) + ")";
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / channels);
    const sf_count_t written = sf_writef_float(file, interleaved.data(), frames);
    std::string error;
    if (written != frames)
        error = path + ": write failed (" + sf_strerror(file) + ")";
    if (sf_close(file) != 0 && error.empty())
        error = path + ": could not be closed";
    return error;
}

} // namespace tkhost
