// Saved state through the class-info calls: the keys added to the base's
// dictionary, the repairs of older states, names, channel, volume, key zones,
// the loaded announcement, and a state the base refuses.
#include "InstrumentFixture.h"
#include "PropertyTestSupport.h"

#include "FilterSection.h"

using namespace PropertyTest;

namespace {

// Gives the tests an editable copy of a saved state. The usual course is to save, edit keys or
// change the live instrument, restore, and then compare properties, parameters and the
// notifications heard.
class SavedState : public InstrumentFixture {
protected:
    // Returns an empty reference when saving fails or yields something other than a dictionary, so
    // callers assert on the result before using it. The copy is shallow and has no size limit
    // (capacity 0); adding or removing its keys leaves the saved dictionary as it was.
    CFRef<CFMutableDictionaryRef> Saved()
    {
        CFRef<CFPropertyListRef> state;
        EXPECT_NOERR(instance->SaveState(&state));
        if (!state || CFGetTypeID(state.get()) != CFDictionaryGetTypeID())
            return {};
        return CFRef<CFMutableDictionaryRef>(
            CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(state.get())));
    }
    static void SetNumber(CFMutableDictionaryRef state, const std::string& key, SInt32 value)
    {
        // The dictionary retains the number, so the local reference may be released on return. An
        // existing key is replaced and a missing one is added.
        CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &value));
        CFDictionarySetValue(state, String(key).get(), number.get());
    }
    static void Remove(CFMutableDictionaryRef state, const std::string& key)
    {
        CFDictionaryRemoveValue(state, String(key).get());
    }
    std::string KitName() { return PropertyTest::KitName(*instance); }
    std::string PadName(SInt32 pad) { return PropertyTest::PadName(*instance, pad); }
};

} // namespace

TEST_F(SavedState, StateHoldsTheInstrumentsKeysBesideTheBases)
{
    ASSERT_NOERR(Set(*instance, kProperty_KitName, String("Live").get()));
    ASSERT_NOERR(Set(*instance, kProperty_PartName, PV_PadNameProperty{1, String("Snare").get()}));
    ASSERT_NOERR(Set(*instance, kProperty_GlobalMIDIChannel, UInt32{10}));
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 0.5f));
    CFRef<CFMutableDictionaryRef> state = Saved();
    ASSERT_TRUE(state);
    // The pointer is borrowed from the dictionary and must not be released or outlive it; a
    // missing key gives null.
    auto value = [&](const char* key) { return CFDictionaryGetValue(state.get(), String(key).get()); };
    for (const char* key : {"version", "type", "subtype", "manufacturer", "data", "name"})
        EXPECT_NE(value(key), nullptr) << key;
    SInt32 version = 0;
    ASSERT_NE(value("versionNumber"), nullptr);
    CFNumberGetValue(static_cast<CFNumberRef>(value("versionNumber")), kCFNumberSInt32Type, &version);
    EXPECT_EQ(version, 110);
    EXPECT_EQ(Text(static_cast<CFStringRef>(value("kitName"))), "Live");
    // The keys count pads from 1 while the part-name property counts from 0, so the name given to
    // pad 1 appears under "Pad 2".
    EXPECT_EQ(Text(static_cast<CFStringRef>(value("Pad 1"))), "untitled");
    EXPECT_EQ(Text(static_cast<CFStringRef>(value("Pad 2"))), "Snare");
    EXPECT_EQ(Text(static_cast<CFStringRef>(value("Pad 3"))), "untitled");
    SInt32 channel = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(value("globalMIDIChannel")), kCFNumberSInt32Type, &channel);
    EXPECT_EQ(channel, 10);
    Float32 volume = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(value("globalVolume")), kCFNumberFloat32Type, &volume);
    EXPECT_EQ(volume, 0.5f);
}

