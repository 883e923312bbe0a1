/*
 * Reads a whole file into memory under a size limit, accepting regular files only. Each check
 * answers with a phrase such as "is a folder, not a regular file", meant to follow the path in a
 * message, and an empty string means no problem. Check and CheckTarget look at a path without
 * opening it; Read repeats the check on the opened descriptor and enforces the limit again while
 * reading.
 */
#include <Host/InputFile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Host {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// The kind is tested before the size, since st_size says little about anything but a regular file.
std::string Problem(const struct stat& info, std::uint64_t maxBytes) {
    if (!S_ISREG(info.st_mode)) return std::string("is ") + KindOf(info.st_mode) + ", not a regular file";
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return "is " + InputFile::DescribeSize(static_cast<std::uint64_t>(info.st_size)) + ", over the " +
               InputFile::DescribeSize(maxBytes) + " limit";
    return {};
}

std::string CannotOpen(int error) { return std::string("cannot be opened (") + std::strerror(error) + ")"; }

// Closes the descriptor it holds.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor() {
        if (mFd >= 0) ::close(mFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return mFd; }

private:
    int mFd;
};

} // namespace

// Whole numbers where they are exact, one decimal otherwise: 500 gives "500 bytes", 1048576 "1
// MiB" and 1572864 "1.5 MiB".
std::string InputFile::DescribeSize(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    char text[64];
    if (bytes < kMiB)
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else if (bytes % kMiB == 0)
        std::snprintf(text, sizeof text, "%llu MiB", static_cast<unsigned long long>(bytes / kMiB));
    else
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / static_cast<double>(kMiB));
    return text;
}

std::string InputFile::Check(const std::string& path, std::uint64_t maxBytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return CannotOpen(errno);
    return Problem(info, maxBytes);
}

std::string InputFile::CheckTarget(const std::string& path) {
    struct stat info {};
    // A target may not exist yet, so a failing stat is no problem here. Regular files return here
    // too, so the limit of 0 passed below is never compared.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return Problem(info, 0);
}

std::string InputFile::Read(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Looked at before opening: opening a named pipe waits for a writer, and opening a
    // device may do more than reading would.
    if (std::string problem = Check(path, maxBytes); !problem.empty()) return problem;
    // Non-blocking in case the path was swapped for a pipe after the look above.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) return CannotOpen(errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) return CannotOpen(errno);
    // Judges the file that was actually opened, which may differ from the one the path named a
    // moment ago.
    if (std::string problem = Problem(info, maxBytes); !problem.empty()) return problem;

    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    for (;;) {
        // A full buffer grows up to one byte over the limit, and that byte tells "exactly at the
        // limit" from "over it". With a limit of 100, a file of 100 bytes gets a buffer of 101,
        // the next read returns 0 and the file passes; if byte 101 arrives, the loop stops and the
        // file is refused.
        if (filled == bytes.size()) {
            // The file may have grown since it was measured: read on, within the limit.
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min<std::uint64_t>(maxBytes + 1, bytes.size() + 65536));
        }
        const ssize_t got = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Saved first, because later calls may change errno.
            const int error = errno;
            bytes.clear();
            return std::string("cannot be read (") + std::strerror(error) + ")";
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // Cuts off room that was never filled, also when the file shrank after it was measured.
    bytes.resize(filled);
    if (filled > maxBytes) {
        bytes.clear();
        return "is over the " + DescribeSize(maxBytes) + " limit";
    }
    return {};
}

} // namespace Host
