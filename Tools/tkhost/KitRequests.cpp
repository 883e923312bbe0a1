/*
 * Carries the kit, pad and state options to the instrument as property and state calls, before and
 * after a run. Apply works from the broad to the narrow: a state, a kit, single pads, then names
 * and global values, so the more specific request comes later. Files to load pass through Inspect
 * and save targets through CheckSaveTarget before the instrument is asked. Property requests go
 * through SetProperty, which drops old notices first, so that Refused can add the component's own
 * words to the Failure it throws.
 */
#include "KitRequests.h"

#include "InstrumentSession.h"
#include "PresetFile.h"
#include "StateRefusal.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>
#include <Host/InputFile.h>
#include <Host/StatusName.h>
#include <TarvokinelleProperties.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

namespace tkhost {

namespace {

using namespace TarvokinelleProperty;

CFRef<CFURLRef> FileURL(const std::string& path)
{
    // Made absolute here so that the URL does not depend on the working directory: in /tmp,
    // "kits/a" becomes "/tmp/kits/a". The last argument, false, says that the path is not a
    // directory.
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
    // The status is part of the message in either case; alerts, if there are any, follow on lines
    // of their own.
    std::string message = what + ": " + Host::DescribeStatus(status);
    for (const CFPlatform::Notice& notice : CFPlatform::TakeNotices())
        message += "\n" + notice.header + ": " + notice.message;
    throw Failure(message);
}

// The value is handed over as its bytes and its size, so T must be exactly the type the property
// takes: the string reference itself for the kit name, a filled structure for a file request, a
// plain number for the global volume.
template <class T> void SetProperty(Host::AudioUnitInstance& instance, AudioUnitPropertyID id, const T& value,
                                    const std::string& what)
{
    // The component's alerts are reported once, with the request that raised them.
    CFPlatform::SetNoticesEchoToStandardError(false);
    // Notices left from earlier work are thrown away, so that a refusal reports those of this
    // request alone.
    CFPlatform::TakeNotices();
    const OSStatus status = instance.SetProperty(id, kAudioUnitScope_Global, 0, &value, sizeof value);
    if (status != noErr)
        Refused(what, status);
}

// The file a kit, pad or state request names, looked at before the instrument is
// asked: a file that is not a regular file or is over the read limit is refused at
// once, and so is a file of another kind than the request wants. Returns its
// dictionary when it holds one; a file that cannot be opened or parsed is left to
// the request to refuse.
CFRef<CFDictionaryRef> Inspect(const std::string& what, const std::string& path, PresetFile::Kind wanted,
                               bool missingIsFailure)
{
    CFRef<CFDictionaryRef> dictionary;
    if (const std::string problem = PresetFile::Read(path, dictionary); !problem.empty()) {
        // Tells a path with nothing there from a file that is present but unfit. For a kit or pad
        // a missing file is passed over, so that the load request is still made and the refusal
        // comes from the instrument; a state is read here and nowhere else, so its caller asks for
        // a Failure.
        const bool missing = ::access(path.c_str(), F_OK) != 0;
        if (!missing || missingIsFailure)
            throw Failure(what + ": " + problem);
        return dictionary;
    }
    if (!dictionary)
        return dictionary;
    const PresetFile::Kind kind = PresetFile::KindOf(dictionary.get());
    // A dictionary of no known kind is let through as well, which leaves the verdict to the
    // instrument. Only a file recognised as one of the other two kinds is refused here.
    if (kind == wanted || kind == PresetFile::Kind::Other)
        return dictionary;
    std::string hint;
    // The hint names the option that fits the file found: a pad file "a" given to --kit ends with
    // "(load it with --pad N=a)".
    switch (kind) {
    case PresetFile::Kind::Kit:
        hint = "load it with --kit " + path;
        break;
    case PresetFile::Kind::Pad:
        hint = "load it with --pad N=" + path;
        break;
    case PresetFile::Kind::State:
        hint = "restore it with --state-in " + path;
        break;
    // Already returned above; the case is here to keep the switch complete.
    case PresetFile::Kind::Other:
        break;
    }
    throw Failure(what + ": this is " + PresetFile::Describe(kind) + ", not " + PresetFile::Describe(wanted) + " (" +
                  hint + ")");
}

void RestoreState(Host::AudioUnitInstance& instance, const std::string& path)
{
    const std::string what = "--state-in " + path;
    // The dictionary read for the check is the same one given to RestoreState below, so what was
    // inspected is what gets restored.
    CFRef<CFDictionaryRef> state = Inspect(what, path, PresetFile::Kind::State, true);
    if (!state)
        throw Failure(what + ": not a property list dictionary");
    if (const OSStatus status = instance.RestoreState(state.get()); status != noErr) {
        // This status alone says little, so the reason is worked out from the dictionary and the
        // instance's description. Other statuses go to Refused, which adds the alerts.
        if (status == kAudioUnitErr_InvalidPropertyValue)
            throw Failure(what + ": the instrument refuses it: " +
                          StateRefusal::Reason(state.get(), instance.Description()) + " (" +
                          Host::DescribeStatus(status) + ")");
        Refused(what, status);
    }
}

// The global volume's range: the instrument holds it to the pads' "Volume" range,
// from 0 to the largest pad gain.
void WarnOutsideGlobalVolumeRange(const Host::AudioUnitInstance& instance, float volume, std::ostream& warnings)
{
    constexpr AudioUnitParameterID kVolume = 8; // pad 0's "Volume"
    const float largest = InstrumentSession::Describe(instance, kVolume).maxValue;
    // Both ends are in range. If the largest gain were 2, a volume of 2 would pass silently, 3
    // would be reported as played as 2, and -1 as played as 0. Nothing is changed here: the caller
    // sends the volume as given.
    if (volume >= 0.0f && volume <= largest)
        return;
    char line[256];
    std::snprintf(line, sizeof line,
                  "tkhost: warning: --global-volume %g lies outside the range of the global volume, 0 to %g; the "
                  "instrument plays it as %g\n",
                  static_cast<double>(volume), static_cast<double>(largest),
                  static_cast<double>(volume < 0.0f ? 0.0f : largest));
    warnings << line;
}

// A kit, pad or state is saved through a file that replaces the target: a device or
// a pipe there is refused rather than replaced.
void CheckSaveTarget(const std::string& what, const std::string& path)
{
    if (const std::string problem = Host::InputFile::CheckTarget(path); !problem.empty())
        throw Failure(what + ": " + problem + "; files are saved only to regular files");
}

void WriteState(Host::AudioUnitInstance& instance, const std::string& path)
{
    // Checked before the state is asked for, so an unfit target costs no work and is left as it
    // was.
    CheckSaveTarget("--state-out " + path, path);
    CFRef<CFPropertyListRef> state;
    if (const OSStatus status = instance.SaveState(&state); status != noErr)
        Refused("--state-out " + path, status);
    // The XML is made in memory before the file is written, so a state that cannot be turned into
    // a property list never reaches the target. Null data or a null URL ends in the same Failure
    // as a failed write.
    CFRef<CFDataRef> data(CFPropertyListCreateData(nullptr, state.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    CFRef<CFURLRef> url = FileURL(path);
    SInt32 error = 0;
    if (!data || !url || !CFURLWriteDataAndPropertiesToResource(url.get(), data.get(), nullptr, &error))
        throw Failure("--state-out " + path + ": cannot be written (" + std::strerror(error) + ")");
}

} // namespace

void KitRequests::Apply(Host::AudioUnitInstance& instance, const KitOptions& options, std::ostream& warnings)
{
    // Comes first because restoring a state later could undo what the requests below set.
    if (!options.stateInPath.empty())
        RestoreState(instance, options.stateInPath);
    if (!options.kitPath.empty()) {
        const std::string what = "--kit " + options.kitPath;
        // Called for the Failure it may throw; the dictionary is dropped, since the request names
        // the file by its URL.
        Inspect(what, options.kitPath, PresetFile::Kind::Kit, false);
        CFRef<CFURLRef> url = FileURL(options.kitPath);
        // Zeroed so that fields not set here, such as the name, are sent as null. The request only
        // borrows the URL, so url has to live until SetProperty returns.
        PV_KitFileProperty request{};
        request.url = url.get();
        request.op = kKitFileLoad;
        SetProperty(instance, kProperty_KitFile, request, what);
    }
    // Pads follow the kit, so that a kit load cannot replace a pad loaded on its own. They go in
    // the order given, and a second file for the same pad is sent after the first.
    for (const KitOptions::PadFile& pad : options.padFiles) {
        const std::string what = "--pad " + std::to_string(pad.pad) + "=" + pad.path;
        Inspect(what, pad.path, PresetFile::Kind::Pad, false);
        CFRef<CFURLRef> url = FileURL(pad.path);
        PV_PadFileProperty request{};
        request.url = url.get();
        request.op = kPadFileLoad;
        request.part = pad.pad;
        // One option for the whole run: the same choice goes with every pad file.
        request.loadMIDIKeys = options.padKeys;
        SetProperty(instance, kProperty_PadFile, request, what);
    }
    // The flag decides, not the text, so an empty name is sent too. The volume and the channel
    // have flags for the same reason: 0 is a value that can be asked for. Names come after the
    // loads, so that a loaded file cannot put its own in their place.
    if (options.kitNameGiven) {
        CFRef<CFStringRef> name = MakeString(options.kitName);
        SetProperty(instance, kProperty_KitName, name.get(), "--kit-name");
    }
    for (const KitOptions::PadName& pad : options.padNames) {
        CFRef<CFStringRef> name = MakeString(pad.name);
        const PV_PadNameProperty request{pad.pad, name.get()};
        SetProperty(instance, kProperty_PartName, request, "--pad-name " + std::to_string(pad.pad));
    }
    if (options.globalVolumeGiven) {
        // Warned before the call, so the range is shown even if the instrument then refuses the
        // value.
        WarnOutsideGlobalVolumeRange(instance, options.globalVolume, warnings);
        SetProperty(instance, kProperty_GlobalVolume, options.globalVolume, "--global-volume");
    }
    if (options.midiChannelGiven)
        SetProperty(instance, kProperty_GlobalMIDIChannel, options.midiChannel, "--midi-channel");
}

// Saves run one after the other, and a failure ends the run of them: files written before it stay,
// later ones are not tried. The "saved" line is reached only when the request did not throw.
void KitRequests::Save(Host::AudioUnitInstance& instance, const KitOptions& options, std::ostream& out)
{
    if (!options.saveKitPath.empty()) {
        CheckSaveTarget("--save-kit " + options.saveKitPath, options.saveKitPath);
        CFRef<CFURLRef> url = FileURL(options.saveKitPath);
        // Stays null if the call below gives no name; the kit is then saved with a null name in
        // the request.
        CFStringRef name = nullptr; // not retained: the instrument's own, copied below
        UInt32 size = sizeof name;
        instance.GetProperty(kProperty_KitName, kAudioUnitScope_Global, 0, &name, &size);
        // A copy of its own keeps the name valid through the save, whatever the instrument does
        // with its string meanwhile.
        CFRef<CFStringRef> kitName(name ? CFStringCreateCopy(nullptr, name) : nullptr);
        PV_KitFileProperty request{};
        request.url = url.get();
        request.op = kKitFileSave;
        request.name = kitName.get();
        SetProperty(instance, kProperty_KitFile, request, "--save-kit " + options.saveKitPath);
        out << "kit saved -> " << options.saveKitPath << "\n";
    }
    for (const KitOptions::PadFile& pad : options.savePads) {
        CheckSaveTarget("--save-pad " + std::to_string(pad.pad) + "=" + pad.path, pad.path);
        CFRef<CFURLRef> url = FileURL(pad.path);
        // The structure carries both question and answer: the pad number goes in, and the
        // instrument fills in the name beside it.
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
