// The instrument's own properties through the audio-unit property calls: sizes and
// writability, gets and sets, refusals, and the change announcements they cause.
#include "InstrumentFixture.h"
#include "PropertyTestSupport.h"

#include <cmath>
#include <limits>

using namespace PropertyTest;

namespace {

// Adds the repeated reads to the fixture. Both readers fill their buffer with values the
// instrument would not report, so an answer that was never written shows up as 9 or -1 instead of
// passing for silence.
class Properties : public InstrumentFixture {
protected:
    // A failed assertion returns from this helper only: the remaining blocks are skipped, but the
    // calling test runs on.
    void RenderBlocks(int count, UInt32 frames = 512)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_NOERR(RenderBlock(frames));
    }
    // Reading has a side effect: it clears the states, so a second call without a render between
    // them gives zeros.
    std::array<UInt8, 3> Triggers()
    {
        std::array<UInt8, 3> flags{9, 9, 9};
        EXPECT_NOERR(Get(*instance, kProperty_PadTriggerStates, flags));
        return flags;
    }
    // Reading also restarts the peak hold, so a test that needs the held peak must keep the
    // returned array.
    std::array<float, 8> Meters()
    {
        std::array<float, 8> meters{};
        meters.fill(-1.0f);
        EXPECT_NOERR(Get(*instance, kProperty_PeakMeters, meters));
        return meters;
    }
};

// One row of the table below: the property, the byte size its info call must give, and whether it
// is reported as writable.
struct InfoCase {
    AudioUnitPropertyID id;
    UInt32 size;
    bool writable;
};

} // namespace

TEST_F(Properties, InfoGivesTheRecordSizesAndWritability)
{
    const InfoCase cases[] = {
        {kProperty_KitName, sizeof(CFStringRef), true},
        {kProperty_PartName, sizeof(PV_PadNameProperty), true},
        {kProperty_PartNamesChanged, sizeof(UInt32), true},
        {kProperty_KitFile, sizeof(PV_KitFileProperty), true},
        {kProperty_PadFile, sizeof(PV_PadFileProperty), true},
        {kProperty_PadEditBuffer, sizeof(PV_PadEditProperty), true},
        {kProperty_PeakMeters, 8 * sizeof(Float32), true},
        {kProperty_PadTriggerStates, 3, true},
        {kProperty_PadViewModes, 3 * sizeof(UInt32), true},
        {kProperty_PadViewMode, sizeof(PV_PadViewModeProperty), true},
        {kProperty_GlobalMIDIChannel, 4, true},
        {kProperty_GlobalVolume, 4, true},
        {kProperty_NoteTrigger, 12, true},
        {kProperty_Panic, 4, true},
        {kProperty_Choke, sizeof(PV_PadSettingProperty), true},
        {kProperty_PadVelocity, sizeof(PV_PadSettingProperty), true},
        {kProperty_StoredShort, 2, true},
        {kAudioUnitProperty_CocoaUI, sizeof(AudioUnitCocoaViewInfo), false},
        {kAudioUnitProperty_ParameterStringFromValue, sizeof(AudioUnitParameterStringFromValue), true},
        {kAudioUnitProperty_ParameterClumpName, sizeof(AudioUnitParameterNameInfo), true},
    };
    for (const InfoCase& c : cases) {
        UInt32 size = 0;
        // Starting from the opposite of the expected answer means the check passes only if the
        // call wrote the flag.
        bool writable = !c.writable;
        ASSERT_NOERR(instance->GetPropertyInfo(c.id, kAudioUnitScope_Global, 0, &size, &writable));
        EXPECT_EQ(size, c.size) << std::hex << c.id;
        EXPECT_EQ(static_cast<bool>(writable), c.writable) << std::hex << c.id;
    }
    // Notification-only identifiers and the kit path have no size; other scopes
    // are not the instrument's.
    for (const AudioUnitPropertyID id : {kProperty_KitLoaded, kProperty_PadLoaded, kProperty_CurrentKitPath}) {
        UInt32 size = 0;
        bool writable = false;
        EXPECT_EQ(instance->GetPropertyInfo(id, kAudioUnitScope_Global, 0, &size, &writable),
                  kAudioUnitErr_InvalidProperty)
            << std::hex << id;
    }
    // The kit name is known in the global scope, as the table shows, so this refusal can only come
    // from the scope.
    UInt32 size = 0;
    bool writable = false;
    EXPECT_EQ(instance->GetPropertyInfo(kProperty_KitName, kAudioUnitScope_Output, 0, &size, &writable),
              kAudioUnitErr_InvalidProperty);
}

