// Whole-file reading of the files a host is handed (MIDI files, kits, pads, states):
// only regular files, up to a size limit, and never a call that could block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Host {

class InputFile {
public:
    // "" when the path names a regular file of at most maxBytes; otherwise what is
    // wrong, without the path: "cannot be opened (No such file or directory)", "is a
    // named pipe (FIFO), not a regular file", "is 5.0 MiB, over the 4 MiB limit".
    // Looks at the file without opening it.
    static std::string Check(const std::string& path, std::uint64_t maxBytes);

    // Reads the whole file into bytes. Refuses, with the message Check gives, anything
    // that is not a regular file or is longer than maxBytes; a named pipe or a device
    // is never opened for a blocking read.
    static std::string Read(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes);

    // For a file about to be written in place of path: "" when the path names a
    // regular file or nothing yet; otherwise what it names ("is a named pipe (FIFO),
    // not a regular file"), which a written file must not replace (renaming over
    // /dev/null would remove the device).
    static std::string CheckTarget(const std::string& path);

    // "4 MiB", "5.0 MiB", "812 bytes": a size as a message shows it.
    static std::string DescribeSize(std::uint64_t bytes);
};

} // namespace Host
