// What the instrument's fuzz programs share: the component linked in with its eight
// voices, opened once per process through its entry, and the checks' failure path.
#pragma once

#include "PercussionNotePool.h"
#include "Tarvokinelle.h"

#include <AUBase/AUComponentEntry.h>
#include <CoreFoundation/CFPlatform.h>
#include <Host/AudioUnitInstance.h>
#include <Host/StreamFormat.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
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

// Every parameter finite after what the input did.
inline void CheckFinite(const char* program, const std::vector<float>& values, const char* what) {
    for (UInt32 id = 0; id < kParameterCount; ++id)
        if (!std::isfinite(values[id]))
            Fail(program, what, id, values[id], 0);
}

// The same values after a round trip through what the instrument wrote itself.
inline void CheckUnchanged(const char* program, const std::vector<float>& before,
                           const std::vector<float>& after, const char* what) {
    for (UInt32 id = 0; id < kParameterCount; ++id)
        if (after[id] != before[id])
            Fail(program, what, id, before[id], after[id]);
}

// Plays the note and renders one stereo block, so the values reach the voices and the
// pads' objects: every sample must be finite.
inline void RenderNoteChecked(const char* program, Host::AudioUnitInstance& instance, UInt32 note) {
    constexpr UInt32 kFrames = 256;
    instance.MIDIEvent(0x90, note, 100, 0);
    std::vector<Float32> left(kFrames), right(kFrames);
    std::array<std::byte, sizeof(AudioBufferList) + sizeof(AudioBuffer)> storage{};
    auto* list = new (storage.data()) AudioBufferList{};
    list->mNumberBuffers = 2;
    list->mBuffers[0] = {1, kFrames * sizeof(Float32), left.data()};
    list->mBuffers[1] = {1, kFrames * sizeof(Float32), right.data()};
    AudioTimeStamp timeStamp{};
    AudioUnitRenderActionFlags flags = 0;
    if (AudioUnitRender(instance.Unit(), &flags, &timeStamp, 0, kFrames, list) == noErr)
        for (std::size_t i = 0; i < kFrames; ++i)
            if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                Fail(program, "the instrument renders a sample that is not finite", 0, left[i],
                     right[i]);
}

} // namespace FuzzInstrument
