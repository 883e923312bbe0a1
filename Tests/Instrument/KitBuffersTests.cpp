// The kit manager's snapshots, clipboard, edit buffers, pad copies and swaps,
// driven through the kit-file, pad-file and pad-edit properties, with the indices
// each one writes and announces.
#include "InstrumentFixture.h"
#include "PropertyTestSupport.h"

#include <set>

using namespace PropertyTest;

namespace {

// Three pads of 99 parameters take identifiers 0 to 296. Identifier 297 belongs to no pad, which
// makes the 298 that the tests write.
constexpr UInt32 kPerPad = 99;

// A value of its own for every parameter: the model stays a real model number.
float Original(UInt32 id)
{
    // Identifiers 0, 99 and 198 give 0, 1 and 2, while 107 gives 107.25. The limit keeps 297, also
    // a multiple of 99, out of the model rule. Quarters are exact in a float, so the tests can
    // compare with plain equality.
    return id % kPerPad == 0 && id < 297 ? static_cast<float>(id / kPerPad) : static_cast<float>(id) + 0.25f;
}

class KitBuffers : public InstrumentFixture {
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        for (UInt32 id = 0; id < 298; ++id)
            SetParameter(id, Original(id));
        for (SInt32 pad = 0; pad < 3; ++pad)
            SetPadName(pad, "pad" + std::to_string(pad));
    }

    void SetPadName(SInt32 pad, const std::string& name)
    {
        CFRef<CFStringRef> string = String(name);
        ASSERT_NOERR(Set(*instance, kProperty_PartName, PV_PadNameProperty{pad, string.get()}));
    }
    std::string PadName(SInt32 pad) { return PropertyTest::PadName(*instance, pad); }
    // The slot matters only to the edit-buffer operations and the keys flag to a paste, so other
    // calls leave them at their defaults.
    void Edit(SInt8 op, SInt16 source, SInt16 destination, SInt16 slot = 0, bool keys = false)
    {
        PV_PadEditProperty request{};
        request.op = op;
        request.source = source;
        request.destination = destination;
        request.slot = slot;
        request.withMIDIKeys = keys;
        ASSERT_NOERR(Set(*instance, kProperty_PadEditBuffer, request));
    }
    void KitRequest(SInt8 op)
    {
        // The url stays null: the tests use this for backup and restore, which work on a snapshot
        // in memory.
        PV_KitFileProperty request{};
        request.op = op;
        ASSERT_NOERR(Set(*instance, kProperty_KitFile, request));
    }
    void PadRequest(SInt8 op, SInt16 pad)
    {
        PV_PadFileProperty request{};
        request.op = op;
        request.part = pad;
        ASSERT_NOERR(Set(*instance, kProperty_PadFile, request));
    }
    float Value(UInt32 pad, UInt32 index) { return GetParameter(pad * kPerPad + index); }
    // Pad indices of the announced identifiers of one pad, each once.
    std::set<UInt32> AnnouncedIndices(const ParameterAnnouncements& heard, UInt32 pad)
    {
        std::set<UInt32> indices;
        for (UInt32 i = 0; i < kPerPad; ++i) {
            const int count = heard.Count(pad * kPerPad + i);
            // A set would hide a parameter announced twice, so repeats are caught here.
            EXPECT_LE(count, 1) << "pad " << pad << " index " << i;
            if (count > 0)
                indices.insert(i);
        }
        return indices;
    }
    // The 99 indices of a pad without those named; an empty list means the whole pad.
    static std::set<UInt32> Indices(std::initializer_list<UInt32> leftOut)
    {
        std::set<UInt32> indices;
        for (UInt32 i = 0; i < kPerPad; ++i)
            indices.insert(i);
        for (const UInt32 i : leftOut)
            indices.erase(i);
        return indices;
    }
};

} // namespace

TEST_F(KitBuffers, PasteBeforeAnyCopyChangesNothing)
{
    ParameterAnnouncements heard(instance->Unit());
    Edit(kPasteFromClipboard, 0, 2);
    EXPECT_EQ(heard.Total(), 0);
    EXPECT_EQ(Value(2, 8), Original(2 * kPerPad + 8));
    EXPECT_EQ(PadName(2), "pad2");
}

