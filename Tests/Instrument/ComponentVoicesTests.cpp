// The instrument with its real voices, built directly (not through the bundle)
// so that the voices can be looked at.
#include "PercussionNotePool.h"

#include "InstrumentFixture.h"
#include "TarvokinelleProperties.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Hands the instrument a real note pool through its constructor. Pool may cast without a check
// because the voices are the pool made here.
class VoicedTarvokinelle : public Tarvokinelle {
public:
    explicit VoicedTarvokinelle(ComponentInstance instance) : Tarvokinelle(instance, std::make_unique<PercussionNotePool>())
    {
    }
    PercussionNotePool& Pool() { return static_cast<PercussionNotePool&>(Voices()); }
};

// The same dispatch the component uses, but for the subclass. The tests pass it to OpenWithEntry,
// so no bundle is loaded and the object behind the instance can be reached.
extern "C" OSStatus VoicedTarvokinelleEntry(ComponentParameters* params, void* storage)
{
    return AUComponentEntry<VoicedTarvokinelle>(params, storage);
}

} // namespace

TEST(ComponentVoices, EachVoiceBuildsItsModelInItsOwnArenaSlot)
{
    std::unique_ptr<Host::AudioUnitInstance> instance;
    const ComponentDescription description{kAudioUnitType_MusicDevice, FourCC("tkvl"), FourCC("Pldv"), 0, 0};
    ASSERT_NOERR(Host::AudioUnitInstance::OpenWithEntry(&VoicedTarvokinelleEntry, description, &instance));
    // The storage is an untyped pointer, so it is taken as ComponentBase first; dynamic_cast then
    // confirms that the entry above really made the subclass and gives null otherwise.
    auto* object = dynamic_cast<VoicedTarvokinelle*>(
        static_cast<ComponentBase*>(GetComponentInstanceStorage(instance->Unit())));
    ASSERT_NE(object, nullptr);
    // Sets parameters 7, 106 and 205, one for each pad. Eight notes on three pads give pads 0 and
    // 1 three notes and pad 2 two, so notes on one pad have to sound together for eight voices to
    // be busy.
    for (UInt32 pad = 0; pad < 3; ++pad)
        ASSERT_NOERR(instance->SetParameter(pad * 99 + 7, 1.0f)); // poly
    ASSERT_NOERR(instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100, 2, false)));
    ASSERT_NOERR(instance->SetMaximumFramesPerSlice(512));
    ASSERT_NOERR(instance->Initialize());

    Host::MidiScheduler scheduler;
    Host::OfflineRenderer renderer(*instance, scheduler, 512);
    ASSERT_NOERR(renderer.Prepare());
    renderer.SetRunsRunLoop(false);
    // The notes cycle through 36, 37 and 38 and fall on frame 0, so one block starts them
    // together.
    for (int i = 0; i < 8; ++i)
        scheduler.ScheduleNoteOn(0, 0, static_cast<UInt8>(36 + i % 3), 100);
    ASSERT_NOERR(renderer.RenderBlock(512));

    const VoiceRenderResources resources = object->GetVoiceRenderResources();
    int sounding = 0;
    for (UInt32 slot = 0; slot < 8; ++slot) {
        PercussionNote& voice = object->Pool().Voice(slot);
        EXPECT_EQ(voice.ArenaSlot(), slot);
        // A silent voice has no model to compare. The count after the loop makes sure that none of
        // the eight was skipped.
        if (!voice.IsSounding())
            continue;
        ++sounding;
        // Slots lie 8192 bytes apart in the arena: the model of slot 3 has to start at byte 24576.
        // Exact equality shows that a voice builds at the start of its own slot and not in a
        // neighbour's.
        EXPECT_EQ(reinterpret_cast<std::byte*>(voice.Model()), resources.modelArena + 8192 * slot) << slot;
        // The voice's pitch holds the pad above the lowest seven bits: a pitch from 128 to 255
        // belongs to pad 1.
        EXPECT_EQ(voice.PadIndex(), static_cast<int16_t>(voice.GetPitch()) / 128);
    }
    EXPECT_EQ(sounding, 8);
    for (UInt32 pad = 0; pad < 3; ++pad)
        EXPECT_TRUE(object->IsPadSounding(static_cast<int32_t>(pad)));

    // Cleanup kills and frees every voice; nothing points into the released arena.
    ASSERT_NOERR(instance->Uninitialize());
    for (UInt32 slot = 0; slot < 8; ++slot) {
        EXPECT_FALSE(object->Pool().Voice(slot).IsSounding());
        EXPECT_EQ(object->Pool().Voice(slot).Model(), nullptr);
    }
}

