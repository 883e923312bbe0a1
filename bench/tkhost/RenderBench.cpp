// Costs of tkhost's render path: the WAV file written block by block as the render
// goes, and a whole render of the demo pattern through the instrument into a file.
#include "RenderCommand.h"
#include "WavFileWriter.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string TemporaryWav(const char* name)
{
    return "/tmp/tkhost-bench-" + std::to_string(::getpid()) + "-" + name + ".wav";
}

// Ten seconds of stereo at 44.1 kHz in 512-frame blocks, in the given format.
void BM_WavFileStreaming(benchmark::State& state)
{
    const auto format = static_cast<tkhost::SampleFormat>(state.range(0));
    constexpr std::size_t kBlock = 512;
    constexpr std::size_t kBlocks = 10 * 44100 / kBlock;
    std::vector<float> block(kBlock * 2);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
    const std::string path = TemporaryWav("stream");
    for (auto _ : state) {
        tkhost::WavFileWriter writer(path, 2, 44100, format);
        for (std::size_t b = 0; b < kBlocks; ++b)
            writer.Write(block.data(), kBlock);
        writer.Commit();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlocks * kBlock * 2 * sizeof(float)));
}
BENCHMARK(BM_WavFileStreaming)
    ->Arg(static_cast<int>(tkhost::SampleFormat::Float32))
    ->Arg(static_cast<int>(tkhost::SampleFormat::Int16))
    ->Unit(benchmark::kMillisecond);

// The demo pattern, four bars and the tail after them, rendered into a WAV file as
// `tkhost render` does; reports the render's speed against real time and the peak
// resident memory of the process.
void BM_RenderDemoIntoAFile(benchmark::State& state)
{
    tkhost::RenderOptions options;
    options.outputPath = TemporaryWav("demo");
    double audioSeconds = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        tkhost::RenderCommand::Run(options, out, err);
        double seconds = 0; // as the summary line reports it
        std::sscanf(out.str().c_str(), "rendered %lf s", &seconds);
        audioSeconds += seconds;
    }
    std::remove(options.outputPath.c_str());
    state.counters["audio_s_per_s"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RenderDemoIntoAFile)->Unit(benchmark::kMillisecond);

} // namespace
