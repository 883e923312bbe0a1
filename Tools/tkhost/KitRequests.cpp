#include "KitRequests.h"

#include "InstrumentSession.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>
#include <Host/StatusName.h>
#include <TarvokinelleProperties.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace tkhost {

namespace {

using namespace TarvokinelleProperty;

CFRef<CFURLRef> FileURL(const std::string& path)
{
    const std::string absolute = std::filesystem::absolute(path).string();
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(absolute.data()), static_cast<CFIndex>(absolute.size()), false));
}

CFRef<CFStringRef> MakeString(const std::string& text)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
}

// What the component said about a refused request: its alerts, else its status.
[[noreturn]] void Refused(const std::string& what, OSStatus status)
{
    std::string message = what + ": " + Host::DescribeStatus(status);
    for (const CFPlatform::Notice& notice : CFPlatform::TakeNotices())
        message += "\n" + notice.header + ": " + notice.message;
    throw Failure(message);
}

template <class T> void SetProperty(Host::AudioUnitInstance& instance, AudioUnitPropertyID id, const T& value,
                                    const std::string& what)
{
    // The component's alerts are reported once, with the request that raised them.
    CFPlatform::SetNoticesEchoToStandardError(false);
    CFPlatform::TakeNotices();
    const OSStatus status = instance.SetProperty(id, kAudioUnitScope_Global, 0, &value, sizeof value);
    if (status != noErr)
        Refused(what, status);
}

void RestoreState(Host::AudioUnitInstance& instance, const std::string& path)
{
    CFRef<CFURLRef> url = FileURL(path);
    CFRef<CFDataRef> data;
    SInt32 error = 0;
    if (!url || !CFURLCreateDataAndPropertiesFromResource(nullptr, url.get(), data.Adopt(), nullptr, nullptr, &error))
        throw Failure("--state-in " + path + ": cannot be read (" + std::strerror(error) + ")");
    CFRef<CFPropertyListRef> state(
        CFPropertyListCreateWithData(nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    if (!state)
        throw Failure("--state-in " + path + ": not a property list");
    if (const OSStatus status = instance.RestoreState(state.get()); status != noErr)
        Refused("--state-in " + path, status);
}

void WriteState(Host::AudioUnitInstance& instance, const std::string& path)
{
    CFRef<CFPropertyListRef> state;
    if (const OSStatus status = instance.SaveState(&state); status != noErr)
        Refused("--state-out " + path, status);
    CFRef<CFDataRef> data(CFPropertyListCreateData(nullptr, state.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    CFRef<CFURLRef> url = FileURL(path);
    SInt32 error = 0;
    if (!data || !url || !CFURLWriteDataAndPropertiesToResource(url.get(), data.get(), nullptr, &error))
        throw Failure("--state-out " + path + ": cannot be written (" + std::strerror(error) + ")");
}

} // namespace

void KitRequests::Apply(Host::AudioUnitInstance& instance, const KitOptions& options)
{
    if (!options.stateInPath.empty())
        RestoreState(instance, options.stateInPath);
    if (!options.kitPath.empty()) {
        CFRef<CFURLRef> url = FileURL(options.kitPath);
        PV_KitFileProperty request{};
        request.url = url.get();
        request.op = kKitFileLoad;
        SetProperty(instance, kProperty_KitFile, request, "--kit " + options.kitPath);
    }
    for (const KitOptions::PadFile& pad : options.padFiles) {
        CFRef<CFURLRef> url = FileURL(pad.path);
        PV_PadFileProperty request{};
        request.url = url.get();
        request.op = kPadFileLoad;
        request.part = pad.pad;
        request.loadMIDIKeys = options.padKeys;
        SetProperty(instance, kProperty_PadFile, request, "--pad " + std::to_string(pad.pad) + "=" + pad.path);
    }
    if (options.kitNameGiven) {
        CFRef<CFStringRef> name = MakeString(options.kitName);
        SetProperty(instance, kProperty_KitName, name.get(), "--kit-name");
    }
    for (const KitOptions::PadName& pad : options.padNames) {
        CFRef<CFStringRef> name = MakeString(pad.name);
        const PV_PadNameProperty request{pad.pad, name.get()};
        SetProperty(instance, kProperty_PartName, request, "--pad-name " + std::to_string(pad.pad));
    }
    if (options.globalVolumeGiven)
        SetProperty(instance, kProperty_GlobalVolume, options.globalVolume, "--global-volume");
    if (options.midiChannelGiven)
        SetProperty(instance, kProperty_GlobalMIDIChannel, options.midiChannel, "--midi-channel");
}

void KitRequests::Save(Host::AudioUnitInstance& instance, const KitOptions& options, std::ostream& out)
{
    if (!options.saveKitPath.empty()) {
        CFRef<CFURLRef> url = FileURL(options.saveKitPath);
        CFStringRef name = nullptr; // not retained: the instrument's own, copied below
        UInt32 size = sizeof name;
        instance.GetProperty(kProperty_KitName, kAudioUnitScope_Global, 0, &name, &size);
        CFRef<CFStringRef> kitName(name ? CFStringCreateCopy(nullptr, name) : nullptr);
        PV_KitFileProperty request{};
        request.url = url.get();
        request.op = kKitFileSave;
        request.name = kitName.get();
        SetProperty(instance, kProperty_KitFile, request, "--save-kit " + options.saveKitPath);
        out << "kit saved -> " << options.saveKitPath << "\n";
    }
    for (const KitOptions::PadFile& pad : options.savePads) {
        CFRef<CFURLRef> url = FileURL(pad.path);
        PV_PadNameProperty current{pad.pad, nullptr};
        UInt32 size = sizeof current;
        instance.GetProperty(kProperty_PartName, kAudioUnitScope_Global, 0, &current, &size);
        CFRef<CFStringRef> padName(current.mNameString ? CFStringCreateCopy(nullptr, current.mNameString) : nullptr);
        PV_PadFileProperty request{};
        request.url = url.get();
        request.op = kPadFileSave;
        request.part = pad.pad;
        request.name = padName.get();
        SetProperty(instance, kProperty_PadFile, request, "--save-pad " + std::to_string(pad.pad) + "=" + pad.path);
        out << "pad " << pad.pad << " saved -> " << pad.path << "\n";
    }
    if (!options.stateOutPath.empty()) {
        WriteState(instance, options.stateOutPath);
        out << "state saved -> " << options.stateOutPath << "\n";
    }
}

} // namespace tkhost