TEST_F(SavedState, RestoreBringsBackNamesChannelVolumeAndAnnouncesTheKitOnce)
{
    // There are 99 parameters per pad and one more, id 297. Ids 0, 99 and 198 select the pad's
    // instrument and get 0, 1 and 2; the others get a value of their own, such as 85.5 for id 85,
    // so a value restored to the wrong id is noticed.
    for (UInt32 id = 0; id < 298; ++id)
        SetParameter(id, id % 99 == 0 && id < 297 ? static_cast<float>(id / 99) : id + 0.5f);
    ASSERT_NOERR(Set(*instance, kProperty_KitName, String("Live").get()));
    ASSERT_NOERR(Set(*instance, kProperty_PartName, PV_PadNameProperty{2, String("Hat").get()}));
    ASSERT_NOERR(Set(*instance, kProperty_GlobalMIDIChannel, UInt32{3}));
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 0.75f));
    CFRef<CFMutableDictionaryRef> state = Saved();
    ASSERT_TRUE(state);

    // Overwrites the parameters, and below the names, channel and volume, so that what is read
    // later has to come from the restore.
    for (UInt32 id = 0; id < 298; ++id)
        SetParameter(id, 1.0f);
    ASSERT_NOERR(Set(*instance, kProperty_KitName, String("Other").get()));
    ASSERT_NOERR(Set(*instance, kProperty_PartName, PV_PadNameProperty{2, String("x").get()}));
    ASSERT_NOERR(Set(*instance, kProperty_GlobalMIDIChannel, UInt32{0}));
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 1.0f));

    // Both listeners start after the changes above, so they count only what the restore itself
    // announces.
    PropertyEvents events(instance->Unit(), {kProperty_KitLoaded});
    ParameterAnnouncements heard(instance->Unit());
    ASSERT_NOERR(instance->RestoreState(state.get()));
    EXPECT_EQ(events.Count(kProperty_KitLoaded), 1);
    EXPECT_EQ(heard.Total(), 0); // a current state is not repaired
    // The comparison is exact, so the values must pass through the state without being clamped or
    // rounded.
    for (UInt32 id = 0; id < 298; ++id)
        EXPECT_EQ(GetParameter(id), id % 99 == 0 && id < 297 ? static_cast<float>(id / 99) : id + 0.5f) << id;
    EXPECT_EQ(KitName(), "Live");
    EXPECT_EQ(PadName(2), "Hat");
    UInt32 channel = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalMIDIChannel, channel));
    EXPECT_EQ(channel, 3u);
    Float32 volume = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, volume));
    EXPECT_EQ(volume, 0.75f);
}

TEST_F(SavedState, OlderStatesRepairTheBassDrumFMAndTheWoodDrumQ)
{
    // The repair depends on the pad's instrument. Pad 2 carries the same two values at the same
    // offsets, 85 and 90, but is a hi-hat and must keep them.
    SetParameter(0, 0);     // pad 0 bass drum
    SetParameter(85, 0.9f); // its "BD:FM"
    SetParameter(99, 1);    // pad 1 wood drum
    SetParameter(189, 0.2f); // its "WD:Q"
    SetParameter(198, 2);   // pad 2 hi-hat
    SetParameter(198 + 85, 0.9f);
    SetParameter(198 + 90, 0.2f);
    CFRef<CFMutableDictionaryRef> state = Saved();
    ASSERT_TRUE(state);

    // The state was saved with the current version number, so 0.9 and 0.2 come back as they are.
    ASSERT_NOERR(instance->RestoreState(state.get()));
    EXPECT_EQ(GetParameter(85), 0.9f);
    EXPECT_EQ(GetParameter(189), 0.2f);

    // A state without a version number is treated like one numbered 109: both count as older than
    // 110 and are repaired.
    for (const bool withoutNumber : {true, false}) {
        if (withoutNumber)
            Remove(state.get(), "versionNumber");
        else
            SetNumber(state.get(), "versionNumber", 109);
        ParameterAnnouncements heard(instance->Unit());
        // The dictionary still holds 0.9 and 0.2, so the second pass has something to repair again
        // even though the first left 0 and 0.64 in the instrument.
        ASSERT_NOERR(instance->RestoreState(state.get()));
        EXPECT_EQ(GetParameter(85), 0.0f);
        EXPECT_EQ(GetParameter(189), 0.64f);
        EXPECT_EQ(GetParameter(198 + 85), 0.9f);
        EXPECT_EQ(GetParameter(198 + 90), 0.2f);
        EXPECT_EQ(heard.Count(85), 1);
        EXPECT_EQ(heard.Count(189), 1);
        // A repaired value is announced once, and the parameters restored without repair are not
        // announced at all.
        EXPECT_EQ(heard.Total(), 2);
    }
}

