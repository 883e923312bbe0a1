// A looped sequence hands each pass's events to the block they fall in.
#include <Host/LoopedSequence.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Host::LoopedSequence;
using Host::MidiEvent;

// Checks how the events of one pass are repeated through consecutive blocks. On and Off build
// messages on channel 0, and Play walks the blocks from frame 0, turning each offset back into an
// absolute frame. What different block sizes deliver can therefore be compared with one expected
// list.
MidiEvent On(std::int64_t at, UInt8 key) { return {at, 0x90, key, 100}; }
MidiEvent Off(std::int64_t at, UInt8 key) { return {at, 0x80, key, 0}; }

// (absolute frame, status, key) of every event delivered over blocks of blockFrames.
std::vector<std::tuple<std::int64_t, UInt8, UInt8>> Play(const LoopedSequence& sequence, std::int64_t frames,
                                                          UInt32 blockFrames)
{
    std::vector<std::tuple<std::int64_t, UInt8, UInt8>> heard;
    for (std::int64_t start = 0; start < frames; start += blockFrames)
        sequence.DeliverBlock(start, blockFrames, [&](UInt32 offset, const MidiEvent& event) {
            EXPECT_LT(offset, blockFrames);
            // The last block may reach past frames, and its surplus is dropped. With 300 frames in
            // blocks of 128, the third block covers 256 to 383 and also delivers the fourth pass's
            // note at 300.
            if (start + offset < frames) heard.emplace_back(start + offset, event.status, event.data1);
        });
    return heard;
}

TEST(LoopedSequence, EveryPassDeliversItsEventsAtTheirFramesWhateverTheBlocks)
{
    const LoopedSequence sequence({On(0, 36), Off(30, 36), On(50, 38), Off(90, 38)}, 100);
    const std::vector<std::tuple<std::int64_t, UInt8, UInt8>> expected = {
        {0, 0x90, 36},   {30, 0x80, 36},  {50, 0x90, 38},  {90, 0x80, 38},
        {100, 0x90, 36}, {130, 0x80, 36}, {150, 0x90, 38}, {190, 0x80, 38},
        {200, 0x90, 36}, {230, 0x80, 36}, {250, 0x90, 38}, {290, 0x80, 38}};
    // Blocks of 7, 32 and 128 do not divide the pass of 100, so passes turn over inside a block;
    // one block of 300 holds three whole passes.
    for (UInt32 block : {1u, 7u, 32u, 100u, 128u, 300u}) EXPECT_EQ(Play(sequence, 300, block), expected) << block;
}

TEST(LoopedSequence, ANoteOffPastTheEndEndsItsNoteAtTheNextPassesStartBeforeItsNotes)
{
    // The last note's off lies 10 frames past the loop; a note-on at the end would
    // double the first pass's first note and is left out.
    const LoopedSequence sequence({On(0, 36), On(95, 37), Off(110, 37), On(100, 36)}, 100);
    EXPECT_EQ(sequence.EventCount(), 3u);
    const auto heard = Play(sequence, 200, 64);
    // The off at 110 folds to 110 - 100 = 10 in each pass, so the first pass delivers it before
    // key 37 has sounded.
    const std::vector<std::tuple<std::int64_t, UInt8, UInt8>> expected = {
        {0, 0x90, 36}, {10, 0x80, 37}, {95, 0x90, 37}, {100, 0x90, 36}, {110, 0x80, 37}, {195, 0x90, 37}};
    EXPECT_EQ(heard, expected);
}

TEST(LoopedSequence, NotesAtOneFrameEndBeforeTheyBegin)
{
    // The note-on is given first, so input order alone cannot produce the expected result.
    const LoopedSequence sequence({On(10, 36), Off(10, 36), {10, 0x90, 37, 0}}, 50);
    std::vector<UInt8> kinds;
    sequence.DeliverBlock(0, 50, [&](UInt32, const MidiEvent& event) { kinds.push_back(event.status); });
    EXPECT_EQ(kinds, (std::vector<UInt8>{0x80, 0x90, 0x90})) << "an off, a note-on of velocity 0 (an off), then the on";
}

TEST(LoopedSequence, AFilesPassLastsUntilItsLastEvent)
{
    // The latest time counts, not the last entry in the list.
    EXPECT_EQ(LoopedSequence::LengthOf({On(0, 36), Off(4410, 36), On(200, 38)}), 4410);
    EXPECT_EQ(LoopedSequence::LengthOf({}), 1);
    // A length of 0 becomes 1, so a pass always advances.
    const LoopedSequence empty({}, 0);
    EXPECT_EQ(empty.LoopFrames(), 1);
    int calls = 0;
    empty.DeliverBlock(0, 512, [&](UInt32, const MidiEvent&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

} // namespace
