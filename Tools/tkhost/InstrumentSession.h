// An instance of the instrument opened from its bundle for one tkhost command.
#pragma once

#include "CommandLine.h"

#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tkhost {

// A failure of the component or the files: the message names what was asked and
// what went wrong. Exit status 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InstrumentSession {
public:
    static constexpr OSType kManufacturer = FourCC("Pldv");

    // The bundle tkhost uses when none is given: Tarvokinelle.component in the
    // build tree that holds the tool.
    static std::string DefaultComponentPath();

    // Opens the bundle (the default one for an empty path) and an instance of its
    // music device. Throws Failure.
    explicit InstrumentSession(const std::string& componentPath);

    Host::AudioUnitInstance& Instance() { return *mInstance; }
    const std::string& BundlePath() const { return mBundlePath; }

    // Applies each value through the audio-unit parameter call, in order. Throws
    // Failure naming the setting the component refused.
    void ApplySettings(const std::vector<ParameterSetting>& settings);

private:
    std::string mBundlePath;
    std::shared_ptr<Host::ComponentBundle> mBundle;
    std::unique_ptr<Host::AudioUnitInstance> mInstance;
};

} // namespace tkhost
