// Opens the instrument from its bundle in the build tree and initialises it for
// 32-bit non-interleaved output, as the instrument benchmarks use it.
#pragma once

#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/StreamFormat.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace instrument_bench {

struct OpenedInstrument {
    std::shared_ptr<Host::ComponentBundle> bundle;
    std::unique_ptr<Host::AudioUnitInstance> instance;
};

// Throws std::runtime_error when the bundle or the instrument will not open.
inline OpenedInstrument OpenInstrument(const AudioStreamBasicDescription& format, UInt32 maxFrames)
{
    OpenedInstrument opened;
    std::string error;
    opened.bundle = Host::ComponentBundle::Open(TK_INSTRUMENT_BUNDLE, &error);
    if (!opened.bundle)
        throw std::runtime_error(error);
    const ComponentDescription match{kAudioUnitType_MusicDevice, FourCC("tkvl"), FourCC("Pldv"), 0, 0};
    const Host::ComponentInfo* info = opened.bundle->Find(match);
    if (!info || Host::AudioUnitInstance::Open(opened.bundle, *info, &opened.instance) != noErr)
        throw std::runtime_error("cannot open the instrument");
    if (opened.instance->SetStreamFormat(format) != noErr || opened.instance->SetMaximumFramesPerSlice(maxFrames) != noErr ||
        opened.instance->Initialize() != noErr)
        throw std::runtime_error("cannot initialise the instrument");
    return opened;
}

} // namespace instrument_bench
