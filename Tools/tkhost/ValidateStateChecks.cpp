/*
 * Checks that an instrument keeps its parameters, names, volume and channel through saved states,
 * kit files and pad files, and that malformed files, states and property calls are refused without
 * altering it. Most checks share one path: Randomise fills an instance, Take reads it back, a
 * save, load or bad call follows, and Compare names the first difference, or returns an empty
 * string. The last two checks render audio and judge the output instead. Each check opens its own
 * instances, but all draw on the context's one random generator, so their order affects the values
 * they get.
 */
#include "ValidateStateChecks.h"

#include "ValidateRenderer.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>
#include <TarvokinelleProperties.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace tkhost {

namespace {

using namespace TarvokinelleProperty;

constexpr UInt32 kParameterCount = 298;
// A parameter id is pad * 99 + index, with pads counted from 0: id 207 is 2 * 99 + 9, the mute of
// the third pad. Three pads fill ids 0 to 296, and the last id, 297, belongs to no pad.
constexpr UInt32 kPadStride = 99;
constexpr UInt32 kModelIndex = 0;
constexpr UInt32 kOutputSwitchIndex = 6;
// Indexes 75 to 98 of each pad are its model values, 24 per pad and 72 over the three pads.
constexpr UInt32 kFirstModelIndex = 75;
constexpr UInt32 kMuteIndex = 9;
constexpr UInt32 kSoloIndex = 10;

// Everything a state, kit or pad file carries, as the component reports it.
struct InstrumentSnapshot {
    // Indexed by parameter id, with one slot for each of the 298 ids.
    std::vector<float> values;
    std::string kitName;
    std::string padNames[kPadCount];
    float globalVolume = 0.0f;
    // Compare does not look at this field; a check that cares about the channel has to compare it
    // itself.
    UInt32 midiChannel = 0;
};

// A refused read becomes the text "<refused>" instead of an error, so it travels through the
// snapshot and shows up by name in a failure message.
std::string GetKitName(Host::AudioUnitInstance& instance) {
    CFStringRef name = nullptr; // not retained for us
    UInt32 size = sizeof name;
    if (instance.GetProperty(kProperty_KitName, kAudioUnitScope_Global, 0, &name, &size) != noErr)
        return "<refused>";
    return CFText(name);
}

std::string GetPadName(Host::AudioUnitInstance& instance, SInt32 pad) {
    // The struct works in both directions: the pad number goes in and the name comes back in the
    // same memory, so it has to be filled before the get.
    PV_PadNameProperty request{pad, nullptr};
    UInt32 size = sizeof request;
    if (instance.GetProperty(kProperty_PartName, kAudioUnitScope_Global, 0, &request, &size) !=
        noErr)
        return "<refused>";
    return CFText(request.mNameString);
}

// Reads the instance through the same gets a host would use, so a snapshot shows what the
// component reports rather than what it was last sent. The vector is sized first because each
// GetParameter writes straight into its slot.
InstrumentSnapshot Take(Host::AudioUnitInstance& instance) {
    InstrumentSnapshot snapshot;
    snapshot.values.resize(kParameterCount);
    for (UInt32 id = 0; id < kParameterCount; ++id)
        instance.GetParameter(id, &snapshot.values[id]);
    snapshot.kitName = GetKitName(instance);
    for (UInt32 pad = 0; pad < kPadCount; ++pad)
        snapshot.padNames[pad] = GetPadName(instance, static_cast<SInt32>(pad));
    instance.GetPropertyValue(kProperty_GlobalVolume, &snapshot.globalVolume);
    instance.GetPropertyValue(kProperty_GlobalMIDIChannel, &snapshot.midiChannel);
    return snapshot;
}

// Nine significant digits are enough to tell any two different floats apart, so a failure message
// never shows the same text for two unequal values. For example, 0.1f prints as 0.100000001.
std::string Describe(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Empty when b holds a's values (only those ids wanted selects) and names.
std::string Compare(const InstrumentSnapshot& expected, const InstrumentSnapshot& got,
                    const std::function<bool(UInt32)>& wanted = {}, bool names = true) {
    // The comparison is exact, with no tolerance: a stored value must come back as the very same
    // float. A NaN on either side counts as a difference, since NaN equals nothing. The first
    // mismatch ends the search.
    for (UInt32 id = 0; id < kParameterCount; ++id)
        if ((!wanted || wanted(id)) && expected.values[id] != got.values[id])
            return "parameter " + std::to_string(id) + " expected " +
                   Describe(expected.values[id]) + ", got " + Describe(got.values[id]);
    // Passing false for names leaves out the global volume as well as the kit and pad names,
    // because everything below this return is skipped.
    if (!names)
        return {};
    if (expected.kitName != got.kitName)
        return "kit name '" + expected.kitName + "' expected, got '" + got.kitName + "'";
    for (UInt32 pad = 0; pad < kPadCount; ++pad)
        if (expected.padNames[pad] != got.padNames[pad])
            return "pad " + std::to_string(pad + 1) + " name '" + expected.padNames[pad] +
                   "' expected, got '" + got.padNames[pad] + "'";
    if (expected.globalVolume != got.globalVolume)
        return "global volume " + Describe(expected.globalVolume) + " expected, got " +
               Describe(got.globalVolume);
    return {};
}

// The property data is the CFStringRef itself, so the address and size of the pointer are passed,
// not those of the text. The CFRef holds the string until the call has returned. Text that is not
// valid UTF-8 would give a null string here.
OSStatus SetString(Host::AudioUnitInstance& instance, AudioUnitPropertyID id,
                   const std::string& text) {
    CFRef<CFStringRef> string(
        CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
    CFStringRef value = string.get();
    return instance.SetProperty(id, kAudioUnitScope_Global, 0, &value, sizeof value);
}

OSStatus SetPadName(Host::AudioUnitInstance& instance, SInt32 pad, const std::string& text) {
    CFRef<CFStringRef> string(
        CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
    // The request only borrows the string, which is why the CFRef is declared before it and lives
    // until the set is done.
    const PV_PadNameProperty request{pad, string.get()};
    return instance.SetPropertyValue(kProperty_PartName, request);
}

// Every parameter to a random value in its range ("Model" and the keys whole,
// every pad on bus 0), new names, volume and channel.
void Randomise(ValidateContext& context, Host::AudioUnitInstance& instance) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (UInt32 id = 0; id < kParameterCount; ++id) {
        AudioUnitParameterInfo info{};
        instance.GetParameterInfo(id, &info);
        // This flag means that the caller owns the name and must release it. With 298 ids queried
        // on every call, skipping the release could leak a string for each of them.
        if (info.cfNameString && (info.flags & kAudioUnitParameterFlag_CFNameRelease))
            CFRelease(info.cfNameString);
        // Maps a draw between 0 and 1 onto the parameter's own range: with a range of -60 to 12, a
        // draw of 0.5 gives -60 + 72 * 0.5 = -24.
        float value = info.minValue + (info.maxValue - info.minValue) * unit(context.random);
        // The position inside the pad, the same for every pad: id 201 gives 201 % 99 = 3, a key of
        // the third pad. The last id, 297, gives 0 and would pass for a model index, hence the
        // tests against kParameterCount - 1 below.
        const UInt32 index = id % kPadStride;
        // Adding 0.5 before the floor rounds to the nearest whole number: 36.4 becomes 36 and 36.5
        // becomes 37.
        if (id < kParameterCount - 1 && (index == kModelIndex || (index >= 1 && index <= 3)))
            value = std::floor(value + 0.5f);
        if (id < kParameterCount - 1 && index == kOutputSwitchIndex)
            value = 0.0f;
        instance.SetParameter(id, value);
    }
    // One number from 0 to 99999 marks all names of a call, as in "Kit 4217" and "Pad 2 of 4217".
    // Names left over from an earlier call then differ from the new ones unless the same number is
    // drawn twice.
    const auto tag = std::to_string(context.random() % 100000);
    SetString(instance, kProperty_KitName, "Kit " + tag);
    for (SInt32 pad = 0; pad < static_cast<SInt32>(kPadCount); ++pad)
        SetPadName(instance, pad, "Pad " + std::to_string(pad + 1) + " of " + tag);
    // The volume lands between 0.25 and 1.25, so it is never zero. The channel below is 0 to 16,
    // the values taken as valid here; PropertyBadCalls expects 17 to be refused.
    instance.SetPropertyValue(kProperty_GlobalVolume, 0.25f + unit(context.random));
    instance.SetPropertyValue(kProperty_GlobalMIDIChannel,
                              static_cast<UInt32>(context.random() % 17));
}

// The path goes in as raw bytes with an explicit length, so spaces need no escaping. The last
// argument says that the path is not a directory, and that holds even for the folder HostileFiles
// loads, which is therefore presented as if it were a file. The caller owns the returned URL.
CFRef<CFURLRef> FileURL(const std::filesystem::path& path) {
    const std::string text = path.string();
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()),
        false));
}