TEST_F(KitBuffers, PasteLeavesTheDestinationKeysUnlessAsked)
{
    Edit(kCopyToClipboard, 0, 0);
    // The clipboard holds what pad 0 was at the copy.
    SetParameter(8, 77.0f);
    // Changing pad 0 after the copy shows that the clipboard holds its own values and name.
    SetPadName(0, "renamed");
    {
        ParameterAnnouncements heard(instance->Unit());
        Edit(kPasteFromClipboard, 0, 2);
        EXPECT_EQ(AnnouncedIndices(heard, 2), Indices({1, 2, 3}));
        // 99 less the three key indices. The total also shows that no other pad was announced.
        EXPECT_EQ(heard.Total(), 96);
    }
    for (UInt32 i = 0; i < kPerPad; ++i) {
        const bool key = i >= 1 && i <= 3;
        // Index 2 of pad 2 keeps 200.25, while index 8 becomes 8.25 and not the 77 set after the
        // copy.
        EXPECT_EQ(Value(2, i), key ? Original(2 * kPerPad + i) : Original(i)) << i;
    }
    EXPECT_EQ(PadName(2), "pad0");

    ParameterAnnouncements heard(instance->Unit());
    Edit(kPasteFromClipboard, 0, 1, 0, true);
    EXPECT_EQ(AnnouncedIndices(heard, 1), Indices({}));
    for (UInt32 i = 0; i < kPerPad; ++i)
        EXPECT_EQ(Value(1, i), Original(i)) << i;
}

TEST_F(KitBuffers, EditBufferRestoreKeepsMuteSoloAndKeys)
{
    Edit(kCopyToEditBuffer, 0, 0, 0);
    ParameterAnnouncements heard(instance->Unit());
    Edit(kRestoreFromEditBuffer, 0, 1, 0);
    // Besides the keys, indices 9 and 10 stay as they are, which leaves 94 to write and announce.
    EXPECT_EQ(AnnouncedIndices(heard, 1), Indices({1, 2, 3, 9, 10}));
    EXPECT_EQ(heard.Total(), 94);
    for (const UInt32 kept : {1u, 2u, 3u, 9u, 10u})
        EXPECT_EQ(Value(1, kept), Original(kPerPad + kept)) << kept;
    EXPECT_EQ(Value(1, 8), Original(8));
    EXPECT_EQ(Value(1, 98), Original(98));
    EXPECT_EQ(PadName(1), "pad0");
}

TEST_F(KitBuffers, SlotsOneAndTwoAreTheirOwnAndEveryOtherSlotIsZero)
{
    Edit(kCopyToEditBuffer, 1, 0, 1);
    Edit(kCopyToEditBuffer, 2, 0, 2);
    for (const SInt16 slot : {SInt16{0}, SInt16{3}, SInt16{-1}}) {
        // Slots 0, 3 and -1 write 5, 8 and 4. The values differ, so each restore from buffer 0
        // proves that its own copy landed there.
        SetParameter(8, 5.0f + slot);
        Edit(kCopyToEditBuffer, 0, 0, slot); // writes buffer 0
        // Puts the old value back so that only the restore can bring the written one.
        SetParameter(8, Original(8));
        Edit(kRestoreFromEditBuffer, 0, 0, 0);
        EXPECT_EQ(Value(0, 8), 5.0f + slot) << slot;
    }
    // Buffers 1 and 2 still hold pads 1 and 2, so the copies with other slots did not reach them:
    // index 8 comes back as 107.25 and then as 206.25.
    Edit(kRestoreFromEditBuffer, 0, 0, 1);
    EXPECT_EQ(Value(0, 8), Original(kPerPad + 8));
    EXPECT_EQ(PadName(0), "pad1");
    Edit(kRestoreFromEditBuffer, 0, 0, 2);
    EXPECT_EQ(Value(0, 8), Original(2 * kPerPad + 8));
    EXPECT_EQ(PadName(0), "pad2");
}

TEST_F(KitBuffers, AnEditBufferNeverFilledWritesZerosAndKeepsTheName)
{
    // Unlike an empty clipboard, an unfilled edit buffer is still written out. The indices a
    // restore leaves alone keep their values here too.
    Edit(kRestoreFromEditBuffer, 0, 1, 2);
    EXPECT_EQ(Value(1, 8), 0.0f);
    EXPECT_EQ(Value(1, 9), Original(kPerPad + 9));
    EXPECT_EQ(PadName(1), "pad1");
}

TEST_F(KitBuffers, SwapExchangesEverythingButTheKeys)
{
    ParameterAnnouncements heard(instance->Unit());
    Edit(kSwapPads, 0, 1);
    EXPECT_EQ(AnnouncedIndices(heard, 0), Indices({1, 2, 3}));
    EXPECT_EQ(AnnouncedIndices(heard, 1), Indices({1, 2, 3}));
    EXPECT_EQ(AnnouncedIndices(heard, 2), std::set<UInt32>{});
    for (UInt32 i = 0; i < kPerPad; ++i) {
        const bool key = i >= 1 && i <= 3;
        // Index 8 of pad 0 goes from 8.25 to 107.25, while index 2 stays at 2.25 because the keys
        // belong to the position and not to the sound.
        EXPECT_EQ(Value(0, i), key ? Original(i) : Original(kPerPad + i)) << i;
        EXPECT_EQ(Value(1, i), key ? Original(kPerPad + i) : Original(i)) << i;
    }
    EXPECT_EQ(PadName(0), "pad1");
    EXPECT_EQ(PadName(1), "pad0");
}

