#include "WavFileWriter.h"

#include "Failure.h"

#include <Host/InputFile.h>

#include <sndfile.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <pthread.h>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace tkhost {

namespace {

// The temporary file of the render in progress, removed when a signal ends tkhost
// (Ctrl-C at the terminal) before the signal takes its usual course. tkhost writes
// one file at a time.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
char gPendingPath[4096];
volatile std::sig_atomic_t gPending = 0;
struct sigaction gPreviousActions[std::size(kEndingSignals)];

extern "C" void RemovePendingFile(int signal)
{
    if (gPending)
        ::unlink(gPendingPath);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void GuardPending(const std::string& path)
{
    if (path.size() >= sizeof gPendingPath)
        return;
    std::memcpy(gPendingPath, path.c_str(), path.size() + 1);
    gPending = 1;
    struct sigaction action {};
    action.sa_handler = RemovePendingFile;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &action, &gPreviousActions[i]);
}

void ReleasePending()
{
    if (!gPending)
        return;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &gPreviousActions[i], nullptr);
    gPending = 0;
}

int SubtypeOf(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Int24:
        return SF_FORMAT_PCM_24;
    case SampleFormat::Int16:
        return SF_FORMAT_PCM_16;
    case SampleFormat::Float32:
        break;
    }
    return SF_FORMAT_FLOAT;
}

// The file a path names once symbolic links are followed: writing through a link
// replaces the file it points to, not the link.
std::string ResolvedTarget(const std::string& path)
{
    struct stat info {};
    char resolved[PATH_MAX];
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

// A name beside the target that no other file has, ".<name>.<pid>-<n>.tmp", created;
// the name part is cut so that the temporary name stays within NAME_MAX.
int CreateTemporary(const std::string& target, std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path path(target);
    for (;;) {
        std::string name(".");
        name += path.filename().string().substr(0, 180) + "." + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1)) + ".tmp";
        temporary = (path.parent_path() / name).string();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

} // namespace

WavFileWriter::WavFileWriter(const std::string& path, UInt32 channels, UInt32 sampleRate, SampleFormat format)
    : mPath(path), mTarget(ResolvedTarget(path)), mChannels(channels), mCountsClipping(format != SampleFormat::Float32)
{
    if (const std::string problem = Host::InputFile::CheckTarget(path); !problem.empty())
        throw Failure(path + ": " + problem + "; a WAV file is written only to a regular file");

    // The ending signals wait while the file is made and its removal set up, so that
    // no Ctrl-C can fall between the two and leave the file behind.
    sigset_t ending;
    sigset_t previous;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals)
        sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous);
    const int fd = CreateTemporary(mTarget, mTemporaryPath);
    const int createError = errno;
    if (fd >= 0)
        GuardPending(mTemporaryPath);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0)
        throw Failure(path + ": cannot be written (" + std::strerror(createError) + ")");

    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = static_cast<int>(channels);
    info.format = SF_FORMAT_RF64 | SubtypeOf(format);
    const bool writable = sf_format_check(&info);
    // libsndfile owns the descriptor once it has it, also when it fails to open.
    mFile = writable ? sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE) : nullptr;
    if (!mFile) {
        const std::string reason = writable ? sf_strerror(nullptr) : "a format libsndfile does not write";
        if (!writable)
            ::close(fd);
        Abandon();
        throw Failure(path + ": cannot be written as WAV at " + std::to_string(sampleRate) + " Hz with " +
                      std::to_string(channels) + " channels (" + reason + ")");
    }
    // Plain WAV unless the data outgrow it; decided at the end, before any data is
    // written, as libsndfile requires.
    sf_command(mFile, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    if (mCountsClipping)
        sf_command(mFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

WavFileWriter::~WavFileWriter()
{
    if (!mCommitted)
        Abandon();
}

void WavFileWriter::Abandon() noexcept
{
    if (mFile) {
        sf_close(mFile);
        mFile = nullptr;
    }
    if (!mTemporaryPath.empty())
        ::unlink(mTemporaryPath.c_str());
    ReleasePending();
}

void WavFileWriter::Write(const float* interleaved, std::size_t frames)
{
    if (mCountsClipping) {
        for (std::size_t i = 0; i < frames * mChannels; ++i)
            mClipped += std::fabs(interleaved[i]) > 1.0f;
    }
    const auto count = static_cast<sf_count_t>(frames);
    if (sf_writef_float(mFile, interleaved, count) != count)
        throw Failure(mPath + ": write failed (" + sf_strerror(mFile) + ")");
    mFrames += frames;
}

void WavFileWriter::Commit()
{
    const int closed = sf_close(mFile);
    mFile = nullptr;
    if (closed != 0)
        throw Failure(mPath + ": could not be completed (" + sf_error_number(closed) + ")");
    if (::rename(mTemporaryPath.c_str(), mTarget.c_str()) != 0)
        throw Failure(mPath + ": the written file could not take its place (" + std::strerror(errno) + ")");
    mCommitted = true;
    ReleasePending();
}

} // namespace tkhost