// Sends one load or save as a property set and returns its status. The URL and the name are held
// by local CFRefs for the length of the call, so the pointers in the request are valid until the
// component has answered.
OSStatus KitRequest(Host::AudioUnitInstance& instance, SInt8 op, const std::filesystem::path& path,
                    const std::string& name = {}, bool preview = false) {
    CFRef<CFURLRef> url = FileURL(path);
    CFRef<CFStringRef> string(
        CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8));
    const PV_KitFileProperty request{url.get(), op, string.get(), 0, preview};
    return instance.SetPropertyValue(kProperty_KitFile, request);
}

// The pad is counted from 0. With keys left true, PadFileRoundTrip expects the pad's key
// parameters, indexes 1 to 3, to come back from the file along with its other values.
OSStatus PadRequest(Host::AudioUnitInstance& instance, SInt8 op, SInt16 pad,
                    const std::filesystem::path& path, const std::string& name = {},
                    bool keys = true) {
    CFRef<CFURLRef> url = FileURL(path);
    CFRef<CFStringRef> string(
        CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8));
    const PV_PadFileProperty request{url.get(), op, pad, string.get(), keys, false, 0};
    return instance.SetPropertyValue(kProperty_PadFile, request);
}

// A folder of its own for the run's files, removed with it.
class ScratchFolder {
public:
    // The process id keeps runs that overlap apart. Within one process every ScratchFolder has the
    // same path, so two must not be alive together: the first to go would delete the files of the
    // other. The checks here hold one at a time.
    ScratchFolder()
        : mPath(std::filesystem::temp_directory_path() /
                ("tkhost-validate-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(mPath);
    }
    ~ScratchFolder() {
        // The error_code form keeps a failed removal from throwing. An exception leaving a
        // destructor would end the whole process, and with it the remaining checks.
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

// The stream is a temporary that closes at the end of the statement, so the data has left its
// buffer before the next line asks the component to load the file. Binary mode and the string's
// own length keep zero bytes intact.
void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The component's alerts are collected here rather than echoed into the report.
class QuietNotices {
public:
    // Besides turning the echo off, this throws away alerts raised earlier, so that a later Take
    // returns only what was raised during the check.
    QuietNotices() {
        CFPlatform::SetNoticesEchoToStandardError(false);
        CFPlatform::TakeNotices();
    }
    // Alerts nobody asked for are dropped here and cannot turn up in the next check.
    ~QuietNotices() { CFPlatform::TakeNotices(); }
    // Reading also empties the list, so a second call right after the first returns an empty
    // string. Several alerts are joined with " / ".
    static std::string Take() {
        std::string text;
        for (const CFPlatform::Notice& notice : CFPlatform::TakeNotices())
            text += (text.empty() ? "" : " / ") + notice.message;
        return text;
    }
};

CheckOutcome StateRoundTrip(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance =
        context.host.OpenInitialized(ValidateFormat{});
    Randomise(context, *instance);
    const InstrumentSnapshot saved = Take(*instance);
    CFRef<CFPropertyListRef> state;
    if (const OSStatus status = instance->SaveState(&state); status != noErr)
        return CheckOutcome::Fail("a saved state expected, got " + StatusText(status));
    // The second Randomise gives the restore something to undo. Without it, a restore that did
    // nothing would still match the saved snapshot.
    Randomise(context, *instance);
    if (const OSStatus status = instance->RestoreState(state.get()); status != noErr)
        return CheckOutcome::Fail("the restore expected noErr, got " + StatusText(status));
    const InstrumentSnapshot restored = Take(*instance);
    if (const std::string problem = Compare(saved, restored); !problem.empty())
        return CheckOutcome::Fail("after save, randomise, restore: " + problem);
    // The channel belongs to a saved state but is left out of Compare, so it is tested separately.
    if (saved.midiChannel != restored.midiChannel)
        return CheckOutcome::Fail("MIDI channel " + std::to_string(saved.midiChannel) +
                                  " expected, got " + std::to_string(restored.midiChannel));
    // Through the XML form too, as a host keeps it in its document.
    CFRef<CFDataRef> xml(
        CFPropertyListCreateData(nullptr, state.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    // If the state could not be written as XML, the null data gives a null list here, so the
    // single test below covers both a failed write and a failed read.
    CFRef<CFPropertyListRef> reread(xml ? CFPropertyListCreateWithData(nullptr, xml.get(),
                                                                       kCFPropertyListImmutable,
                                                                       nullptr, nullptr)
                                        : nullptr);
    if (!reread)
        return CheckOutcome::Fail("the saved state expected to be a valid XML property list");
    Randomise(context, *instance);
    // The status is not looked at: after the Randomise above, a refused restore leaves values that
    // differ from the saved ones, and Compare reports them.
    instance->RestoreState(reread.get());
    if (const std::string problem = Compare(saved, Take(*instance)); !problem.empty())
        return CheckOutcome::Fail("after a restore from XML: " + problem);
    return CheckOutcome::Pass();
}

// Saves a state from an instance in the default format and restores it into a second one opened at
// another sample rate and block size. The values must match exactly, and the second instance must
// then render without an error or a bad sample.
CheckOutcome StateAtAnotherRate(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> first = context.host.OpenInitialized(ValidateFormat{});
    Randomise(context, *first);
    // Pads 0, 1 and 2 get keys 36, 37 and 38 in all three of their key parameters, the same keys
    // that are played after the restore. This has to come after Randomise, which would overwrite
    // it.
    for (UInt32 pad = 0; pad < kPadCount; ++pad) // every pad audible on its default key
        for (const UInt32 index : {1u, 2u, 3u})
            first->SetParameter(pad * kPadStride + index, static_cast<float>(36 + pad));
    for (UInt32 pad = 0; pad < kPadCount; ++pad) {
        first->SetParameter(pad * kPadStride + kMuteIndex, 1.0f);
        first->SetParameter(pad * kPadStride + kSoloIndex, 0.0f);
    }
    const InstrumentSnapshot saved = Take(*first);
    CFRef<CFPropertyListRef> state;
    first->SaveState(&state);
    ValidateFormat other;
    other.sampleRate = 96000.0;
    other.maxFrames = 256;
    std::unique_ptr<Host::AudioUnitInstance> second = context.host.OpenInitialized(other);
    if (const OSStatus status = second->RestoreState(state.get()); status != noErr)
        return CheckOutcome::Fail(
            "a state saved at 44100 Hz expected to restore at 96000 Hz, got " + StatusText(status));
    if (const std::string problem = Compare(saved, Take(*second)); !problem.empty())
        return CheckOutcome::Fail(problem);
    // The restore has brought back a random channel from 0 to 16. Setting it to 0 gives the notes
    // below the same starting point on every run.
    second->SetPropertyValue(kProperty_GlobalMIDIChannel, UInt32{0});
    ValidateRenderer renderer(*second);
    for (UInt8 key = 36; key <= 38; ++key)
        renderer.NoteOn(key, 100);
    // At 96000 Hz, 48000 frames are half a second. The block of 256 is the maxFrames the second
    // instance was opened with and must not exceed it.
    if (const OSStatus status = renderer.RenderFrames(48000, 256); status != noErr)
        return CheckOutcome::Fail("render after the restore expected noErr, got " +
                                  StatusText(status));
    if (const std::string problem = renderer.Total().Problem(kPeakLimit); !problem.empty())
        return CheckOutcome::Fail("render after the restore: " + problem);
    return CheckOutcome::Pass();
}

// True for ids 75 to 98, 174 to 197 and 273 to 296, which are the 72 ids the kit check counts.
bool IsModelParameter(UInt32 id) {
    return id < kParameterCount - 1 && id % kPadStride >= kFirstModelIndex;
}

// Saves a kit, changes everything, loads the kit and sorts the result in two groups. Ordinary
// parameters, names and volume must match the saved kit. Model parameters may also have stayed as
// they were, so they are judged one by one with the help of a third snapshot.
CheckOutcome KitFileRoundTrip(ValidateContext& context) {
    QuietNotices quiet;
    ScratchFolder folder;
    std::unique_ptr<Host::AudioUnitInstance> instance =
        context.host.OpenInitialized(ValidateFormat{});
    Randomise(context, *instance);
    const std::filesystem::path kit = folder / "round trip.tkpl";
    if (const OSStatus status = KitRequest(*instance, kKitFileSave, kit, "Saved Kit");
        status != noErr)
        return CheckOutcome::Fail("a kit save expected noErr, got " + StatusText(status) + " " +
                                  QuietNotices::Take());
    // Taken after the save because the save is expected to rename the instrument too: the loaded
    // kit name must equal the one in this snapshot and must also be "Saved Kit".
    InstrumentSnapshot saved = Take(*instance);
    Randomise(context, *instance);
    // Records what the load is about to replace, so that a model value left alone can be told from
    // one that became something else.
    const InstrumentSnapshot before = Take(*instance);
    if (const OSStatus status = KitRequest(*instance, kKitFileLoad, kit); status != noErr)
        return CheckOutcome::Fail("a kit load expected noErr, got " + StatusText(status) + " " +
                                  QuietNotices::Take());
    const InstrumentSnapshot loaded = Take(*instance);
    // Reserved model rows are not in kit files: those keep the value they had.
    if (const std::string problem =
            Compare(saved, loaded, [](UInt32 id) { return !IsModelParameter(id); });
        !problem.empty())
        return CheckOutcome::Fail("after save, randomise, load: " + problem);
    int restored = 0;
    for (UInt32 id = 0; id < kParameterCount; ++id) {
        if (!IsModelParameter(id))
            continue;
        // Say a value was 0.2 when saved and 0.7 just before the load. Then 0.2 counts as
        // restored, 0.7 passes as a reserved row, and 0.5 came from neither and fails the check.
        if (loaded.values[id] == saved.values[id])
            ++restored;
        else if (loaded.values[id] != before.values[id])
            return CheckOutcome::Fail(
                "model parameter " + std::to_string(id) + " expected its saved value " +
                Describe(saved.values[id]) + " or, for a reserved row, its own " +
                Describe(before.values[id]) + "; got " + Describe(loaded.values[id]));
    }
    // Needed because untouched model values are accepted above: a load that brought back no model
    // values at all would otherwise pass. The floor is 30 of the 72.
    if (restored < 3 * 10)
        return CheckOutcome::Fail("at least 10 model parameters per pad expected from the kit, " +
                                  std::to_string(restored) + " of 72 came back");
    if (loaded.kitName != "Saved Kit")
        return CheckOutcome::Fail("the kit name 'Saved Kit' expected, got '" + loaded.kitName +
                                  "'");
    return CheckOutcome::Pass(std::to_string(restored) + " of 72 model parameters in the file");
}

// Takes each pad in turn through save, randomise and load on one shared instance. Since Randomise
// changes all pads, the check can show both that the loaded pad came from the file and that the
// load touched nothing outside it.
CheckOutcome PadFileRoundTrip(ValidateContext& context) {
    QuietNotices quiet;
    ScratchFolder folder;
    std::unique_ptr<Host::AudioUnitInstance> instance =
        context.host.OpenInitialized(ValidateFormat{});
    for (SInt16 pad = 0; pad < static_cast<SInt16>(kPadCount); ++pad) {
        Randomise(context, *instance);
        const std::filesystem::path file = folder / ("pad " + std::to_string(pad) + ".tkpp");
        if (const OSStatus status = PadRequest(*instance, kPadFileSave, pad, file, "Saved Pad");
            status != noErr)
            return CheckOutcome::Fail("a pad save expected noErr, got " + StatusText(status));
        const InstrumentSnapshot saved = Take(*instance);
        Randomise(context, *instance);
        // The reference for everything the load must leave alone: the other pads, the last
        // parameter, and this pad's mute and solo.
        const InstrumentSnapshot before = Take(*instance);
        if (const OSStatus status = PadRequest(*instance, kPadFileLoad, pad, file, {}, true);
            status != noErr)
            return CheckOutcome::Fail("a pad load expected noErr, got " + StatusText(status));
        const InstrumentSnapshot loaded = Take(*instance);
        const UInt32 first = static_cast<UInt32>(pad) * kPadStride;
        for (UInt32 id = 0; id < kParameterCount; ++id) {
            const bool onPad = id >= first && id < first + kPadStride;
            // The subtraction is unsigned and wraps for ids below the pad: id 5 with first at 99
            // gives 4294967202. That does no harm as long as index is used only after onPad has
            // been found true, as the order of the tests below ensures.
            const UInt32 index = id - first;
            const std::string where =
                "pad " + std::to_string(pad + 1) + ": parameter " + std::to_string(id);
            // Mute and solo are expected to stay with the instrument and not to follow a pad file,
            // so they are held to the values from before the load, as if they lay outside the pad.
            if (!onPad || index == kMuteIndex || index == kSoloIndex) {
                if (loaded.values[id] != before.values[id])
                    return CheckOutcome::Fail(where + " expected unchanged by the pad load, " +
                                              Describe(before.values[id]) + " became " +
                                              Describe(loaded.values[id]));
            } else if (index < kFirstModelIndex) {
                if (loaded.values[id] != saved.values[id])
                    return CheckOutcome::Fail(where + " expected " + Describe(saved.values[id]) +
                                              ", got " + Describe(loaded.values[id]));
            } else {
                // Every reserved row shares the file's one "<reserved>" value: a value of the saved
                // pad.
                bool found = false;
                // Searches the 24 model values saved for this pad. Which row a value lands in is
                // not tested, only that it is one of those 24.
                for (UInt32 row = kFirstModelIndex; row < kPadStride; ++row)
                    found = found || loaded.values[id] == saved.values[first + row];
                if (!found)
                    return CheckOutcome::Fail(
                        where + " expected one of the saved pad's model values, got " +
                        Describe(loaded.values[id]));
            }
        }
        if (loaded.padNames[pad] != "Saved Pad")
            return CheckOutcome::Fail("pad " + std::to_string(pad + 1) +
                                      " named 'Saved Pad' expected, got '" + loaded.padNames[pad] +
                                      "'");
    }
    return CheckOutcome::Pass();
}

// Builds a well-formed property list whose only unusual trait is its depth: a depth of 2 puts
// <array><array></array></array> under kitName. At 100000 levels of 15 characters each, the text
// is about 1.5 MB, and a reader that recurses once per level could run out of stack.
std::string Nested(int depth) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                       "version=\"1.0\">\n<dict><key>kitName</key>";
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    return text + "</dict>\n</plist>\n";
}

// Loads each bad file as a kit and as a pad; each must be refused with a status,
// raise its alert and change nothing.
CheckOutcome HostileFiles(ValidateContext& context) {
    QuietNotices quiet;
    ScratchFolder folder;
    std::unique_ptr<Host::AudioUnitInstance> instance =
        context.host.OpenInitialized(ValidateFormat{});
    Randomise(context, *instance);
    const std::filesystem::path good = folder / "good.tkpl";
    // This kit is saved only so that its text can be cut in half for the truncated file below.
    KitRequest(*instance, kKitFileSave, good, "Good");
    const std::string goodText = ReadFile(good);
    // The instrument must no longer match the good kit. If it did, a truncated file that was
    // partly applied before being refused would leave no visible change.
    Randomise(context, *instance);
    // Drops whatever the save may have raised, so the first load below starts with no alerts
    // waiting.
    QuietNotices::Take();

    struct BadFile {
        const char* what;
        std::string name;
        std::string contents; // empty name: no file at all
    };
    const std::string header =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    // The array starts with a zero byte, so its length has to be passed on explicitly; as a plain
    // C string it would be empty. The - 1 where it is used drops the terminator.
    static constexpr char kGarbage[] = "\x00\xFF\xFE bplist00 \x01\x02";
    // All names end in .tkpl, and the pad loads are given the same files. The huge string is 64 <<
    // 20 = 67108864 characters, held in memory until the check ends.
    std::vector<BadFile> files = {
        {"a missing file", "", ""},
        {"a truncated kit", "truncated.tkpl", goodText.substr(0, goodText.size() / 2)},
        {"an empty file", "empty.tkpl", ""},
        {"binary garbage", "garbage.tkpl", std::string(kGarbage, sizeof kGarbage - 1)},
        {"a top level that is an array", "array.tkpl",
         header + "<array><real>1</real></array>\n</plist>\n"},
        {"a top level that is a string", "string.tkpl",
         header + "<string>kit</string>\n</plist>\n"},
        {"nesting 100000 deep", "deep.tkpl", Nested(100000)},
        {"an unknown element", "unknown.tkpl",
         header + "<dict><key>kitName</key><blob/></dict>\n</plist>\n"},
        {"a huge string (64 MiB)", "huge.tkpl",
         header + "<dict><key>kitName</key><string>" + std::string(64u << 20, 'x') +
             "</string></dict>\n</plist>\n"},
    };
    for (const BadFile& file : files) {
        // No file is ever written under the name missing.tkpl, so this path leads nowhere.
        const std::filesystem::path path =
            folder / (file.name.empty() ? "missing.tkpl" : file.name);
        if (!file.name.empty())
            WriteFile(path, file.contents);
        for (const bool asPad : {false, true}) {
            // Taken anew for each attempt, so a change is blamed on the file and the kind of load
            // that caused it.
            const InstrumentSnapshot before = Take(*instance);
            const OSStatus status = asPad ? PadRequest(*instance, kPadFileLoad, 1, path)
                                          : KitRequest(*instance, kKitFileLoad, path);
            // Collected right after the request. If it waited for the next one, an alert from this
            // load could pass for the alert the next load owes.
            const std::string alert = QuietNotices::Take();
            const std::string kind = asPad ? "pad" : "kit";
            if (status == noErr)
                return CheckOutcome::Fail(kind + " load of " + file.what +
                                          " expected to be refused, it answered noErr");
            // Only this sentence has to appear, with "kit" or "pad" to match the request; other
            // text around it is allowed.
            if (alert.find("There was a problem loading the specified " + kind + ".") ==
                std::string::npos)
                return CheckOutcome::Fail(kind + " load of " + file.what +
                                          " expected the load alert, got '" + alert + "'");
            if (const std::string problem = Compare(before, Take(*instance)); !problem.empty())
                return CheckOutcome::Fail(kind + " load of " + file.what +
                                          " expected to change nothing: " + problem);
        }
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    // A folder where a file should be, for loads and saves alike.
    const std::filesystem::path directory = folder / "folder.tkpl";
    std::filesystem::create_directories(directory);
    const InstrumentSnapshot before = Take(*instance);
    if (KitRequest(*instance, kKitFileLoad, directory) == noErr)
        return CheckOutcome::Fail(
            "a kit load of a folder expected to be refused, it answered noErr");
    // The parent folder is never created, so there is nowhere to write. A successful save renames
    // the kit, so if this one took the name "Elsewhere" and then failed, the Compare below would
    // report it.
    if (KitRequest(*instance, kKitFileSave, folder / "no such folder" / "kit.tkpl", "Elsewhere") ==
        noErr)
        return CheckOutcome::Fail(
            "a kit save into a missing folder expected to be refused, it answered noErr");
    if (const std::string problem = Compare(before, Take(*instance)); !problem.empty())
        return CheckOutcome::Fail("refused loads and saves expected to change nothing: " + problem);
    return CheckOutcome::Pass(std::to_string(files.size()) +
                              " bad files, each as a kit and as a pad");
}

// Restores states that are not property dictionaries, that are empty, or that hold one value of
// the wrong type. Some may be accepted, so the check counts the refusals and asks for a minimum.
CheckOutcome HostileStates(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance =
        context.host.OpenInitialized(ValidateFormat{});
    Randomise(context, *instance);
    CFRef<CFPropertyListRef> good;
    instance->SaveState(&good);
    // Moves the instrument away from the state saved above, so that values taken from it can be
    // told from the current ones.
    Randomise(context, *instance);
    const InstrumentSnapshot before = Take(*instance);

    std::vector<std::pair<std::string, CFRef<CFPropertyListRef>>> states;
    SInt32 number = 7;
    states.emplace_back("a number", CFRef<CFPropertyListRef>(
                                        CFNumberCreate(nullptr, kCFNumberSInt32Type, &number)));
    states.emplace_back("an empty dictionary", CFRef<CFPropertyListRef>(CFDictionaryCreateMutable(
                                                   nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                   &kCFTypeDictionaryValueCallBacks)));
    // The saved state with each of its keys given a value of the wrong type.
    const auto dictionary = static_cast<CFDictionaryRef>(good.get());
    const CFIndex count = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<std::size_t>(count));
    // With null for the values, only the keys are fetched. They are borrowed from the saved state,
    // which has to outlive this list, and the vector must already have room for all of them.
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), nullptr);
    for (const void* key : keys) {
        CFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, dictionary));
        CFRef<CFStringRef> wrong(
            CFStringCreateWithCString(nullptr, "wrong", kCFStringEncodingUTF8));
        CFRef<CFNumberRef> wrongNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &number));
        // The replacement depends on what is there: a string becomes the number 7 and anything
        // else becomes the string "wrong", so the new value is of another type whichever key is
        // hit.
        const bool isString =
            CFGetTypeID(CFDictionaryGetValue(dictionary, key)) == CFStringGetTypeID();
        CFDictionarySetValue(copy.get(), key,
                             isString ? static_cast<const void*>(wrongNumber.get()) : wrong.get());
        states.emplace_back("the saved state with \"" + CFText(static_cast<CFStringRef>(key)) +
                                "\" of a wrong type",
                            CFRef<CFPropertyListRef>(copy.Detach()));
    }
    int refused = 0;
    for (const auto& [what, state] : states) {
        const OSStatus status = instance->RestoreState(state.get());
        const InstrumentSnapshot after = Take(*instance);
        if (status == noErr) {
            // A state whose odd key is one of the instrument's own may still restore;
            // the parameters then hold the saved state's values.
            continue;
        }
        ++refused;
        if (const std::string problem = Compare(before, after); !problem.empty())
            return CheckOutcome::Fail("a refused restore of " + what +
                                      " expected to change nothing: " + problem);
    }
    // An accepted restore is passed over in the loop, so without this minimum a component that
    // accepted every state would pass.
    if (refused < 3)
        return CheckOutcome::Fail(
            "a number, an empty dictionary and a state with a wrong \"data\" expected to be "
            "refused; " +
            std::to_string(refused) + " states were");
    // The pointer is null while the size claims a whole property list reference, so a test of the
    // size alone would not catch it.
    const OSStatus null =
        AudioUnitSetProperty(instance->Unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global,
                             0, nullptr, sizeof(CFPropertyListRef));
    if (null == noErr)
        return CheckOutcome::Fail(
            "a restore from null data expected to be refused, it answered noErr");
    return CheckOutcome::Pass(std::to_string(refused) + " of " + std::to_string(states.size()) +
                              " refused");
}

