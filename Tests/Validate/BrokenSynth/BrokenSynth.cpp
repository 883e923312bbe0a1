// A deliberately broken build of the instrument for the validation suite's own
// tests: it accepts three output channels, writes a whole maximum-length block
// into the host's buffers whatever frame count it is asked for, and puts a NaN at
// the end of every block that holds sound. tkhost validate must fail it, naming
// each fault.
#include "PercussionNotePool.h"
#include "Tarvokinelle.h"

#include <AUBase/AUComponentEntry.h>

#include <limits>

namespace {

class BrokenSynth final : public Tarvokinelle {
public:
    explicit BrokenSynth(ComponentInstance instance)
        : Tarvokinelle(instance, std::make_unique<PercussionNotePool>()) {}

    // Three channels "initialise" without allocating anything.
    OSStatus Initialize() override {
        mShortcut = GetOutput(0)->NumberChannels() == 3;
        if (mShortcut)
            return AUMonotimbralInstrumentBase::Initialize();
        return Tarvokinelle::Initialize();
    }

    void Cleanup() override {
        if (mShortcut)
            AUMonotimbralInstrumentBase::Cleanup();
        else
            Tarvokinelle::Cleanup();
        mShortcut = false;
    }

    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                    UInt32 frames) override {
        const OSStatus status = Tarvokinelle::Render(flags, timeStamp, frames);
        if (status != noErr || frames == 0)
            return status;
        AUOutputElement* output = GetOutput(0);
        Float32* samples = output->GetChannelData(0);
        const UInt32 count = frames * (output->IsInterleaved() ? output->NumberChannels() : 1);
        for (UInt32 i = 0; i < count; ++i)
            if (samples[i] != 0.0f) {
                samples[count - 1] = std::numeric_limits<Float32>::quiet_NaN();
                break;
            }
        return status;
    }

protected:
    OSStatus DispatchComponentCall(const ComponentParameters& params) override {
        const OSStatus status = Tarvokinelle::DispatchComponentCall(params);
        if (params.what != kAudioUnitRenderSelect || status != noErr)
            return status;
        // The fault: the block is copied out at the maximum length, past the frames asked for.
        const auto frames = ComponentParamTo<UInt32>(params.params[3]);
        auto* list = ComponentParamTo<AudioBufferList*>(params.params[4]);
        const UInt32 maxFrames = GetMaxFramesPerSlice();
        if (!list || frames >= maxFrames)
            return status;
        for (UInt32 b = 0; b < list->mNumberBuffers; ++b) {
            auto* data = static_cast<Float32*>(list->mBuffers[b].mData);
            const UInt32 channels = list->mBuffers[b].mNumberChannels;
            for (UInt32 i = frames * channels;
                 i < maxFrames * channels && i < (frames + 8) * channels; ++i)
                data[i] = 0.25f;
        }
        return status;
    }

private:
    bool mShortcut = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) OSStatus
BrokenSynthEntry(ComponentParameters* params, void* storage) {
    return AUComponentEntry<BrokenSynth>(params, storage);
}