TEST_F(Properties, GetsAndSetsThatAreNotTheirsFailAsInvalidProperties)
{
    CFStringRef path = nullptr;
    EXPECT_EQ(Get(*instance, kProperty_CurrentKitPath, path), kAudioUnitErr_InvalidProperty);
    // The record is complete and names an existing pad, so neither its size nor its contents
    // explain the refusal. The info call gives these two properties a size and calls them
    // writable, yet both setting and getting are refused here.
    const PV_PadSettingProperty setting{0, 3};
    EXPECT_EQ(Set(*instance, kProperty_Choke, setting), kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(Set(*instance, kProperty_PadVelocity, setting), kAudioUnitErr_InvalidProperty);
    PV_PadSettingProperty read{};
    EXPECT_EQ(Get(*instance, kProperty_Choke, read), kAudioUnitErr_InvalidProperty);
    // Kit file requests go one way: a set carries out the operation, and there is nothing to read
    // back.
    PV_KitFileProperty kit{};
    EXPECT_EQ(Get(*instance, kProperty_KitFile, kit), kAudioUnitErr_InvalidProperty);
    // The meters are the reverse case, readable but not settable, although the info call reports
    // them as writable.
    std::array<float, 8> meters{};
    EXPECT_EQ(Set(*instance, kProperty_PeakMeters, meters), kAudioUnitErr_InvalidProperty);
    // This property only tells listeners that names have changed, so it carries no value in either
    // direction.
    UInt32 changed = 0;
    EXPECT_EQ(Get(*instance, kProperty_PartNamesChanged, changed), kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(Set(*instance, kProperty_PartNamesChanged, changed), kAudioUnitErr_InvalidProperty);
    // Gets of the instrument's properties in another scope are not answered.
    UInt32 channel = 0;
    EXPECT_EQ(Get(*instance, kProperty_GlobalMIDIChannel, channel, kAudioUnitScope_Output),
              kAudioUnitErr_InvalidProperty);
}

TEST_F(Properties, ShortDataIsRefusedWithoutBeingRead)
{
    // The listener is created before the first set, so that an announcement from any of the
    // refused calls would be counted.
    PropertyEvents events(instance->Unit(), {kProperty_GlobalVolume, kProperty_KitFile, kProperty_KitLoaded});
    const Float32 volume = 0.5f;
    // Two bytes are half a Float32. The read below finds the initial 1.0, so nothing was stored
    // from the partial value.
    EXPECT_EQ(instance->SetProperty(kProperty_GlobalVolume, kAudioUnitScope_Global, 0, &volume, 2),
              kAudioUnitErr_InvalidPropertyValue);
    Float32 now = 0;
    EXPECT_NOERR(Get(*instance, kProperty_GlobalVolume, now));
    EXPECT_EQ(now, 1.0f);
    const PV_KitFileProperty request{};
    // One byte short is already too short: the size has to cover the whole record before any field
    // of it is used.
    EXPECT_EQ(instance->SetProperty(kProperty_KitFile, kAudioUnitScope_Global, 0, &request, sizeof request - 1),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(events.Count(kProperty_GlobalVolume), 0);
    EXPECT_EQ(events.Count(kProperty_KitFile), 0);
    EXPECT_EQ(events.Count(kProperty_KitLoaded), 0);
    // A load that fails raises an alert, so an empty list shows that no load was even tried.
    EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(Properties, NamesAreSetAndHandedOutForTheCallerToCopy)
{
    PropertyEvents events(instance->Unit(), {kProperty_KitName, kProperty_PartName, kProperty_PartNamesChanged});
    // A mutable string is used so that it can be changed after the set. If the instrument had only
    // retained it, the read below would give "Dry Room 2".
    CFRef<CFMutableStringRef> kit(CFStringCreateMutable(nullptr, 0));
    CFStringAppendCString(kit.get(), "Dry Room", kCFStringEncodingUTF8);
    ASSERT_NOERR(Set(*instance, kProperty_KitName, static_cast<CFStringRef>(kit.get())));
    CFStringAppendCString(kit.get(), " 2", kCFStringEncodingUTF8); // a copy was kept
    // The string read here stays the instrument's: the test never releases it, unlike the clump
    // names and display strings, which the caller owns.
    CFStringRef read = nullptr;
    ASSERT_NOERR(Get(*instance, kProperty_KitName, read));
    EXPECT_EQ(Text(read), "Dry Room");
    EXPECT_EQ(events.Count(kProperty_KitName), 1);

    CFRef<CFStringRef> snare = String("Snare");
    ASSERT_NOERR(Set(*instance, kProperty_PartName, PV_PadNameProperty{2, snare.get()}));
    PV_PadNameProperty pad{2, nullptr};
    ASSERT_NOERR(Get(*instance, kProperty_PartName, pad));
    EXPECT_EQ(Text(pad.mNameString), "Snare");
    // A pad that was never named answers "untitled", not null.
    pad = {0, nullptr};
    ASSERT_NOERR(Get(*instance, kProperty_PartName, pad));
    EXPECT_EQ(Text(pad.mNameString), "untitled");
    // Pad index 5 does not exist. The call still succeeds and the null name is the only sign, so
    // callers have to check the pointer as well as the status.
    pad = {5, nullptr};
    ASSERT_NOERR(Get(*instance, kProperty_PartName, pad));
    EXPECT_EQ(pad.mNameString, nullptr);
    // Three pad names were read and one was set, so a count of 1 shows that reading announces
    // nothing.
    EXPECT_EQ(events.Count(kProperty_PartName), 1);
    EXPECT_EQ(events.Count(kProperty_PartNamesChanged), 0);

    // A name handed out stays readable while the name changes a few times.
    ASSERT_NOERR(Get(*instance, kProperty_KitName, read));
    // Each temporary string is released when its statement ends, so both the new names and the one
    // handed out earlier depend on what the instrument keeps.
    for (int i = 0; i < 4; ++i)
        ASSERT_NOERR(Set(*instance, kProperty_KitName, String("Kit " + std::to_string(i)).get()));
    EXPECT_EQ(Text(read), "Dry Room");

    // Something that is not a string is no name.
    EXPECT_EQ(Set(*instance, kProperty_KitName, CFStringRef{nullptr}), kAudioUnitErr_InvalidPropertyValue);
    // A URL is a valid Core Foundation object, so only a check of its type can tell that it is not
    // a name. Pad index 1 exists, which leaves the name as the reason for the refusal.
    CFRef<CFURLRef> url = FileURL("/tmp/x");
    EXPECT_EQ(Set(*instance, kProperty_PartName, PV_PadNameProperty{1, reinterpret_cast<CFStringRef>(url.get())}),
              kAudioUnitErr_InvalidPropertyValue);
}

TEST_F(Properties, TriggerStatesAreReadAndCleared)
{
    ASSERT_NOERR(Configure());
    // Nothing has been played yet, so this read also sets the starting point for the next one.
    EXPECT_EQ(Triggers(), (std::array<UInt8, 3>{0, 0, 0}));
    NoteOn(0, 37, 100, 0); // pad index 1's key
    ASSERT_NOERR(RenderBlock(512));
    // The first read reports the hit and clears it. No block is rendered before the second read,
    // so its zeros come from the first read and not from the passing of time.
    EXPECT_EQ(Triggers(), (std::array<UInt8, 3>{0, 1, 0}));
    EXPECT_EQ(Triggers(), (std::array<UInt8, 3>{0, 0, 0}));
}

TEST_F(Properties, MeterReadRestartsThePeakHold)
{
    ASSERT_NOERR(Configure());
    NoteOn(0, 36, 127, 0);
    // Twenty blocks are 10,240 frames, well past the end of the note, so whatever the meters still
    // show is held and not current.
    RenderBlocks(20); // the note (4,410 frames) has ended
    // Without a read the peak is held.
    RenderBlocks(20);
    // This read returns the held peak and only then lets it go. The array is kept because a second
    // read could not be relied on to give the same values.
    const auto held = Meters();
    EXPECT_GT(held[2], 0.1f);
    EXPECT_GT(held[0], 0.1f);
    // The read set the flag: the next complete window writes the current level.
    RenderBlocks(5);
    // Five blocks are 2,560 frames, enough for a complete metering window that holds nothing but
    // silence.
    const auto after = Meters();
    EXPECT_LT(after[2], 1e-3f);
    EXPECT_LT(after[0], 1e-3f);
}

TEST_F(Properties, MetersAndTriggersAnswerSilenceWhileNotInitialised)
{
    // Configure is not called in this test. The reads still succeed, and since the buffers started
    // at -1 and 9, these zeros were written by the instrument.
    EXPECT_EQ(Meters(), (std::array<float, 8>{}));
    EXPECT_EQ(Triggers(), (std::array<UInt8, 3>{0, 0, 0}));
}

TEST_F(Properties, ViewModesKeepOneWordPerPad)
{
    // The record is pad index and then mode, so this stores mode 2 for pad index 1. The next set
    // names pad index 5, which does not exist: it is accepted, but none of the three words
    // changes.
    ASSERT_NOERR(Set(*instance, kProperty_PadViewMode, PV_PadViewModeProperty{1, 2}));
    ASSERT_NOERR(Set(*instance, kProperty_PadViewMode, PV_PadViewModeProperty{5, 7}));
    std::array<UInt32, 3> modes{9, 9, 9};
    ASSERT_NOERR(Get(*instance, kProperty_PadViewModes, modes));
    EXPECT_EQ(modes, (std::array<UInt32, 3>{0, 2, 0}));
}

TEST_F(Properties, GlobalMIDIChannelRefusesChannelsPastSixteen)
{
    ASSERT_NOERR(Set(*instance, kProperty_GlobalMIDIChannel, UInt32{10}));
    // The refused 17 must leave the earlier 10 in place, which the read below checks.
    EXPECT_EQ(Set(*instance, kProperty_GlobalMIDIChannel, UInt32{17}), kAudioUnitErr_InvalidPropertyValue);
    UInt32 channel = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalMIDIChannel, channel));
    EXPECT_EQ(channel, 10u);
    // 16 and 0 are the two ends of the accepted range.
    ASSERT_NOERR(Set(*instance, kProperty_GlobalMIDIChannel, UInt32{16}));
    ASSERT_NOERR(Set(*instance, kProperty_GlobalMIDIChannel, UInt32{0}));
}

TEST_F(Properties, NoteTriggerPlaysTheEffectiveRootKeyOnTheGlobalChannel)
{
    ASSERT_NOERR(Configure());
    // Pad index 1's zone 30 to 50 with root 60 plays its high key, 50.
    object->KeyZones().SetZone(1, 30, 50, 60);
    // The property counts channels from 1 and the group elements count from 0, so channel 10 plays
    // in group 9.
    ASSERT_NOERR(Set(*instance, kProperty_GlobalMIDIChannel, UInt32{10}));
    ASSERT_NOERR(Set(*instance, kProperty_NoteTrigger, PV_NoteTriggerProperty{1, 1, 100}));
    // The set only asks for the note. It takes a render before a voice can be found sounding.
    ASSERT_NOERR(RenderBlock(64));
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{50 + 128}));
    for (UInt32 v = 0; v < 8; ++v) {
        if (object->Pool().Voice(v).IsSounding()) {
            EXPECT_EQ(object->Pool().Voice(v).GetVelocity(), 100.0f);
            // Channel 9's group: a note-off there stops it.
            EXPECT_EQ(object->Pool().Voice(v).GetGroup(), object->GetGroupElement(9));
        }
    }
    // A pad that does not exist plays nothing.
    ASSERT_NOERR(Set(*instance, kProperty_NoteTrigger, PV_NoteTriggerProperty{5, 1, 100}));
    ASSERT_NOERR(RenderBlock(64));
    EXPECT_EQ(SoundingPitches(), (std::vector<UInt32>{50 + 128}));
}

