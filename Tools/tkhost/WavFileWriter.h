// WAV output through libsndfile, block by block as the render goes. The file is
// written beside its target under a temporary name and takes the target's place only
// when the render succeeded: a failed or interrupted render leaves no partial file and
// any earlier file intact. Data past the 4 GiB a WAV file can size is written as RF64
// (smaller files stay plain WAV).
#pragma once

#include "CommandLine.h"

#include <cstdint>
#include <string>

struct sf_private_tag; // libsndfile's SNDFILE

namespace tkhost {

class WavFileWriter {
public:
    // Opens the temporary file, so that a target that cannot be written fails before
    // anything is rendered. Throws Failure naming the path: a folder that does not
    // exist or cannot be written, a target that is not a regular file (a device, a
    // named pipe, a folder), a format libsndfile cannot write.
    WavFileWriter(const std::string& path, UInt32 channels, UInt32 sampleRate, SampleFormat format);
    // Removes the temporary file unless Commit succeeded.
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Appends frames of interleaved samples (finite ones; integer formats clip at full
    // scale). Throws Failure.
    void Write(const float* interleaved, std::size_t frames);
    // Completes the file and puts it in the target's place. Throws Failure.
    void Commit();

    std::uint64_t Frames() const { return mFrames; }
    // Samples beyond full scale that an integer format clipped (0 for f32).
    std::uint64_t ClippedSamples() const { return mClipped; }
    const std::string& TemporaryPath() const { return mTemporaryPath; }

private:
    void Abandon() noexcept;

    std::string mPath;
    std::string mTarget; // the path with symbolic links followed
    std::string mTemporaryPath;
    UInt32 mChannels;
    bool mCountsClipping;
    sf_private_tag* mFile = nullptr;
    std::uint64_t mFrames = 0;
    std::uint64_t mClipped = 0;
    bool mCommitted = false;
};

} // namespace tkhost