TEST_F(SavedState, MissingKeysGiveDefaultNamesAndKeepChannelAndVolume)
{
    ASSERT_NOERR(Set(*instance, kProperty_KitName, String("Live").get()));
    ASSERT_NOERR(Set(*instance, kProperty_PartName, PV_PadNameProperty{2, String("Hat").get()}));
    CFRef<CFMutableDictionaryRef> state = Saved();
    ASSERT_TRUE(state);
    Remove(state.get(), "kitName");
    Remove(state.get(), "Pad 3");
    Remove(state.get(), "globalVolume");
    SetNumber(state.get(), "globalMIDIChannel", 20); // not a channel: ignored
    // Volume and channel are changed after the save, so 0.3 and 4 can only mean that the current
    // values were kept. Missing names behave differently: they fall back to the defaults.
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 0.3f));
    ASSERT_NOERR(Set(*instance, kProperty_GlobalMIDIChannel, UInt32{4}));
    ASSERT_NOERR(instance->RestoreState(state.get()));
    EXPECT_EQ(KitName(), "<untitled>");
    EXPECT_EQ(PadName(2), "untitled");
    Float32 volume = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, volume));
    EXPECT_EQ(volume, 0.3f);
    UInt32 channel = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalMIDIChannel, channel));
    EXPECT_EQ(channel, 4u);
}

TEST_F(SavedState, KeyZonesFollowTheRestoredKeys)
{
    // Ids 1, 2 and 3 are pad 0's root key, lowest key and highest key. The fraction of the root is
    // dropped, not rounded: 40.9 acts as 40.
    SetParameter(1, 40.9f);
    SetParameter(2, 35);
    SetParameter(3, 45);
    CFRef<CFMutableDictionaryRef> state = Saved();
    ASSERT_NOERR(instance->RestoreState(state.get()));
    ASSERT_NOERR(Configure());
    // Both ends belong to the zone: 35 and 45 find pad 0, while 34 and 46 find no pad and give -1.
    for (int note = 30; note <= 50; ++note)
        EXPECT_EQ(object->KeyZones().PadForNote(0, note), note >= 35 && note <= 45 ? 0 : -1) << note;
    EXPECT_EQ(object->KeyZones().EffectiveRootKey(0), 40);
    NoteOn(0, 44, 100, 0);
    ASSERT_NOERR(RenderBlock(64));
    EXPECT_EQ(SoundingPitches(), std::vector<UInt32>{44});
}

TEST_F(SavedState, CorruptedStateChangesNothing)
{
    ASSERT_NOERR(Set(*instance, kProperty_KitName, String("Live").get()));
    SetParameter(8, 0.5f);
    CFRef<CFMutableDictionaryRef> state = Saved();
    ASSERT_TRUE(state);
    // Another component's state, and one whose parameter data is not data.
    CFRef<CFMutableDictionaryRef> foreign(CFDictionaryCreateMutableCopy(nullptr, 0, state.get()));
    // The two copies fail in different ways, one by its identity and one by the type of its
    // parameter data. Both still hold the kit name "Live" and 0.5 for parameter 8, so a partial
    // restore would show.
    SetNumber(foreign.get(), "subtype", 1234);
    CFRef<CFMutableDictionaryRef> broken(CFDictionaryCreateMutableCopy(nullptr, 0, state.get()));
    CFDictionarySetValue(broken.get(), String("data").get(), String("garbage").get());
    Remove(state.get(), "kitName");

    // The live values now differ from those in the states; the checks at the end expect exactly
    // these.
    ASSERT_NOERR(Set(*instance, kProperty_KitName, String("Current").get()));
    SetParameter(8, 0.25f);
    PropertyEvents events(instance->Unit(), {kProperty_KitLoaded});
    for (CFMutableDictionaryRef bad : {foreign.get(), broken.get()}) {
        SetNumber(bad, "versionNumber", 0); // would repair, were it read
        ParameterAnnouncements heard(instance->Unit());
        EXPECT_NE(instance->RestoreState(bad), noErr);
        EXPECT_EQ(heard.Total(), 0);
    }
    // Refused states must not announce a loaded kit either; the count covers both attempts.
    EXPECT_EQ(events.Count(kProperty_KitLoaded), 0);
    EXPECT_EQ(KitName(), "Current");
    EXPECT_EQ(GetParameter(8), 0.25f);
    // A string is a valid property list but not a dictionary, and is refused as well.
    CFRef<CFStringRef> notAState = String("state");
    EXPECT_NE(instance->RestoreState(notAState.get()), noErr);
}

