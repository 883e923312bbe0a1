// The voice benchmarks' cases for an instruction count, which a loaded machine
// does not disturb:
//   valgrind --tool=callgrind --toggle-collect='*MeasuredBlocks*'
//       VoiceInstructions CASE [BLOCKS]
// CASE is bassdrum, wooddrum or hihat, with "-modulated" and/or
// "-retriggered" appended in that order (bassdrum-modulated-retriggered).
// The instructions collected divided by BLOCKS x 512 are those per sample.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "VoiceBenchCase.h"

namespace {

volatile double gSink;

[[gnu::noinline]] void MeasuredBlocks(voice_bench::VoiceCase& voice, unsigned blocks) {
    for (unsigned i = 0; i < blocks; ++i) {
        voice.RenderBlock();
        gSink = voice.Output()[voice_bench::kBlock - 1];
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s bassdrum|wooddrum|hihat[-modulated][-retriggered] [BLOCKS]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const unsigned blocks = argc >= 3 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 2000u;
    uint32_t model = 0;
    if (name.rfind("wooddrum", 0) == 0)
        model = 1;
    else if (name.rfind("hihat", 0) == 0)
        model = 2;
    else if (name.rfind("bassdrum", 0) != 0) {
        std::fprintf(stderr, "unknown case %s\n", name.c_str());
        return 2;
    }
    const bool modulated = name.find("-modulated") != std::string::npos;
    const bool retriggered = name.find("-retriggered") != std::string::npos;
    const voice_bench::FlushToZero ftz;
    voice_bench::VoiceCase voice(model, modulated, retriggered);
    MeasuredBlocks(voice, blocks);
    std::printf("%s: %u blocks of %u samples\n", name.c_str(), blocks, voice_bench::kBlock);
    return 0;
}
