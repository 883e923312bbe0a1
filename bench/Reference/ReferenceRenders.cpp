// Makes and checks the reference set of renders (Tests/Instrument/support/
// ReferenceSet.h) with the component built beside this program:
//   ReferenceRenders write DIR [LABEL]   renders every case into DIR/<case>.f32
//                                        and writes DIR/MANIFEST (LABEL names
//                                        the code the renders came from)
//   ReferenceRenders compare DIR         renders every case again and prints
//                                        its largest difference from DIR
// Each case renders in a child process of its own, as the test does.
#include "ReferenceSet.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

int Write(const std::string& dir, const std::string& label)
{
    std::ofstream manifest(dir + "/MANIFEST", std::ios::trunc);
    manifest << "# Reference renders of " << label << ": case, frames, channels, sample rate, FNV-1a 64\n";
    std::size_t bytes = 0;
    for (const reference::Case& c : reference::Cases()) {
        const std::vector<float> samples = reference::RenderInFreshProcess(TK_INSTRUMENT_BUNDLE, c);
        if (!reference::WriteSamples(dir + "/" + reference::FileName(c), samples)) {
            std::fprintf(stderr, "cannot write %s\n", reference::FileName(c).c_str());
            return 1;
        }
        char line[256];
        std::snprintf(line, sizeof line, "%s %" PRId64 " %u %.0f %016" PRIx64 "\n", c.name.c_str(), c.frames,
                      c.channels, c.sampleRate, reference::Checksum(samples));
        manifest << line;
        bytes += samples.size() * sizeof(float);
        std::printf("%-40s %8zu samples\n", c.name.c_str(), samples.size());
    }
    std::printf("%zu cases, %zu bytes\n", reference::Cases().size(), bytes);
    return manifest ? 0 : 1;
}

int Compare(const std::string& dir)
{
    int failures = 0;
    for (const reference::Case& c : reference::Cases()) {
        std::vector<float> expected;
        if (!reference::ReadSamples(dir + "/" + reference::FileName(c), &expected)) {
            std::printf("%-40s missing\n", c.name.c_str());
            ++failures;
            continue;
        }
        const std::vector<float> actual = reference::RenderInFreshProcess(TK_INSTRUMENT_BUNDLE, c);
        const reference::Difference d = reference::Compare(expected, actual);
        const bool same = d.sameLength && d.largest <= reference::kTolerance;
        failures += same ? 0 : 1;
        std::printf("%-40s %s largest difference %.3g at sample %zu%s\n", c.name.c_str(), same ? "ok  " : "FAIL",
                    d.largest, d.index, d.sameLength ? "" : " (length differs)");
    }
    std::printf("%d of %zu cases differ\n", failures, reference::Cases().size());
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "write") == 0)
        return Write(argv[2], argc >= 4 ? argv[3] : "an unnamed build");
    if (argc == 3 && std::strcmp(argv[1], "compare") == 0)
        return Compare(argv[2]);
    std::fprintf(stderr, "usage: %s write DIR [LABEL] | compare DIR\n", argv[0]);
    return 2;
}
