#include "InstrumentSession.h"

#include <Host/StatusName.h>

#include <filesystem>
#include <sstream>

namespace tkhost {

std::string InstrumentSession::DefaultComponentPath()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // <build>/Tools/tkhost/tkhost -> <build>/Tarvokinelle.component
        const auto candidate = executable.parent_path().parent_path().parent_path() / "Tarvokinelle.component";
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

void InstrumentSession::ApplySettings(const std::vector<ParameterSetting>& settings)
{
    for (const ParameterSetting& setting : settings) {
        const OSStatus status = mInstance->SetParameter(setting.id, setting.value);
        if (status != noErr) {
            std::ostringstream message;
            message << "--set " << setting.id << "=" << setting.value << ": " << Host::DescribeStatus(status);
            throw Failure(message.str());
        }
    }
}

} // namespace tkhost
