// The time base of a standard MIDI file: turns its ticks into sample frames exactly,
// through the tempo changes for metrical time or the frame rate for SMPTE time.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <cstdint>
#include <vector>

namespace Host {

struct MidiTempoChange {
    std::uint64_t tick = 0;
    std::uint32_t microsecondsPerQuarter = 0; // 1 to 2^24 - 1
};

class MidiTempoMap {
public:
    // The tempo a metrical file plays at until its first tempo change: 120 beats per
    // minute.
    static constexpr std::uint32_t kDefaultMicrosecondsPerQuarter = 500000;

    // Metrical time: ticks per quarter note (1 to 32767) and the tempo changes in any
    // order; of several at one tick the last in the list holds.
    static MidiTempoMap Metrical(UInt16 ticksPerQuarter, std::vector<MidiTempoChange> changes);
    // SMPTE time, which has no tempo: 24, 25, 29 (30 drop-frame, that is 30000/1001
    // frames a second) or 30 frames a second, and ticks per frame (1 to 255).
    static MidiTempoMap Smpte(int framesPerSecond, int ticksPerFrame);

    // Moves this map's tick 0 to where previous reaches previousTick, exactly: the
    // tracks of a format 2 file play one after the other. Both maps come from one
    // file's header.
    void StartWhere(const MidiTempoMap& previous, std::uint64_t previousTick);

    // The sample frame of a tick at sampleRate frames a second: the exact time rounded
    // to the nearest frame (halves up); INT64_MAX when it lies beyond that.
    std::int64_t FrameAt(std::uint64_t tick, UInt32 sampleRate) const;

private:
    // Time is counted in units: a tick of a segment is its weight in units, and
    // mUnitsPerSecond units make a second (for metrical time a unit is a microsecond
    // divided by the ticks per quarter note). 128 bits hold any count exactly.
    __extension__ typedef unsigned __int128 Units;
    struct Segment {
        std::uint64_t startTick;
        std::uint64_t weight;
        Units unitsBefore; // from tick 0 to startTick
    };
    explicit MidiTempoMap(std::uint64_t unitsPerSecond) : mUnitsPerSecond(unitsPerSecond) {}
    Units UnitsAt(std::uint64_t tick) const;

    std::uint64_t mUnitsPerSecond;
    Units mStartUnits = 0; // where tick 0 lies
    std::vector<Segment> mSegments; // by start tick; the first starts at tick 0
};

} // namespace Host