TEST_F(Properties, NoteTriggerVelocityIsHeldToOneTo127)
{
    ASSERT_NOERR(Configure());
    // In poly mode the earlier notes go on sounding, so each round has to pick out the voice it
    // started.
    SetParameter(7, 1); // pad 0 poly
    // 256 is the telling case: cut to a byte first, it would become 0 and play at 1. Playing at
    // 127 shows that the value is limited while it is still wide.
    for (const auto& [asked, played] : {std::pair<UInt32, float>{0, 1}, {1000, 127}, {256, 127}, {64, 64}}) {
        ASSERT_NOERR(Set(*instance, kProperty_NoteTrigger, PV_NoteTriggerProperty{0, 1, asked}));
        ASSERT_NOERR(RenderBlock(64));
        // If no voice sounds, -1 stays and matches none of the expected velocities.
        float newest = -1;
        UInt64 newestStart = 0;
        for (UInt32 v = 0; v < 8; ++v) {
            const TestDrumVoice& voice = object->Pool().Voice(v);
            // The latest start frame marks the newest voice. Each round renders 64 frames, so the
            // starts differ, and the equal sign lets a note that starts at frame 0 count.
            if (voice.IsSounding() && voice.GetAbsoluteStartFrame() >= newestStart) {
                newestStart = voice.GetAbsoluteStartFrame();
                newest = voice.GetVelocity();
            }
        }
        EXPECT_EQ(newest, played) << asked;
    }
}

