#include <Host/MidiTempoMap.h>

#include <algorithm>
#include <limits>

namespace Host {

MidiTempoMap MidiTempoMap::Metrical(UInt16 ticksPerQuarter, std::vector<MidiTempoChange> changes) {
    // A tick lasts tempo / ticksPerQuarter microseconds: weigh it by the tempo and let
    // a second hold ticksPerQuarter million units.
    MidiTempoMap map(std::uint64_t{ticksPerQuarter} * 1000000u);
    std::stable_sort(changes.begin(), changes.end(),
                     [](const MidiTempoChange& a, const MidiTempoChange& b) { return a.tick < b.tick; });
    map.mSegments.push_back({0, kDefaultMicrosecondsPerQuarter, 0});
    for (const MidiTempoChange& change : changes) {
        Segment& last = map.mSegments.back();
        if (change.tick == last.startTick) {
            last.weight = change.microsecondsPerQuarter;
            continue;
        }
        const Units units =
            last.unitsBefore + static_cast<Units>(change.tick - last.startTick) * last.weight;
        map.mSegments.push_back({change.tick, change.microsecondsPerQuarter, units});
    }
    return map;
}

MidiTempoMap MidiTempoMap::Smpte(int framesPerSecond, int ticksPerFrame) {
    // A tick lasts 1 / (frames a second x ticks per frame) seconds. 29 stands for
    // drop-frame time code, 30000/1001 frames a second: a tick weighs 1001 units and a
    // second holds 30000 x ticks per frame of them.
    const bool dropFrame = framesPerSecond == 29;
    const std::uint64_t rate = dropFrame ? 30000u : static_cast<std::uint64_t>(framesPerSecond);
    MidiTempoMap map(rate * static_cast<std::uint64_t>(ticksPerFrame));
    map.mSegments.push_back({0, dropFrame ? 1001u : 1u, 0});
    return map;
}

MidiTempoMap::Units MidiTempoMap::UnitsAt(std::uint64_t tick) const {
    const auto after = std::upper_bound(mSegments.begin(), mSegments.end(), tick,
                                        [](std::uint64_t t, const Segment& s) { return t < s.startTick; });
    const Segment& segment = *(after - 1);
    return mStartUnits + segment.unitsBefore + static_cast<Units>(tick - segment.startTick) * segment.weight;
}

void MidiTempoMap::StartWhere(const MidiTempoMap& previous, std::uint64_t previousTick) {
    mStartUnits = previous.UnitsAt(previousTick);
}

std::int64_t MidiTempoMap::FrameAt(std::uint64_t tick, UInt32 sampleRate) const {
    // A file of 64 MiB holds ticks below 2^54 and weights stay below 2^24: with rates
    // below 2^32 every product stays far inside 128 bits.
    const Units units = UnitsAt(tick);
    const Units twice = 2 * units * sampleRate + mUnitsPerSecond;
    const Units frame = twice / (2 * static_cast<Units>(mUnitsPerSecond));
    constexpr auto kLast = static_cast<Units>(std::numeric_limits<std::int64_t>::max());
    return frame > kLast ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(frame);
}

} // namespace Host
