// The WAV writer: blocks streamed into a temporary file beside the target, which takes
// the target's place only when committed; RF64 past the 4 GiB a WAV file can size;
// clipped samples of the integer formats counted. Files are read back with
// libsndfile and by their header bytes.
#include "Failure.h"
#include "WavFileWriter.h"

#include "TestFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using tkhost::Failure;
using tkhost::SampleFormat;
using tkhost::WavFileWriter;

namespace {

// These tests push blocks of interleaved float samples through a writer and then check the
// folder's names, the first bytes of the file and the samples libsndfile decodes. Write counts
// frames, so a stereo block holds twice as many floats as the number passed. A read-back of new
// data has to follow Commit, because until then the target path does not hold it. A writer that
// goes out of scope without Commit stands for an abandoned recording. Paths come from the
// fixture's folder object, which outlives the writers local to a test body.
class WavFileWriterTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return mFolder.Path(name); }
    // A set makes the comparisons independent of the order in which the folder lists its names.
    std::set<std::string> Names() const
    {
        const std::vector<std::string> names = mFolder.Names();
        return {names.begin(), names.end()};
    }

    // The result has exactly count characters: what a short or unopened file does not supply stays
    // NUL. That lets a test ask for 64 bytes of a 16-byte file and compare the first 16.
    static std::string Bytes(const std::string& path, std::size_t count)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(count, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(count));
        return bytes;
    }

    struct ReadBack {
        // libsndfile expects a zeroed format when it opens a file for reading.
        SF_INFO info{};
        std::vector<float> samples;
    };
    // A file that does not open gives back no samples, so the comparisons in the tests fail
    // instead of reading stray memory.
    static ReadBack Read(const std::string& path)
    {
        ReadBack back;
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &back.info);
        if (!file)
            return back;
        back.samples.resize(static_cast<std::size_t>(back.info.frames * back.info.channels));
        sf_readf_float(file, back.samples.data(), back.info.frames);
        sf_close(file);
        return back;
    }

    TestFolder mFolder{"wav-writer"};
};