TEST_F(Properties, PanicStopsEveryChannel)
{
    ASSERT_NOERR(Configure());
    // The two notes are on different channels, so a panic that reached only one of them would
    // leave a voice sounding.
    NoteOn(0, 36, 100, 0);
    NoteOn(9, 37, 100, 0);
    ASSERT_NOERR(RenderBlock(64));
    ASSERT_EQ(SoundingPitches().size(), 2u);
    // An unknown code does nothing.
    ASSERT_NOERR(Set(*instance, kProperty_Panic, UInt32{7}));
    ASSERT_NOERR(RenderBlock(64));
    ASSERT_EQ(SoundingPitches().size(), 2u);
    ASSERT_NOERR(Set(*instance, kProperty_Panic, UInt32{kPanicBoth}));
    // The stop is carried out in render, and the voices have to be gone within these 128 frames.
    ASSERT_NOERR(RenderBlock(128));
    EXPECT_TRUE(SoundingPitches().empty());

    // The marker value shows whether the get writes to the caller's buffer.
    UInt32 value = 0xABCD;
    EXPECT_NOERR(Get(*instance, kProperty_Panic, value));
    EXPECT_EQ(value, 0xABCDu); // nothing written
}

TEST_F(Properties, GlobalVolumeAndStoredShort)
{
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 0.25f));
    Float32 volume = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, volume));
    EXPECT_EQ(volume, 0.25f);
    // The set writes straight to the kit manager's atomic volume, with no render needed in
    // between.
    EXPECT_EQ(object->GetKitManager().mGlobalVolume.load(), 0.25f);
    // The output is multiplied by it: a value that is not finite is refused.
    EXPECT_EQ(Set(*instance, kProperty_GlobalVolume, std::numeric_limits<float>::quiet_NaN()),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(Set(*instance, kProperty_GlobalVolume, std::numeric_limits<float>::infinity()),
              kAudioUnitErr_InvalidPropertyValue);

    // The top bit of this value is set, so a trip through a signed type that widened it would show
    // in the comparison.
    ASSERT_NOERR(Set(*instance, kProperty_StoredShort, UInt16{0xBEEF}));
    UInt16 stored = 0;
    ASSERT_NOERR(Get(*instance, kProperty_StoredShort, stored));
    EXPECT_EQ(stored, 0xBEEF);
}

