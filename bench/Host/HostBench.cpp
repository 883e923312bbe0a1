// Costs of the host-side services: one announced parameter change with listeners
// of each kind, MIDI hand-over to the render thread per block, and MIDI files read
// and scheduled whole.
#include "FakeUnit.h"
#include "MidiFileWriting.h"

#include <AudioToolbox/AudioToolbox.h>
#include <Host/MidiFileReader.h>
#include <Host/MidiScheduler.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void CountingProc(void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue) {
    ++*static_cast<long*>(refCon);
}

// AUParameterSet on a unit with range(0) synchronous listeners of that parameter and
// 100 registrations of other parameters.
void BM_ParameterSetSynchronousListeners(benchmark::State& state) {
    AudioUnit unit = FakeUnit::Open();
    long calls = 0;
    std::vector<AUParameterListenerRef> listeners(static_cast<std::size_t>(state.range(0)));
    const AudioUnitParameter watched{unit, 1, kAudioUnitScope_Global, 0};
    for (auto& listener : listeners) {
        AUListenerCreate(&CountingProc, &calls, nullptr, nullptr, 0.0f, &listener);
        AUListenerAddParameter(listener, nullptr, &watched);
        for (AudioUnitParameterID id = 2; id < 12; ++id) {
            const AudioUnitParameter other{unit, id, kAudioUnitScope_Global, 0};
            AUListenerAddParameter(listener, nullptr, &other);
        }
    }
    float value = 0.0f;
    for (auto _ : state) {
        AUParameterSet(nullptr, nullptr, &watched, value, 0);
        value = value > 90.0f ? 0.0f : value + 1.0f;
    }
    benchmark::DoNotOptimize(calls);
    for (AUParameterListenerRef listener : listeners) AUListenerDispose(listener);
    CloseComponent(unit);
}
BENCHMARK(BM_ParameterSetSynchronousListeners)->Arg(1)->Arg(10);

// MIDI hand-over of 16 events per 256-frame block: scheduling them and delivering
// them on the render side.
void BM_MidiDeliverBlock(benchmark::State& state) {
    Host::MidiScheduler scheduler(4096);
    std::int64_t blockStart = 0;
    long delivered = 0;
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) scheduler.ScheduleNoteOn(blockStart + (i * 37) % 256, 0, 60, 100);
        scheduler.DeliverBlock(blockStart, 256, [&](UInt32, const Host::MidiEvent&) { ++delivered; });
        blockStart += 256;
    }
    benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_MidiDeliverBlock);

// Reads the file and hands every event to the render side as tkhost does: all of them
// scheduled, then delivered block after block until none is left.
std::size_t ReadAndSchedule(const MidiFileWriting::Bytes& file, UInt32 blockFrames) {
    const std::vector<Host::MidiEvent> events = Host::MidiFileReader::Parse(file, 44100);
    Host::MidiScheduler scheduler(events.size() + 1);
    for (const Host::MidiEvent& event : events) scheduler.Schedule(event);
    std::size_t delivered = 0;
    for (std::int64_t start = 0; scheduler.PendingCount() > 0; start += blockFrames)
        scheduler.DeliverBlock(start, blockFrames, [&](UInt32, const Host::MidiEvent&) { ++delivered; });
    return delivered;
}

// A million notes, on and off, in one tick: two million events in one block.
void BM_MidiFileMillionNotesInOneTick(benchmark::State& state) {
    MidiFileWriting::Bytes track = {0x00, 0x90, 0, 100};
    for (int note = 1; note < 1000000; ++note) MidiFileWriting::Append(track, {0x00, static_cast<std::uint8_t>(note % 128), 100});
    for (int note = 0; note < 1000000; ++note) MidiFileWriting::Append(track, {0x00, static_cast<std::uint8_t>(note % 128), 0});
    MidiFileWriting::Append(track, {0x00, 0xFF, 0x2F, 0x00});
    const auto file = MidiFileWriting::File(0, 480, {MidiFileWriting::Chunk("MTrk", track)});
    for (auto _ : state) benchmark::DoNotOptimize(ReadAndSchedule(file, 512));
}
BENCHMARK(BM_MidiFileMillionNotesInOneTick)->Unit(benchmark::kMillisecond);

// A million notes spread over ten minutes: the events wait behind thousands of blocks.
void BM_MidiFileMillionNotesOverTenMinutes(benchmark::State& state) {
    std::vector<MidiFileWriting::TimedMessage> messages;
    // 480 ticks a quarter at 120 bpm: 960 ticks a second, 576000 in ten minutes.
    for (std::int64_t i = 0; i < 1000000; ++i) messages.push_back({i * 576000 / 1000000, {0x99, 38, 90}});
    const auto file = MidiFileWriting::File(0, 480, {MidiFileWriting::Track(messages)});
    for (auto _ : state) benchmark::DoNotOptimize(ReadAndSchedule(file, 512));
}
BENCHMARK(BM_MidiFileMillionNotesOverTenMinutes)->Unit(benchmark::kMillisecond);

// A tempo change in each of 1,000 tracks, each track with a note after it.
void BM_MidiFileTempoInEachOfAThousandTracks(benchmark::State& state) {
    std::vector<MidiFileWriting::Bytes> tracks;
    for (std::int64_t t = 0; t < 1000; ++t)
        tracks.push_back(MidiFileWriting::Track({{t, MidiFileWriting::Tempo(static_cast<std::uint32_t>(400000 + t))},
                                                 {t + 1, {0x90, 36, 100}}}));
    const auto file = MidiFileWriting::File(1, 96, tracks);
    for (auto _ : state) benchmark::DoNotOptimize(ReadAndSchedule(file, 512));
}
BENCHMARK(BM_MidiFileTempoInEachOfAThousandTracks)->Unit(benchmark::kMillisecond);

} // namespace
