/*
 * Opens one instance of the instrument and turns a command's settings into parameter calls. The
 * constructor goes from path to bundle to music device to instance and throws at the first step
 * that fails, so a finished session has an open instance. Describe works out a parameter's name
 * and the range its values mean; Parameters calls it along the component's list, and ApplySettings
 * uses both to find a parameter and check a value before setting it.
 */
#include "InstrumentSession.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>
#include <Host/StatusName.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>

namespace tkhost {

std::string InstrumentSession::DefaultComponentPath()
{
    std::error_code error;
    // Read with an error code rather than an exception, so a link that cannot be read leads to the
    // compiled-in path at the end.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // <build>/Tools/tkhost/tkhost -> <build>/Tarvokinelle.component
        const auto candidate = executable.parent_path().parent_path().parent_path() / "Tarvokinelle.component";
        // A tool run from outside its build tree finds no such directory here and falls back in
        // the same way.
        if (std::filesystem::is_directory(candidate, error))
            return candidate.string();
    }
    return TK_DEFAULT_COMPONENT;
}

InstrumentSession::InstrumentSession(const std::string& componentPath)
    : mBundlePath(componentPath.empty() ? DefaultComponentPath() : Host::ComponentBundle::Locate(componentPath))
{
    if (mBundlePath.empty())
        throw Failure("component '" + componentPath + "' not found");
    std::string error;
    mBundle = Host::ComponentBundle::Open(mBundlePath, &error);
    if (!mBundle)
        throw Failure(error.empty() ? mBundlePath + ": cannot be opened" : error);
    const ComponentDescription match{kAudioUnitType_MusicDevice, 0, kManufacturer, 0, 0};
    const Host::ComponentInfo* info = mBundle->Find(match);
    if (!info)
        throw Failure(mBundlePath + ": holds no music device of manufacturer 'Pldv'");
    const OSStatus status = Host::AudioUnitInstance::Open(mBundle, *info, &mInstance);
    if (status != noErr)
        throw Failure(mBundlePath + ": opening '" + info->name + "' failed: " + Host::DescribeStatus(status));
}

ParameterDescription InstrumentSession::Describe(const Host::AudioUnitInstance& instance, AudioUnitParameterID id)
{
    ParameterDescription description;
    description.id = id;
    if (const OSStatus status = instance.GetParameterInfo(id, &description.info); status != noErr)
        throw Failure("parameter " + std::to_string(id) + ": " + Host::DescribeStatus(status));
    CFRef<CFStringRef> nameString;
    // A string with the CFNameRelease flag is the caller's to release, so nameString takes it over
    // and frees it on return. Without that flag the name comes from the fixed character array.
    if (description.info.cfNameString && (description.info.flags & kAudioUnitParameterFlag_CFNameRelease))
        nameString.Reset(description.info.cfNameString);
    description.info.cfNameString = nullptr; // released with nameString
    description.name = nameString ? CFPlatform::ToStdString(nameString.get()) : std::string(description.info.name);
    // The velocity curve is checked against the values it is set with, not the reported 0 to 1: a
    // setting of 4 is in range, though the component reports 1 as the maximum.
    description.minValue = id == kVelocityCurve ? kVelocityCurveMin : description.info.minValue;
    description.maxValue = id == kVelocityCurve ? kVelocityCurveMax : description.info.maxValue;
    return description;
}

std::vector<ParameterDescription> InstrumentSession::Parameters() const
{
    std::vector<AudioUnitParameterID> ids;
    if (const OSStatus status = mInstance->GetParameterList(&ids); status != noErr)
        throw Failure("parameter list: " + Host::DescribeStatus(status));
    std::vector<ParameterDescription> parameters;
    parameters.reserve(ids.size());
    for (const AudioUnitParameterID id : ids)
        parameters.push_back(Describe(id));
    return parameters;
}

void InstrumentSession::ApplySettings(const std::vector<ParameterSetting>& settings, std::ostream& warnings)
{
    // Filled at the first setting given by name and kept for the rest, so the component is asked
    // for its list once at most.
    std::vector<ParameterDescription> parameters;
    for (const ParameterSetting& setting : settings) {
        ParameterDescription parameter;
        if (setting.name.empty()) {
            // An identifier the component does not have is its to refuse, below.
            try {
                parameter = Describe(setting.id);
            } catch (const Failure&) {
                parameter.id = setting.id;
                // With no bounds the value passes the range check without a warning, and
                // SetParameter gives the verdict on the identifier.
                parameter.minValue = -INFINITY;
                parameter.maxValue = INFINITY;
            }
        } else {
            if (parameters.empty())
                parameters = Parameters();
            // The whole name has to match, number included: "01:Filter Cutoff" finds that
            // parameter, "Filter Cutoff" does not.
            const auto named = std::find_if(parameters.begin(), parameters.end(),
                                            [&](const ParameterDescription& p) { return p.name == setting.name; });
            if (named == parameters.end())
                throw UsageError("--set " + setting.text + ": no parameter is named \"" + setting.name +
                                 "\" (tkhost params lists their names)");
            parameter = *named;
        }
        // Both limits belong to the range, and the check only warns: for the velocity curve 6
        // passes silently, while 7 is reported and still sent as 7.
        if (setting.value < parameter.minValue || setting.value > parameter.maxValue) {
            char line[400];
            std::snprintf(line, sizeof line,
                          "tkhost: warning: --set %s: %g lies outside the range of %s, %g to %g\n",
                          setting.text.c_str(), static_cast<double>(setting.value), parameter.name.c_str(),
                          static_cast<double>(parameter.minValue), static_cast<double>(parameter.maxValue));
            warnings << line;
        }
        const OSStatus status = mInstance->SetParameter(parameter.id, setting.value);
        // Settings before the refused one have been applied by now and stay so; those after it are
        // not tried.
        if (status != noErr)
            throw Failure("--set " + setting.text + ": " + Host::DescribeStatus(status));
    }
}

} // namespace tkhost