TEST_F(KitBuffers, CopyPadOntoItselfRewritesItsValuesAndKeepsItsName)
{
    ParameterAnnouncements heard(instance->Unit());
    Edit(kCopyPad, 2, 2);
    // Copying a pad onto itself is not skipped: the 96 values are written and announced as for any
    // other pad.
    EXPECT_EQ(AnnouncedIndices(heard, 2), Indices({1, 2, 3}));
    for (UInt32 i = 0; i < kPerPad; ++i)
        EXPECT_EQ(Value(2, i), Original(2 * kPerPad + i));
    EXPECT_EQ(PadName(2), "pad2");

    Edit(kCopyPad, 2, 0);
    EXPECT_EQ(Value(0, 8), Original(2 * kPerPad + 8));
    EXPECT_EQ(Value(0, 1), Original(1));
    EXPECT_EQ(PadName(0), "pad2");
}

TEST_F(KitBuffers, PadsOutsideTheKitChangeNothing)
{
    ParameterAnnouncements heard(instance->Unit());
    // Each request names one pad outside 0 to 2, as source or as destination.
    Edit(kCopyToClipboard, 3, 0);
    Edit(kPasteFromClipboard, 0, -1);
    Edit(kSwapPads, 0, 3);
    Edit(kCopyPad, -2, 1);
    Edit(kCopyToEditBuffer, 7, 0);
    EXPECT_EQ(heard.Total(), 0);
    EXPECT_EQ(PadName(1), "pad1");
}

TEST_F(KitBuffers, KitSnapshotBringsBackEveryParameterAndTheVolumeButNotTheNames)
{
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 0.75f));
    KitRequest(kKitFileBackup);
    // No original value equals 3: the models are 0, 1 and 2 and the rest end in a quarter. A
    // parameter the restore missed would therefore show.
    for (UInt32 id = 0; id < 298; ++id)
        SetParameter(id, 3.0f);
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 0.1f));
    SetPadName(1, "changed");
    {
        ParameterAnnouncements heard(instance->Unit());
        KitRequest(kKitFileRestore);
        for (UInt32 id = 0; id < 298; ++id)
            EXPECT_EQ(heard.Count(id), 1) << id;
    }
    for (UInt32 id = 0; id < 298; ++id)
        EXPECT_EQ(GetParameter(id), Original(id)) << id;
    Float32 volume = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, volume));
    EXPECT_EQ(volume, 0.75f);
    // A kit snapshot leaves the names alone, while a pad snapshot brings its name back.
    EXPECT_EQ(PadName(1), "changed");
}

TEST_F(KitBuffers, RestoringSnapshotsNeverTakenDoesNothing)
{
    ParameterAnnouncements heard(instance->Unit());
    KitRequest(kKitFileRestore);
    PadRequest(kPadFileRestore, 1);
    EXPECT_EQ(heard.Total(), 0);
    EXPECT_EQ(GetParameter(8), Original(8));
    EXPECT_EQ(PadName(1), "pad1");
}

TEST_F(KitBuffers, PadSnapshotBringsBackTheWholePadAndItsName)
{
    PadRequest(kPadFileBackup, 1);
    for (UInt32 i = 0; i < kPerPad; ++i)
        SetParameter(kPerPad + i, 2.0f);
    SetPadName(1, "changed");
    ParameterAnnouncements heard(instance->Unit());
    PadRequest(kPadFileRestore, 1);
    EXPECT_EQ(AnnouncedIndices(heard, 1), Indices({}));
    // All 99 are written, with keys, mute and solo, which an edit-buffer restore leaves out.
    EXPECT_EQ(heard.Total(), 99);
    for (UInt32 i = 0; i < kPerPad; ++i)
        EXPECT_EQ(Value(1, i), Original(kPerPad + i)) << i;
    EXPECT_EQ(PadName(1), "pad1");
    // The snapshot is restored onto whichever pad the request names.
    PadRequest(kPadFileRestore, 0);
    EXPECT_EQ(Value(0, 8), Original(kPerPad + 8));
    EXPECT_EQ(PadName(0), "pad1");
}

TEST_F(KitBuffers, ManagerAnnouncesEachWriteToTheInstrumentsOwnListener)
{
    // The listener exists while initialised: a pasted root key makes a one-key zone.
    ASSERT_NOERR(Configure());
    SetParameter(1, 40.0f);
    Edit(kCopyToClipboard, 0, 0);
    // The keys flag is needed here: without it the paste would leave the root key of pad 2 alone
    // and its zone would not move to 40.
    Edit(kPasteFromClipboard, 0, 2, 0, true);
    EXPECT_EQ(object->KeyZones().PadForNote(2, 40), 2);
    EXPECT_EQ(object->KeyZones().PadForNote(2, 38), -1);
}