TEST_F(Properties, KitRequestsAnnounceTheLoadedKitEvenWhenTheFileIsUnreadable)
{
    PropertyEvents events(instance->Unit(), {kProperty_KitFile, kProperty_KitLoaded, kProperty_PadLoaded});
    // The request holds a bare pointer to the URL, so the reference has to live until the set has
    // returned.
    CFRef<CFURLRef> missing = FileURL("/nonexistent/kit.tkpl");
    PV_KitFileProperty request{};
    request.url = missing.get();
    request.op = kKitFileLoad;
    // The error goes back to the caller, yet the kit is still announced as loaded. Listeners
    // therefore cannot take the announcement as a sign that the file was read.
    EXPECT_EQ(Set(*instance, kProperty_KitFile, request), kAudioUnitErr_InvalidFile);
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"There was a problem loading the specified kit."});
    EXPECT_EQ(events.Count(kProperty_KitLoaded), 1);
    EXPECT_EQ(events.Count(kProperty_KitFile), 0); // failed sets are not announced by the base

    // A save fires nothing of the instrument's own; the base announces the set.
    TemporaryFolder folder;
    CFRef<CFURLRef> target = FileURL(folder / "kit.tkpl");
    request.url = target.get();
    request.op = kKitFileSave;
    CFRef<CFStringRef> name = String("Saved");
    request.name = name.get();
    // The failed load has already been counted, so the counts start again before each group of
    // requests.
    events.Clear();
    ASSERT_NOERR(Set(*instance, kProperty_KitFile, request));
    EXPECT_EQ(events.Count(kProperty_KitLoaded), 0);
    EXPECT_EQ(events.Count(kProperty_KitFile), 1);

    // Backup fires nothing; restore announces a loaded kit; another code does nothing.
    events.Clear();
    request.op = kKitFileBackup;
    ASSERT_NOERR(Set(*instance, kProperty_KitFile, request));
    EXPECT_EQ(events.Count(kProperty_KitLoaded), 0);
    request.op = kKitFileRestore;
    ASSERT_NOERR(Set(*instance, kProperty_KitFile, request));
    EXPECT_EQ(events.Count(kProperty_KitLoaded), 1);
    // The counts are not cleared after the restore, so a total that stays at 1 shows that the
    // unknown code added nothing.
    request.op = 9;
    ASSERT_NOERR(Set(*instance, kProperty_KitFile, request));
    EXPECT_EQ(events.Count(kProperty_KitLoaded), 1);
    EXPECT_EQ(events.Count(kProperty_PadLoaded), 0);
}

