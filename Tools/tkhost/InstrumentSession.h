// An instance of the instrument opened from its bundle for one tkhost command.
#pragma once

#include "CommandLine.h"
#include "Failure.h"

#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tkhost {

// One parameter as the component describes it.
struct ParameterDescription {
    AudioUnitParameterID id = 0;
    std::string name; // the full name, "01:Filter Cutoff"
    AudioUnitParameterInfo info{};
    // The values the parameter means: the information's range, except for the
    // velocity curve, which the instrument keeps as the curve itself (-2 to 6) while
    // it tells hosts 0 to 1.
    float minValue = 0;
    float maxValue = 0;
};

class InstrumentSession {
public:
    static constexpr OSType kManufacturer = FourCC("Pldv");
    static constexpr AudioUnitParameterID kVelocityCurve = 297;
    static constexpr float kVelocityCurveMin = -2.0f;
    static constexpr float kVelocityCurveMax = 6.0f;

    // The bundle tkhost uses when none is given: Tarvokinelle.component in the
    // build tree that holds the tool.
    static std::string DefaultComponentPath();

    // Opens the bundle (the default one for an empty path) and an instance of its
    // music device. Throws Failure.
    explicit InstrumentSession(const std::string& componentPath);

    Host::AudioUnitInstance& Instance() { return *mInstance; }
    const std::string& BundlePath() const { return mBundlePath; }

    // Every parameter, in the component's order. Throws Failure.
    std::vector<ParameterDescription> Parameters() const;
    // One parameter. Throws Failure naming it when the component refuses.
    ParameterDescription Describe(AudioUnitParameterID id) const { return Describe(*mInstance, id); }
    static ParameterDescription Describe(const Host::AudioUnitInstance& instance, AudioUnitParameterID id);

    // Applies each value through the audio-unit parameter call, in order; a setting
    // by name takes the parameter of that full name. A value outside the
    // parameter's range is set as it is, with one warning naming the range. Throws
    // UsageError for a name no parameter has, Failure naming the setting the
    // component refused.
    void ApplySettings(const std::vector<ParameterSetting>& settings, std::ostream& warnings);

private:
    std::string mBundlePath;
    std::shared_ptr<Host::ComponentBundle> mBundle;
    std::unique_ptr<Host::AudioUnitInstance> mInstance;
};

} // namespace tkhost
