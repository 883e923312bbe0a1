// The instrument with its real voices, built directly (not through the bundle)
// so that the voices can be looked at.
#include "PercussionNotePool.h"

#include "InstrumentFixture.h"

namespace {

class VoicedTarvokinelle : public Tarvokinelle {
public:
    explicit VoicedTarvokinelle(ComponentInstance instance) : Tarvokinelle(instance, std::make_unique<PercussionNotePool>())
    {
    }
    PercussionNotePool& Pool() { return static_cast<PercussionNotePool&>(Voices()); }
};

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
    auto* object = dynamic_cast<VoicedTarvokinelle*>(
        static_cast<ComponentBase*>(GetComponentInstanceStorage(instance->Unit())));
    ASSERT_NE(object, nullptr);
    for (UInt32 pad = 0; pad < 3; ++pad)
        ASSERT_NOERR(instance->SetParameter(pad * 99 + 7, 1.0f)); // poly
    ASSERT_NOERR(instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100, 2, false)));
    ASSERT_NOERR(instance->SetMaximumFramesPerSlice(512));
    ASSERT_NOERR(instance->Initialize());

    Host::MidiScheduler scheduler;
    Host::OfflineRenderer renderer(*instance, scheduler, 512);
    ASSERT_NOERR(renderer.Prepare());
    renderer.SetRunsRunLoop(false);
    for (int i = 0; i < 8; ++i)
        scheduler.ScheduleNoteOn(0, 0, static_cast<UInt8>(36 + i % 3), 100);
    ASSERT_NOERR(renderer.RenderBlock(512));

    const VoiceRenderResources resources = object->GetVoiceRenderResources();
    int sounding = 0;
    for (UInt32 slot = 0; slot < 8; ++slot) {
        PercussionNote& voice = object->Pool().Voice(slot);
        EXPECT_EQ(voice.ArenaSlot(), slot);
        if (!voice.IsSounding())
            continue;
        ++sounding;
        EXPECT_EQ(reinterpret_cast<std::byte*>(voice.Model()), resources.modelArena + 8192 * slot) << slot;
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