// The custom properties a careless editor or host misuses: short data, out-of-range
// values, properties that are refused, reads while uninitialised.
CheckOutcome PropertyBadCalls(ValidateContext& context) {
    // Opened but not initialised, and it stays that way for the whole check, so each call below
    // also has to cope with that condition.
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    const InstrumentSnapshot before = Take(*instance);
    struct Short {
        AudioUnitPropertyID id;
        UInt32 size;
    };
    // Each property is paired with the exact size its data should have. The size serves twice: the
    // component must report it, and one byte less must be refused.
    const Short shorts[] = {{kProperty_KitName, sizeof(CFStringRef)},
                            {kProperty_PartName, sizeof(PV_PadNameProperty)},
                            {kProperty_KitFile, sizeof(PV_KitFileProperty)},
                            {kProperty_PadFile, sizeof(PV_PadFileProperty)},
                            {kProperty_PadEditBuffer, sizeof(PV_PadEditProperty)},
                            {kProperty_PadViewMode, sizeof(PV_PadViewModeProperty)},
                            {kProperty_GlobalMIDIChannel, sizeof(UInt32)},
                            {kProperty_GlobalVolume, sizeof(Float32)},
                            {kProperty_NoteTrigger, sizeof(PV_NoteTriggerProperty)},
                            {kProperty_Panic, sizeof(UInt32)},
                            {kProperty_StoredShort, sizeof(UInt16)}};
    // Must be at least as long as the largest size in the table less one, since that many bytes
    // are handed over from it.
    unsigned char data[64] = {};
    for (const Short& s : shorts) {
        UInt32 size = 0;
        bool writable = false;
        // Tested before the short set, so that the set falls short of a size the component itself
        // has confirmed.
        if (instance->GetPropertyInfo(s.id, kAudioUnitScope_Global, 0, &size, &writable) != noErr ||
            size != s.size || !writable) {
            char text[128];
            std::snprintf(text, sizeof text,
                          "property 0x%X expected writable with %u bytes, info says %u%s", s.id,
                          s.size, size, writable ? "" : " and read-only");
            return CheckOutcome::Fail(text);
        }
        const OSStatus status =
            instance->SetProperty(s.id, kAudioUnitScope_Global, 0, data, s.size - 1);
        // One byte is missing, so a UInt32 arrives with 3 of its 4 bytes. Being refused is not
        // enough: any status other than this one fails the check.
        if (status != kAudioUnitErr_InvalidPropertyValue) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "a set of property 0x%X with %u of its %u bytes expected "
                          "kAudioUnitErr_InvalidPropertyValue (-10851), got %s",
                          s.id, s.size - 1, s.size, StatusText(status).c_str());
            return CheckOutcome::Fail(text);
        }
    }
    if (const OSStatus status = instance->SetPropertyValue(kProperty_GlobalMIDIChannel, UInt32{17});
        status == noErr)
        return CheckOutcome::Fail("MIDI channel 17 expected to be refused, it answered noErr");
    // The data is complete here, so a refusal has to come from the property itself. The status
    // must say that the property is invalid, not that its value is.
    for (const AudioUnitPropertyID refusedId : {kProperty_Choke, kProperty_PadVelocity}) {
        const PV_PadSettingProperty setting{0, 1};
        if (const OSStatus status = instance->SetPropertyValue(refusedId, setting);
            status != kAudioUnitErr_InvalidProperty)
            return CheckOutcome::Fail("a set of property " + std::to_string(refusedId) +
                                      " expected kAudioUnitErr_InvalidProperty, got " +
                                      StatusText(status));
    }
    // Only the status counts, so a plain UInt32 stands as the buffer.
    UInt32 path = 0;
    if (instance->GetPropertyValue(kProperty_CurrentKitPath, &path) !=
        kAudioUnitErr_InvalidProperty)
        return CheckOutcome::Fail(
            "the current-kit-path property expected kAudioUnitErr_InvalidProperty");
    // Meters and trigger flags while uninitialised: answered without touching released memory.
    float meters[kMeterCount];
    UInt8 triggers[kPadCount];
    instance->GetPropertyValue(kProperty_PeakMeters, &meters);
    instance->GetPropertyValue(kProperty_PadTriggerStates, &triggers);
    // Pads run from 0 to 2, so 7 is out of range. The status is not looked at; the call only has
    // to return.
    PV_PadNameProperty outside{7, nullptr};
    UInt32 size = sizeof outside;
    instance->GetProperty(kProperty_PartName, kAudioUnitScope_Global, 0, &outside, &size);
    // Edits and requests naming pads that do not exist.
    const PV_PadEditProperty edit{kSwapPads, 0, 9, 0, true};
    // The status is dropped for both edits. One that took hold would alter parameter values, and
    // the Compare near the end would show it.
    instance->SetPropertyValue(kProperty_PadEditBuffer, edit);
    const PV_PadEditProperty negative{kCopyPad, -1, 1, 0, false};
    instance->SetPropertyValue(kProperty_PadEditBuffer, negative);
    const PV_KitFileProperty noUrl{nullptr, kKitFileLoad, nullptr, 0, false};
    {
        // The inner scope drops this request's alert before the next group of calls begins.
        QuietNotices quiet;
        if (instance->SetPropertyValue(kProperty_KitFile, noUrl) == noErr)
            return CheckOutcome::Fail(
                "a kit load without a URL expected to be refused, it answered noErr");
    }
    // Null strings where a name belongs: a status, no crash, no name changed.
    {
        QuietNotices quiet;
        ScratchFolder folder;
        CFStringRef none = nullptr;
        instance->SetPropertyValue(kProperty_KitName, none);
        const PV_PadNameProperty unnamed{0, nullptr};
        instance->SetPropertyValue(kProperty_PartName, unnamed);
        CFRef<CFURLRef> url = FileURL(folder / "unnamed.tkpl");
        // Everything but the name is valid in these two saves, so the null string is the only
        // thing the component can object to. Whether it refuses or ignores it is left open; what
        // counts are the names read back afterwards.
        const PV_KitFileProperty save{url.get(), kKitFileSave, nullptr, 0, false};
        instance->SetPropertyValue(kProperty_KitFile, save);
        const PV_PadFileProperty savePad{url.get(), kPadFileSave, 1, nullptr, false, false, 0};
        instance->SetPropertyValue(kProperty_PadFile, savePad);
        const InstrumentSnapshot after = Take(*instance);
        if (after.kitName.empty() || after.padNames[0].empty() || after.padNames[1].empty())
            return CheckOutcome::Fail(
                "null names expected to be refused or ignored, the kit is now named '" +
                after.kitName + "' and pads 1 and 2 '" + after.padNames[0] + "', '" +
                after.padNames[1] + "'");
    }
    // Compares parameter values only. Names are left out here because the test above has already
    // looked at them in its own way, asking just that none is empty.
    if (const std::string problem = Compare(before, Take(*instance), {}, false); !problem.empty())
        return CheckOutcome::Fail("refused property calls expected to change nothing: " + problem);
    if (Take(*instance).midiChannel != before.midiChannel)
        return CheckOutcome::Fail("a refused MIDI channel expected to change nothing");
    return CheckOutcome::Pass();
}