// Names at the bound come back through a state, whose XML stays far inside the
// read limit; a state holding a longer name is refused before anything changes.
TEST_F(SavedState, NamesAtTheBoundRoundTripALongerOneIsRefused)
{
    const CFIndex bound = KitManager::kMaxNameLength;
    ASSERT_NOERR(Set(*instance, kProperty_KitName, String(LongName(bound)).get()));
    // Each pad gets a name of a different length, bound, bound - 1 and bound - 2, so exchanged
    // names would be noticed.
    for (SInt32 p = 0; p < 3; ++p)
        ASSERT_NOERR(Set(*instance, kProperty_PartName, PV_PadNameProperty{p, String(LongName(bound - p)).get()}));
    CFRef<CFMutableDictionaryRef> state = Saved();
    ASSERT_TRUE(state);
    // The state goes through real XML and back, as it would when stored in a file, instead of
    // being restored from the dictionary in memory. The limit tested is 1,048,576 bytes.
    CFRef<CFDataRef> xml(CFPropertyListCreateData(nullptr, state.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    ASSERT_TRUE(xml);
    EXPECT_LT(CFDataGetLength(xml.get()), 1 << 20);
    CFRef<CFPropertyListRef> readBack(CFPropertyListCreateWithData(nullptr, xml.get(), 0, nullptr, nullptr));
    ASSERT_TRUE(readBack);

    // A new instance does not know the names, so they can only come from the state that was read
    // back.
    Open();
    ASSERT_NOERR(instance->RestoreState(readBack.get()));
    EXPECT_EQ(KitName(), LongName(bound));
    for (SInt32 p = 0; p < 3; ++p)
        EXPECT_EQ(PadName(p), LongName(bound - p));

    ASSERT_NOERR(Set(*instance, kProperty_KitName, String("Current").get()));
    SetParameter(8, 0.25f);
    // One name at a time is a single character too long. In the "Pad 2" case the kit name in the
    // state is valid, yet "Current" must survive, so all names have to be checked before the first
    // one is applied.
    for (const char* key : {"kitName", "Pad 2"}) {
        CFRef<CFMutableDictionaryRef> tooLong(CFDictionaryCreateMutableCopy(nullptr, 0, state.get()));
        CFDictionarySetValue(tooLong.get(), String(key).get(), String(LongName(bound + 1)).get());
        ParameterAnnouncements heard(instance->Unit());
        EXPECT_EQ(instance->RestoreState(tooLong.get()), kAudioUnitErr_InvalidPropertyValue) << key;
        EXPECT_EQ(heard.Total(), 0) << key;
    }
    EXPECT_EQ(KitName(), "Current");
    EXPECT_EQ(PadName(1), LongName(bound - 1));
    // The parameters are covered by the same rule: a name that is refused also keeps the state's
    // parameter values out.
    EXPECT_EQ(GetParameter(8), 0.25f);
}

TEST_F(SavedState, RestoreWhileInitialisedReachesThePerPadObjectsAtTheNextRender)
{
    ASSERT_NOERR(Configure());
    ASSERT_NOERR(RenderBlock(64));
    SetParameter(68, 1234.0f); // "Filter Cutoff" of pad 0, stored without announcement
    CFRef<CFMutableDictionaryRef> state = Saved();
    // Moves the live value away from the saved one and renders, so the 1234 found at the end
    // cannot be left over from before the restore.
    SetParameter(68, 500.0f);
    ASSERT_NOERR(RenderBlock(64));
    ASSERT_NOERR(instance->RestoreState(state.get()));
    // The restore changes the stored parameters; the filter object is checked only after this
    // render, which carries the value over to it.
    ASSERT_NOERR(RenderBlock(64));
    EXPECT_EQ(object->PadFilter(0)->cutoff, 1234.0f);
}