TEST_F(WavFileWriterTest, BlocksStreamIntoAWavFileThatAppearsWhenCommitted)
{
    const std::string path = Path("out.wav");
    WavFileWriter writer(path, 2, 48000, SampleFormat::Float32);
    const float first[] = {0.5f, -0.5f, 0.25f, -0.25f, 0.125f, -0.125f};
    // 1.5 and -3.0 lie past full scale and 1.0e-30 is far below an integer step, so exact equality
    // later shows that floats are neither clipped nor rounded.
    const float second[] = {1.5f, -3.0f, 0.0f, 1.0e-30f};
    writer.Write(first, 3);
    writer.Write(second, 2);
    EXPECT_EQ(writer.Frames(), 5u);
    // Until the commit only the temporary file, hidden beside the target, exists.
    const std::set<std::string> during = Names();
    // Fatal on a mismatch, because the next check dereferences the first name.
    ASSERT_EQ(during.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the temporary name is left open.
    EXPECT_EQ(during.begin()->rfind(".out.wav.", 0), 0u) << *during.begin();
    writer.Commit();
    EXPECT_EQ(Names(), std::set<std::string>{"out.wav"});

    EXPECT_EQ(Bytes(path, 12).substr(0, 4), "RIFF") << "a small file stays plain WAV";
    EXPECT_EQ(Bytes(path, 12).substr(8, 4), "WAVE");
    const ReadBack back = Read(path);
    EXPECT_EQ(back.info.samplerate, 48000);
    EXPECT_EQ(back.info.channels, 2);
    EXPECT_EQ(back.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    EXPECT_EQ(back.samples, (std::vector<float>{0.5f, -0.5f, 0.25f, -0.25f, 0.125f, -0.125f, 1.5f, -3.0f, 0.0f,
                                                1.0e-30f}));
    EXPECT_EQ(writer.ClippedSamples(), 0u);
}

TEST_F(WavFileWriterTest, AnAbandonedFileLeavesNothingAndTheEarlierFileAsItWas)
{
    const std::string path = Path("take.wav");
    {
        std::ofstream earlier(path);
        earlier << "the earlier take";
    }
    {
        // The inner scope destroys the writer before the checks, with a block written but nothing
        // committed.
        WavFileWriter writer(path, 1, 44100, SampleFormat::Int16);
        const float block[] = {0.1f, 0.2f};
        writer.Write(block, 2);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"take.wav"});
    EXPECT_EQ(Bytes(path, 64).substr(0, 16), "the earlier take");
}

TEST_F(WavFileWriterTest, WritingThroughALinkReplacesTheFileItPointsTo)
{
    const std::string file = Path("takes-final.wav");
    {
        std::ofstream earlier(file);
        earlier << "old";
    }
    const std::string link = Path("latest.wav");
    std::filesystem::create_symlink(file, link);
    WavFileWriter writer(link, 1, 44100, SampleFormat::Float32);
    const float block[] = {0.5f};
    writer.Write(block, 1);
    writer.Commit();
    // Renaming a new file onto the link's own path would have replaced the link, so both the link
    // and the file behind it are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(file).samples, std::vector<float>{0.5f});
    EXPECT_EQ(Names(), (std::set<std::string>{"latest.wav", "takes-final.wav"}));
}

TEST_F(WavFileWriterTest, AnOutputThatCannotBeWrittenFailsAtOnce)
{
    // Gives the message of a refused constructor, or an empty string when the writer was made. No
    // block is written, so a refusal has to come from opening alone.
    const auto refusal = [](const std::string& path) -> std::string {
        try {
            WavFileWriter writer(path, 2, 44100, SampleFormat::Float32);
        } catch (const Failure& failure) {
            return failure.what();
        }
        return "";
    };
    const std::string missing = Path("no-such-folder/out.wav");
    EXPECT_EQ(refusal(missing), missing + ": cannot be written (No such file or directory)");

    // A device or a pipe is never replaced by the file.
    const std::string pipe = Path("pipe.wav");
    // Opening a pipe for writing normally waits for a reader, so a writer that did not look at the
    // file type first could hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_NE(refusal(pipe).find(pipe + ": is a named pipe (FIFO), not a regular file"), std::string::npos)
        << refusal(pipe);
    struct stat info {};
    ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_NE(refusal(mFolder.String()).find("is a folder"), std::string::npos);
    // None of the refusals may leave a temporary file behind.
    EXPECT_EQ(Names(), std::set<std::string>{"pipe.wav"});
}

TEST_F(WavFileWriterTest, IntegerFormatsCountTheSamplesTheyClip)
{
    const float block[] = {0.5f, 1.0f, -1.0f, 1.5f, -2.0f, 0.25f};
    const std::string clipped = Path("s16.wav");
    WavFileWriter integer(clipped, 2, 44100, SampleFormat::Int16);
    integer.Write(block, 3);
    // Only 1.5 and -2.0 count; 1.0 and -1.0 are exactly full scale and do not.
    EXPECT_EQ(integer.ClippedSamples(), 2u);
    integer.Commit();
    const ReadBack back = Read(clipped);
    ASSERT_EQ(back.samples.size(), 6u);
    EXPECT_EQ(back.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    EXPECT_EQ(back.samples[0], 0.5f);
    // The highest 16-bit value is 32767, which reads back as 32767/32768, one step below 1.0. The
    // negative side reaches -1.0 exactly.
    EXPECT_NEAR(back.samples[3], 1.0f, 1.0f / 32768) << "clipped at full scale";
    EXPECT_EQ(back.samples[4], -1.0f);

    WavFileWriter wide(Path("s24.wav"), 2, 44100, SampleFormat::Int24);
    wide.Write(block, 3);
    EXPECT_EQ(wide.ClippedSamples(), 2u);
    WavFileWriter floating(Path("f32.wav"), 2, 44100, SampleFormat::Float32);
    floating.Write(block, 3);
    EXPECT_EQ(floating.ClippedSamples(), 0u) << "floats keep what is past full scale";
}

TEST_F(WavFileWriterTest, DataPastTheWavLimitIsWrittenAsRf64)
{
    // A WAV file's sizes are 32 bits: 2^32 bytes of stereo floats are 2^29 frames.
    constexpr std::size_t kBlockFrames = 65536;
    // 2^29 / 65536 is 8192 blocks; the one added takes the data 512 KiB past 2^32 bytes.
    constexpr std::size_t kBlocks = (std::size_t{1} << 29) / kBlockFrames + 1;
    constexpr std::uint64_t kBytes = std::uint64_t{kBlocks} * kBlockFrames * 8;
    if (std::filesystem::space(mFolder.Get()).available < 2 * kBytes)
        GTEST_SKIP() << "needs " << 2 * kBytes / (1 << 30) << " GiB free in " << mFolder.String();
    const std::string path = Path("long.wav");
    WavFileWriter writer(path, 2, 44100, SampleFormat::Float32);
    std::vector<float> block(kBlockFrames * 2, 0.0f);
    for (std::size_t b = 0; b < kBlocks; ++b) {
        if (b + 1 == kBlocks)
            block.back() = 0.75f; // the last sample, to be found at its place
        writer.Write(block.data(), kBlockFrames);
    }
    writer.Commit();

    EXPECT_EQ(Bytes(path, 4), "RF64");
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(static_cast<std::uint64_t>(info.frames), std::uint64_t{kBlocks} * kBlockFrames);
    float last[2] = {};
    // Finding the marker in the right channel of the last frame shows that the length and the
    // offsets hold beyond 32 bits, not just the header's name.
    ASSERT_EQ(sf_seek(file, info.frames - 1, SEEK_SET), info.frames - 1);
    ASSERT_EQ(sf_readf_float(file, last, 1), 1);
    EXPECT_EQ(last[1], 0.75f);
    sf_close(file);
}

} // namespace
