// The instrument with faults on request, for tkhost's end-to-end tests: with pad 0's
// "Tuning" at 11.5 the block that holds frame 22050 gets +inf at that frame, and at
// -11.5 the render of that block fails. Any other tuning renders as the instrument
// does. The bundle names the instrument's manufacturer, so tkhost opens it as its own.
#include "PercussionNotePool.h"
#include "Tarvokinelle.h"

#include <AUBase/AUComponentEntry.h>

#include <limits>

namespace {

constexpr AudioUnitParameterID kTuning = 4;
constexpr Float64 kFaultFrame = 22050;
constexpr AudioUnitParameterValue kInfiniteSample = 11.5f;
constexpr AudioUnitParameterValue kFailedRender = -11.5f;

class FaultySynth final : public Tarvokinelle {
public:
    explicit FaultySynth(ComponentInstance instance)
        : Tarvokinelle(instance, std::make_unique<PercussionNotePool>()) {}

    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                    UInt32 frames) override {
        const OSStatus status = Tarvokinelle::Render(flags, timeStamp, frames);
        const bool faultBlock = timeStamp.mSampleTime <= kFaultFrame &&
                                kFaultFrame < timeStamp.mSampleTime + frames;
        if (status != noErr || !faultBlock)
            return status;
        const AudioUnitParameterValue tuning = Globals()->GetParameter(kTuning);
        if (tuning == kFailedRender)
            return kAudioUnitErr_CannotDoInCurrentContext;
        if (tuning == kInfiniteSample) {
            AUOutputElement* output = GetOutput(0);
            const auto offset = static_cast<UInt32>(kFaultFrame - timeStamp.mSampleTime);
            const UInt32 stride = output->IsInterleaved() ? output->NumberChannels() : 1;
            output->GetChannelData(0)[offset * stride] = std::numeric_limits<Float32>::infinity();
        }
        return status;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) OSStatus
FaultySynthEntry(ComponentParameters* params, void* storage) {
    return AUComponentEntry<FaultySynth>(params, storage);
}
