// What the instrument's fuzz programs share: the component linked in with its eight
// voices, opened once per process through its entry, and the checks' failure path.
#pragma once

#include "PercussionNotePool.h"
#include "Tarvokinelle.h"

#include <AUBase/AUComponentEntry.h>
#include <CoreFoundation/CFPlatform.h>
#include <Host/AudioUnitInstance.h>
#include <Host/StreamFormat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace FuzzInstrument {

constexpr UInt32 kParameterCount = 298;

class Component final : public Tarvokinelle {
public:
    explicit Component(ComponentInstance instance)
        : Tarvokinelle(instance, std::make_unique<PercussionNotePool>()) {}
};

inline OSStatus Entry(ComponentParameters* params, void* storage) {
    return AUComponentEntry<Component>(params, storage);
}

// Reports a broken promise and stops the fuzzer, which keeps the input.
[[noreturn]] inline void Fail(const char* program, const char* what, UInt32 id = 0, float a = 0,
                              float b = 0) {
    std::fprintf(stderr, "%s: %s (parameter %u: %g, %g)\n", program, what, id,
                 static_cast<double>(a), static_cast<double>(b));
    std::abort();
}

// A stereo 44.1 kHz instance, initialised; alerts are kept off standard error.
inline std::unique_ptr<Host::AudioUnitInstance> Open(const char* program) {
    CFPlatform::SetNoticesEchoToStandardError(false);
    std::unique_ptr<Host::AudioUnitInstance> opened;
    const ComponentDescription description{kAudioUnitType_MusicDevice, FourCC("tkvl"),
                                           FourCC("Pldv"), 0, 0};
    if (Host::AudioUnitInstance::OpenWithEntry(Entry, description, &opened) != noErr ||
        opened->SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, 2)) != noErr ||
        opened->SetMaximumFramesPerSlice(256) != noErr || opened->Initialize() != noErr)
        Fail(program, "the instrument does not open");
    return opened;
}

inline std::vector<float> Values(Host::AudioUnitInstance& instance) {
    std::vector<float> values(kParameterCount);
    for (UInt32 id = 0; id < kParameterCount; ++id)
        instance.GetParameter(id, &values[id]);
    return values;
}

} // namespace FuzzInstrument
