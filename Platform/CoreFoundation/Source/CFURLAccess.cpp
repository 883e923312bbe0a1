// Whole-file reading and atomic writing of file URLs. A write goes to a new file in the
// target's folder that is flushed to disk and then renamed over the target, so readers
// see either the old file or the new one and a failed write leaves the old file intact.
#include "CFData.h"
#include "CFURL.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace CFInternal;

namespace {

void SetError(SInt32* errorCode, int error) {
    if (errorCode)
        *errorCode = error;
}

int ReadWhole(const std::string& path, std::vector<UInt8>& bytes) {
    // Non-blocking open so that a FIFO at the path cannot hang the caller.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat info {};
    int error = 0;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (info.st_size > kCFURLMaxResourceBytes)
        error = EFBIG;
    if (error == 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        UInt8 chunk[65536];
        for (;;) {
            ssize_t got = read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                error = errno;
                break;
            }
            if (got == 0)
                break;
            if (static_cast<CFIndex>(bytes.size()) + got > kCFURLMaxResourceBytes) {
                error = EFBIG; // grew while being read
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    }
    close(fd);
    return error;
}

int WriteAll(int fd, const UInt8* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t put = write(fd, bytes, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        bytes += put;
        length -= static_cast<std::size_t>(put);
    }
    return 0;
}

// The file a path names once symbolic links are followed, so that writing through a
// link replaces the file it points to rather than the link.
std::string ResolvedTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved))
            return resolved;
    }
    return path;
}

int WriteAtomically(const std::string& requested, const std::vector<UInt8>& bytes) {
    if (requested.empty() || requested.back() == '/')
        return EISDIR;
    const std::string target = ResolvedTarget(requested);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : target.substr(0, slash);
    const std::string name = target.substr(slash + 1);

    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return EISDIR;

    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The name part is cut so that the temporary name stays within NAME_MAX.
        temporary = folder + "/." + name.substr(0, 180) + "." + std::to_string(getpid()) + "." +
                    std::to_string(counter.fetch_add(1)) + "." +
                    std::to_string(entropy() & 0xFFFFFF) + ".tmp";
        // Mode 0666 less the umask, as a plain create would give.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;

    int error = 0;
    if (exists)
        fchmod(fd, existing.st_mode & 07777); // keep the old file's permissions
    error = WriteAll(fd, bytes.data(), bytes.size());
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return error;
    }
    // Make the rename itself durable.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return 0;
}

} // namespace

Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef, CFURLRef url,
                                                 CFDataRef* resourceData,
                                                 CFDictionaryRef* properties, CFArrayRef,
                                                 SInt32* errorCode) {
    if (resourceData)
        *resourceData = nullptr;
    if (properties)
        *properties = nullptr;
    auto path = FilePathOf(url);
    if (!path) {
        SetError(errorCode, EINVAL);
        return false;
    }
    std::vector<UInt8> bytes;
    int error = ReadWhole(*path, bytes);
    SetError(errorCode, error);
    if (error != 0)
        return false;
    if (resourceData)
        *resourceData = new __CFData(std::move(bytes), false);
    return true;
}

Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef dataToWrite, CFDictionaryRef,
                                              SInt32* errorCode) {
    auto path = FilePathOf(url);
    const __CFData* data = As<__CFData>(dataToWrite);
    if (!path || !data) {
        SetError(errorCode, EINVAL);
        return false;
    }
    int error = WriteAtomically(*path, data->Bytes());
    SetError(errorCode, error);
    return error == 0;
}
