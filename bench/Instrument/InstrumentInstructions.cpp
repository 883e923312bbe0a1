// The instrument benchmarks' scenarios for an instruction count, which a
// loaded machine does not disturb:
//   valgrind --tool=callgrind --toggle-collect='*MeasuredBlocks*'
//       Instrument_InstrumentInstructions typical|eight BLOCK SECONDS
// The instructions collected divided by SECONDS are those per second of audio.
#include "BenchSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile Float32 gSink;

template <typename Scenario>
[[gnu::noinline]] void MeasuredBlocks(instrument_bench::Session& session, Scenario& scenario, long blocks)
{
    for (long i = 0; i < blocks; ++i) {
        scenario.Schedule(session);
        gSink = session.RenderBlock();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "typical") != 0 && std::strcmp(argv[1], "eight") != 0)) {
        std::fprintf(stderr, "usage: %s typical|eight BLOCK SECONDS\n", argv[0]);
        return 2;
    }
    const UInt32 block = static_cast<UInt32>(std::strtoul(argv[2], nullptr, 10));
    const double seconds = std::strtod(argv[3], nullptr);
    const long blocks = static_cast<long>(seconds * instrument_bench::kSampleRate / block);
    instrument_bench::Session session(block);
    if (std::strcmp(argv[1], "typical") == 0) {
        instrument_bench::TypicalPattern pattern;
        MeasuredBlocks(session, pattern, blocks);
    } else {
        instrument_bench::EightVoices voices(session);
        MeasuredBlocks(session, voices, blocks);
    }
    std::printf("%s: %ld blocks of %u frames\n", argv[1], blocks, block);
    return 0;
}