CheckOutcome GlobalVolumeExtremes(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance =
        context.host.OpenInitialized(ValidateFormat{});
    ValidateRenderer renderer(*instance);
    // The two ordinary values come last on purpose of order: a NaN that lingered inside the
    // instrument after the extreme ones would still spoil their output.
    for (const float volume : {std::nanf(""), INFINITY, -INFINITY, 1e30f, -1e30f, 0.0f, 1.0f}) {
        // Accepting and refusing are both allowed, so the status only goes into the failure
        // message. The verdict rests on the rendered samples.
        const OSStatus set = instance->SetPropertyValue(kProperty_GlobalVolume, volume);
        for (UInt8 key = 36; key <= 38; ++key)
            renderer.NoteOn(key, 100);
        // Starts the totals afresh, so a problem is reported for the volume being tried and not
        // for an earlier one. The 8192 frames are 16 blocks of 512.
        renderer.ResetTotal();
        if (const OSStatus status = renderer.RenderFrames(8192, 512); status != noErr)
            return CheckOutcome::Fail("render expected noErr, got " + StatusText(status));
        if (const std::string problem = renderer.Total().Problem(kPeakLimit); !problem.empty())
            return CheckOutcome::Fail("global volume " + Describe(volume) + " (" +
                                      (set == noErr ? "accepted" : "refused") + "): " + problem);
    }
    return CheckOutcome::Pass();
}