// A note sounding while a kit is loaded keeps its values until it ends; a note
// started afterwards plays the kit.
TEST(ComponentVoices, ANoteSoundingDuringAKitLoadKeepsItsValues)
{
    std::unique_ptr<Host::AudioUnitInstance> instance;
    const ComponentDescription description{kAudioUnitType_MusicDevice, FourCC("tkvl"), FourCC("Pldv"), 0, 0};
    ASSERT_NOERR(Host::AudioUnitInstance::OpenWithEntry(&VoicedTarvokinelleEntry, description, &instance));
    auto* object = dynamic_cast<VoicedTarvokinelle*>(
        static_cast<ComponentBase*>(GetComponentInstanceStorage(instance->Unit())));
    ASSERT_NE(object, nullptr);
    ASSERT_NOERR(instance->SetParameter(7, 1.0f)); // pad 0 poly
    ASSERT_NOERR(instance->SetParameter(8, 1.0f)); // its volume
    ASSERT_NOERR(instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100, 2, false)));
    ASSERT_NOERR(instance->SetMaximumFramesPerSlice(512));
    ASSERT_NOERR(instance->Initialize());
    Host::MidiScheduler scheduler;
    Host::OfflineRenderer renderer(*instance, scheduler, 512);
    ASSERT_NOERR(renderer.Prepare());
    renderer.SetRunsRunLoop(false);
    scheduler.ScheduleNoteOn(0, 0, 36, 100);
    ASSERT_NOERR(renderer.RenderBlock(512));
    // Just one note has been played, so the sounding voice is that note. The pointer is kept to
    // tell it from the note started after the load.
    PercussionNote* first = nullptr;
    for (UInt32 v = 0; v < 8; ++v)
        if (object->Pool().Voice(v).IsSounding())
            first = &object->Pool().Voice(v);
    ASSERT_NE(first, nullptr);
    // The old value has to differ from the kit's 0.25, or the later checks could not tell a kept
    // value from a loaded one.
    ASSERT_EQ(first->Parameters().at(8), 1.0f);

    const auto path = std::filesystem::temp_directory_path() / ("tkfreeze-" + std::to_string(getpid()) + ".tkpl");
    {
        // The scope closes the stream, which flushes the text to disk before the load reads it.
        std::ofstream kit(path);
        // The kit carries one parameter: the volume of part0, which arrives as parameter 8.
        kit << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>versionNumber</key><integer>110</integer>"
               "<key>part0:Volume</key><real>0.25</real></dict></plist>\n";
    }
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.c_str()), static_cast<CFIndex>(path.string().size()), false));
    PV_KitFileProperty request{};
    request.url = url.get();
    request.op = TarvokinelleProperty::kKitFileLoad;
    ASSERT_NOERR(instance->SetProperty(TarvokinelleProperty::kProperty_KitFile, kAudioUnitScope_Global, 0, &request,
                                       sizeof request));
    // The file can go at once: the load has finished when SetProperty returns, as the parameter
    // read below confirms.
    std::filesystem::remove(path);
    float volume = 0;
    ASSERT_NOERR(instance->GetParameter(8, &volume));
    ASSERT_EQ(volume, 0.25f);

    // The second note falls ten frames into the next block, after the load.
    scheduler.ScheduleNoteOn(renderer.SampleTime() + 10, 0, 36, 100);
    int heldBlocks = 0;
    for (int block = 0; block < 4; ++block) {
        ASSERT_NOERR(renderer.RenderBlock(512));
        // The first note may end within these four blocks, so its value is compared only while it
        // sounds. The count of held blocks keeps the test from passing without a single
        // comparison.
        if (first->IsSounding()) {
            EXPECT_EQ(first->Parameters().at(8), 1.0f) << block;
            ++heldBlocks;
        }
    }
    EXPECT_GT(heldBlocks, 0);
    int newer = 0;
    for (UInt32 v = 0; v < 8; ++v) {
        PercussionNote& voice = object->Pool().Voice(v);
        // Leaves out the held voice, so what remains is the note started after the load, and there
        // must be exactly one.
        if (&voice != first && voice.IsSounding()) {
            ++newer;
            EXPECT_EQ(voice.Parameters().at(8), 0.25f);
        }
    }
    EXPECT_EQ(newer, 1);

    // Without a load, a sounding note follows a plain parameter change.
    ASSERT_NOERR(instance->SetParameter(8, 0.5f));
    // A block is rendered between the change and the check so that the sounding voice can take the
    // new value up.
    ASSERT_NOERR(renderer.RenderBlock(512));
    for (UInt32 v = 0; v < 8; ++v) {
        PercussionNote& voice = object->Pool().Voice(v);
        if (&voice != first && voice.IsSounding()) {
            EXPECT_EQ(voice.Parameters().at(8), 0.5f);
        }
    }
}