TEST_F(Properties, PadEditsAnnounceThePadLoadedSaveForCopiesAndUnknownCodes)
{
    PropertyEvents events(instance->Unit(), {kProperty_PadLoaded, kProperty_KitLoaded});
    struct Case {
        SInt8 op;
        int announced;
    };
    // Copying out to the clipboard or the edit buffer leaves the pads as they were and announces
    // nothing. A swap changes two pads but is announced once. Each copy comes before the step that
    // reads it back, so the paste and the restore have something to use.
    for (const Case c : {Case{kCopyToClipboard, 0}, Case{kPasteFromClipboard, 1}, Case{kCopyToEditBuffer, 0},
                         Case{kRestoreFromEditBuffer, 1}, Case{kSwapPads, 1}, Case{kCopyPad, 1}, Case{6, 0},
                         Case{-1, 0}}) {
        events.Clear();
        PV_PadEditProperty request{};
        request.op = c.op;
        request.source = 0;
        request.destination = 1;
        // Codes 6 and -1 succeed as well; only the missing announcement sets them apart.
        EXPECT_NOERR(Set(*instance, kProperty_PadEditBuffer, request));
        EXPECT_EQ(events.Count(kProperty_PadLoaded), c.announced) << int(c.op);
        EXPECT_EQ(events.Count(kProperty_KitLoaded), 0);
    }
}