CheckOutcome PanicAndAudition(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance =
        context.host.OpenInitialized(ValidateFormat{});
    // Channel 10 matches the note sent below, whose status byte 0x99 is a note-on with channel
    // nibble 9, that is channel 10 when counted from 1.
    instance->SetPropertyValue(kProperty_GlobalMIDIChannel, UInt32{10});
    ValidateRenderer renderer(*instance);
    for (UInt32 pad = 0; pad < kPadCount; ++pad) {
        const PV_NoteTriggerProperty audition{pad, 1, 100};
        if (const OSStatus status = instance->SetPropertyValue(kProperty_NoteTrigger, audition);
            status != noErr)
            return CheckOutcome::Fail("an audition of pad " + std::to_string(pad + 1) +
                                      " expected noErr, got " + StatusText(status));
    }
    renderer.Midi(0x99, 36, 110);
    renderer.RenderFrames(2048, 512);
    // Guards the rest of the check: if nothing had sounded, the silence expected after the panic
    // would prove nothing.
    if (renderer.Total().nonZero == 0)
        return CheckOutcome::Fail(
            "auditions on the global channel 10 expected to sound, the output was silent");
    UInt8 triggers[kPadCount] = {};
    // Read after the render and before the panic, while the flags can still reflect the auditions.
    instance->GetPropertyValue(kProperty_PadTriggerStates, &triggers);
    if (triggers[0] != 1 || triggers[1] != 1 || triggers[2] != 1)
        return CheckOutcome::Fail("every pad's trigger flag expected after the auditions");
    if (const OSStatus status = instance->SetPropertyValue(kProperty_Panic, UInt32{kPanicBoth});
        status != noErr)
        return CheckOutcome::Fail("panic expected noErr, got " + StatusText(status));
    for (int block = 0;; ++block) {
        // Tested before each render, this allows blocks 0 to 86: 86 * 512 = 44032 is within 44100
        // and 87 * 512 = 44544 is not. That makes 87 blocks, just over one second at 44100 Hz.
        if (block * 512 > 44100)
            return CheckOutcome::Fail(
                "exact zeros expected within 1 s of the panic, last block peak " +
                std::to_string(renderer.Last().peak));
        renderer.RenderBlock(512);
        // Looks at the last block only, since the totals still hold the auditions. One block of
        // exact zeros ends the wait, while a tail that is merely very quiet keeps it going.
        if (renderer.Last().nonZero == 0)
            break;
    }
    // The totals were never reset, so this covers the auditions, the note and the fade after the
    // panic together.
    if (const std::string problem = renderer.Total().Problem(kPeakLimit); !problem.empty())
        return CheckOutcome::Fail(problem);
    return CheckOutcome::Pass();
}

} // namespace

// The lambdas capture the context by reference, which is sound because the report runs each one
// before it returns. A check that throws is recorded as failed and the next still runs. Reordering
// the checks changes the random values each receives.
void ValidateStateChecks::Run(ValidateContext& context) {
    context.report.Run("state-round-trip", [&] { return StateRoundTrip(context); });
    context.report.Run("state-restored-at-another-rate",
                       [&] { return StateAtAnotherRate(context); });
    context.report.Run("kit-file-round-trip", [&] { return KitFileRoundTrip(context); });
    context.report.Run("pad-file-round-trip", [&] { return PadFileRoundTrip(context); });
    context.report.Run("bad-call-hostile-files", [&] { return HostileFiles(context); });
    context.report.Run("bad-call-hostile-states", [&] { return HostileStates(context); });
    context.report.Run("bad-call-custom-properties", [&] { return PropertyBadCalls(context); });
    context.report.Run("process-global-volume-extremes",
                       [&] { return GlobalVolumeExtremes(context); });
    context.report.Run("process-panic-and-audition", [&] { return PanicAndAudition(context); });
}

} // namespace tkhost