TEST_F(Properties, LoadsAndRestoresFreezeTheSoundingVoicesOfTheirPads)
{
    ASSERT_NOERR(Configure());
    // Keys 36 and 38 put one voice on pad 0 and one on pad 2. Pad 1 stays silent, so it cannot
    // appear in the lists below.
    NoteOn(0, 36, 100, 0);
    NoteOn(0, 38, 100, 0);
    ASSERT_NOERR(RenderBlock(64));
    // Voices are visited in pool order, which need not be pad order, so the result is sorted
    // before it is compared.
    auto frozenPads = [&] {
        std::vector<int32_t> pads;
        for (UInt32 v = 0; v < 8; ++v) {
            const TestDrumVoice& voice = object->Pool().Voice(v);
            if (voice.IsSounding() && voice.frozen)
                pads.push_back(voice.Pad());
        }
        std::sort(pads.begin(), pads.end());
        return pads;
    };
    // Pad edits freeze nothing.
    PV_PadEditProperty edit{};
    // The copy overwrites pad 2 while its voice is sounding, so there was a voice that could have
    // been frozen.
    edit.op = kCopyPad;
    edit.source = 1;
    edit.destination = 2;
    ASSERT_NOERR(Set(*instance, kProperty_PadEditBuffer, edit));
    EXPECT_TRUE(frozenPads().empty());
    // A pad restore freezes that pad's voices only.
    PV_PadFileProperty pad{};
    pad.op = kPadFileRestore;
    pad.part = 2;
    ASSERT_NOERR(Set(*instance, kProperty_PadFile, pad));
    EXPECT_EQ(frozenPads(), (std::vector<int32_t>{2}));
    // A kit load, even of a file that cannot be read, freezes them all.
    CFRef<CFURLRef> missing = FileURL("/nonexistent.tkpl");
    PV_KitFileProperty kit{};
    kit.url = missing.get();
    kit.op = kKitFileLoad;
    EXPECT_EQ(Set(*instance, kProperty_KitFile, kit), kAudioUnitErr_InvalidFile);
    TakeAlerts();
    // Pad 2 was frozen by the restore and stays so; the kit load adds pad 0.
    EXPECT_EQ(frozenPads(), (std::vector<int32_t>{0, 2}));
    // New voices are not frozen.
    NoteOn(0, 37, 100, 0);
    ASSERT_NOERR(RenderBlock(64));
    EXPECT_EQ(frozenPads(), (std::vector<int32_t>{0, 2}));
}

TEST_F(Properties, CocoaViewIsMissingOutsideTheBundle)
{
    AudioUnitCocoaViewInfo info{};
    // The error comes with a null bundle location, so there is nothing for the caller to release.
    EXPECT_EQ(Get(*instance, kAudioUnitProperty_CocoaUI, info), fnfErr);
    EXPECT_EQ(info.mCocoaAUViewBundleLocation, nullptr);
}

TEST_F(Properties, GainsOutsideTheirRangesAreHeldInRender)
{
    ASSERT_NOERR(Configure());
    // The global volume is stored as given; render holds it to the volume law's top.
    ASSERT_NOERR(Set(*instance, kProperty_GlobalVolume, 1e30f));
    Float32 stored = 0;
    ASSERT_NOERR(Get(*instance, kProperty_GlobalVolume, stored));
    EXPECT_EQ(stored, 1e30f);
    // The limit is read from the parameter's own range, so the test follows the range if it
    // changes.
    const float top = object->StandardParameterRange(8).max;
    for (const float volume : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), 1e30f, -1e30f}) {
        SetParameter(8, volume);
        SetParameter(5, volume); // "Pan"
        NoteOn(0, 36, 127, 0);
        float peak = 0.0f;
        bool finite = true;
        // Twelve blocks are 6,144 frames, longer than the 4,410-frame note. Each value is
        // therefore tried with one voice, which the peak limit below relies on.
        for (int block = 0; block < 12; ++block) {
            ASSERT_NOERR(RenderBlock(512));
            for (UInt32 c = 0; c < 2; ++c) {
                for (const float sample : OutputChannel(c, 512)) {
                    // The flag is needed beside the peak: std::max keeps its first argument when
                    // the second is NaN, so a NaN sample would leave the peak unchanged.
                    finite = finite && std::isfinite(sample);
                    peak = std::max(peak, std::fabs(sample));
                }
            }
        }
        EXPECT_TRUE(finite) << volume;
        // One stand-in voice peaks at 1; the pad and the global gain at the law's top.
        EXPECT_LE(peak, top * top * 1.001f) << volume;
        // The meters are checked separately because they are computed values of their own, which
        // finite output samples do not vouch for.
        std::array<float, 8> meters = Meters();
        for (const float meter : meters)
            EXPECT_TRUE(std::isfinite(meter)) << volume;
    }
}
