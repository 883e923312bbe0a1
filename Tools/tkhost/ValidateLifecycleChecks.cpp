/*
 * Checks how the component opens, initialises, renders and cleans up, and whether the facts it
 * reports about itself match fixed expectations. Each check opens its own instance, so none
 * depends on what another left behind, and returns at the first mismatch with a message giving
 * what was expected. Only the cycle check initialises its instance and renders; the others query
 * one that is merely open. A failure to open throws from the host and does not come back as an
 * outcome.
 */
#include "ValidateLifecycleChecks.h"

#include "ValidateRenderer.h"

#include <CoreFoundation/CFRef.h>
#include <Host/ComponentBundle.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tkhost {

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Compared with both the answer of the component's code and the version in Info.plist, so a new
// version has to change in all three places.
constexpr UInt32 kExpectedVersion = 0x00010200;
// Three pads of 99 parameters and one global parameter, which has the last identifier, 297.
constexpr UInt32 kParameterCount = 298;

// Measures opening and sets no time limit: the figures go into the passing message, and only an
// instance that fails to open ends the check early.
CheckOutcome OpenClose(ValidateContext& context) {
    constexpr int kOpens = 100;
    std::vector<double> warm;
    double first = 0.0;
    for (int i = 0; i < kOpens; ++i) {
        const auto start = Clock::now();
        std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
        // The time is taken before the instance is closed, so closing is not part of it. Closing
        // at once also means that these instances never exist side by side.
        const double opened = Milliseconds(Clock::now() - start);
        instance.reset();
        // The first open is kept apart because it may include one-time work that would distort the
        // median and maximum of the others.
        if (i == 0)
            first = opened;
        else
            warm.push_back(opened);
    }
    std::sort(warm.begin(), warm.end());
    char text[256];
    std::snprintf(
        text, sizeof text,
        "cold open %.2f ms (bundle %.2f ms, first instance %.3f ms), warm open median %.3f ms, "
        "max %.3f ms over %d",
        context.host.BundleOpenSeconds() * 1000.0 + first,
        context.host.BundleOpenSeconds() * 1000.0, first, warm[warm.size() / 2], warm.back(),
        kOpens - 1);
    return CheckOutcome::Pass(text);
}

// Takes one instance through repeated set-up, rendering and clean-up, so that state left over from
// one cycle can show up in the next.
CheckOutcome InitializeCleanupCycles(ValidateContext& context) {
    static constexpr UInt32 kMaxFrames[] = {512, 64, 4096, 1, 333, 1024, 128, 2048, 17, 512};
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    const int cycles = context.quick ? 10 : 30;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        ValidateFormat format;
        // Sizes jump up and down, so buffers must both grow and shrink between cycles. The table
        // has ten entries: a quick run covers it once, a full run three times.
        format.maxFrames = kMaxFrames[cycle % std::size(kMaxFrames)];
        // Odd cycles use 48000 Hz. As the table length is even, a table entry meets the same rate
        // on each pass: cycles 3 and 13 both use 1 frame at 48000 Hz.
        format.sampleRate = cycle % 2 ? 48000.0 : 44100.0;
        if (const OSStatus status = ValidateHost::Configure(*instance, format); status != noErr)
            return CheckOutcome::Fail("Initialize " + std::to_string(cycle + 1) + " (" +
                                      DescribeFormat(format) + ") expected noErr, got " +
                                      StatusText(status));
        // Created after Configure and local to the cycle, so no renderer outlives the format it
        // was made for.
        ValidateRenderer renderer(*instance);
        renderer.NoteOn(36);
        renderer.NoteOn(37);
        renderer.NoteOn(38);
        // The total stays at 4096 frames whatever the maximum is, so each cycle has about 85 to 93
        // ms in which its notes can sound.
        if (const OSStatus status = renderer.RenderFrames(4096, format.maxFrames); status != noErr)
            return CheckOutcome::Fail("render after Initialize " + std::to_string(cycle + 1) +
                                      " expected noErr, got " + StatusText(status));
        if (const std::string problem = renderer.Total().Problem(kPeakLimit); !problem.empty())
            return CheckOutcome::Fail("after Initialize " + std::to_string(cycle + 1) + ": " +
                                      problem);
        if (!renderer.GuardProblem().empty())
            return CheckOutcome::Fail("nothing written outside the buffers expected: " +
                                      renderer.GuardProblem());
        // Silence needs a test of its own: an instrument that lost its sounds in the previous
        // clean-up could otherwise render without an error.
        if (renderer.Total().nonZero == 0)
            return CheckOutcome::Fail("notes after Initialize " + std::to_string(cycle + 1) +
                                      " expected to sound, "
                                      "the output was silent");
        // Needed before the next pass, because Configure expects an uninitialised instance.
        if (const OSStatus status = instance->Uninitialize(); status != noErr)
            return CheckOutcome::Fail("Uninitialize " + std::to_string(cycle + 1) +
                                      " expected noErr, got " + StatusText(status));
    }
    return CheckOutcome::Pass(std::to_string(cycles) + " cycles");
}

CheckOutcome Version(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    // The version comes back in a signed result, hence the casts to UInt32 for comparing and
    // printing.
    const OSStatus version = CallComponentVersion(instance->Unit());
    char text[160];
    if (static_cast<UInt32>(version) != kExpectedVersion) {
        std::snprintf(text, sizeof text, "version 0x%08X expected, the component answers 0x%08X",
                      kExpectedVersion, static_cast<UInt32>(version));
        return CheckOutcome::Fail(text);
    }
    // The code and the property list state the version separately, so agreement of one with the
    // expected value says nothing about the other.
    if (context.host.Component().version != kExpectedVersion) {
        std::snprintf(text, sizeof text,
                      "Info.plist version 0x%08X expected to match, it is 0x%08X", kExpectedVersion,
                      context.host.Component().version);
        return CheckOutcome::Fail(text);
    }
    return CheckOutcome::Pass();
}

CheckOutcome ChannelConfigurations(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    UInt32 size = 0;
    // Starts as true so that a component that leaves it unset fails the read-only test below.
    bool writable = true;
    if (const OSStatus status = instance->GetPropertyInfo(
            kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, &size, &writable);
        status != noErr)
        return CheckOutcome::Fail("channel configurations expected, info answered " +
                                  StatusText(status));
    // An AUChannelInfo is two 16-bit counts, so two configurations take 8 bytes.
    if (size != 2 * sizeof(AUChannelInfo) || writable)
        return CheckOutcome::Fail("two read-only configurations expected, info says " +
                                  std::to_string(size) + " bytes" + (writable ? ", writable" : ""));
    // Room for four entries, twice what is expected, so that a longer answer shows in the returned
    // size and is not cut to fit.
    AUChannelInfo configurations[4]{};
    size = sizeof configurations;
    if (const OSStatus status =
            instance->GetProperty(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global,
                                  0, configurations, &size);
        status != noErr)
        return CheckOutcome::Fail("channel configurations expected, get answered " +
                                  StatusText(status));
    // The size is tested again because the get reports it independently of the info call. Zero
    // inputs mean an instrument without audio input, and the mono entry must come before the
    // stereo one.
    if (size != 2 * sizeof(AUChannelInfo) || configurations[0].inChannels != 0 ||
        configurations[0].outChannels != 1 || configurations[1].inChannels != 0 ||
        configurations[1].outChannels != 2)
        return CheckOutcome::Fail("{0 in, 1 out} and {0 in, 2 out} expected, got " +
                                  std::to_string(size) + " bytes: {" +
                                  std::to_string(configurations[0].inChannels) + ", " +
                                  std::to_string(configurations[0].outChannels) + "}, {" +
                                  std::to_string(configurations[1].inChannels) + ", " +
                                  std::to_string(configurations[1].outChannels) + "}");
    return CheckOutcome::Pass();
}

// The beginning a parameter's name must have: identifiers 0 to 98 give "01:", 99 to 197 "02:" and
// 198 to 296 "03:".
std::string ExpectedPrefix(AudioUnitParameterID id) {
    // The global parameter needs its own case, since 297 / 99 + 1 would give "04:".
    if (id == kParameterCount - 1)
        return "Global:";
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02u:", id / 99 + 1);
    return prefix;
}

// Checks the list first and then each parameter's names, flags, clump, limits and current value,
// ending with the names of the clumps.
CheckOutcome Parameters(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    std::vector<AudioUnitParameterID> ids;
    if (const OSStatus status = instance->GetParameterList(&ids); status != noErr)
        return CheckOutcome::Fail("a parameter list expected, got " + StatusText(status));
    if (ids.size() != kParameterCount)
        return CheckOutcome::Fail("298 parameters expected, the list holds " +
                                  std::to_string(ids.size()));
    for (UInt32 i = 0; i < kParameterCount; ++i) {
        const AudioUnitParameterID id = ids[i];
        // Identifiers must equal their positions, because the pad and clump arithmetic here is
        // done on the identifier itself.
        if (id != i)
            return CheckOutcome::Fail("identifiers 0 to 297 in order expected, entry " +
                                      std::to_string(i) + " is " + std::to_string(id));
        AudioUnitParameterInfo info{};
        if (const OSStatus status = instance->GetParameterInfo(id, &info); status != noErr)
            return CheckOutcome::Fail("information of parameter " + std::to_string(id) +
                                      " expected, got " + StatusText(status));
        // Owns the string only if the component asks the caller to release it, and keeps it alive
        // until the end of this pass, past the comparison with the plain name.
        CFRef<CFStringRef> nameString;
        if (info.cfNameString && (info.flags & kAudioUnitParameterFlag_CFNameRelease))
            nameString.Reset(info.cfNameString);
        const std::string name(info.name, strnlen(info.name, sizeof info.name));
        const std::string where = "parameter " + std::to_string(id) + " (" + name + ")";
        const std::string prefix = ExpectedPrefix(id);
        // The name must be longer than the prefix: "01:" alone fails.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            return CheckOutcome::Fail(where + ": a name starting with " + prefix + " expected");
        // The flag is tested first, so the string is compared only when the component says it
        // supplied one.
        if (!(info.flags & kAudioUnitParameterFlag_HasCFNameString) ||
            CFText(info.cfNameString) != name)
            return CheckOutcome::Fail(where + ": a name string equal to the name expected, got '" +
                                      CFText(info.cfNameString) + "'");
        const UInt32 needed = kAudioUnitParameterFlag_IsReadable |
                              kAudioUnitParameterFlag_IsWritable | kAudioUnitParameterFlag_HasClump;
        if ((info.flags & needed) != needed)
            return CheckOutcome::Fail(where + ": readable, writable and clumped expected");
        // Clumps 1 to 3 are the pads and 4 the global parameter: identifier 98 belongs to clump 1,
        // 99 to clump 2.
        const UInt32 clump = id == kParameterCount - 1 ? 4 : id / 99 + 1;
        if (info.clumpID != clump)
            return CheckOutcome::Fail(where + ": clump " + std::to_string(clump) +
                                      " expected, got " + std::to_string(info.clumpID));
        // The negated comparison also refuses a limit that is NaN, which a plain min > max would
        // let through.
        if (!(info.minValue <= info.maxValue) || info.defaultValue < info.minValue ||
            info.defaultValue > info.maxValue)
            return CheckOutcome::Fail(
                where + ": min <= max and the default between them expected, got " +
                std::to_string(info.minValue) + ", " + std::to_string(info.maxValue) + ", " +
                std::to_string(info.defaultValue));
        AudioUnitParameterValue value = 0;
        // The current value only has to be finite; it is not compared with the limits.
        if (instance->GetParameter(id, &value) != noErr || !std::isfinite(value))
            return CheckOutcome::Fail(where + ": a finite current value expected");
    }
    for (UInt32 clump = 1; clump <= 4; ++clump) {
        // The same structure carries the question in and the answer out: the clump and the wanted
        // length go in, and outName is filled by the component.
        AudioUnitParameterNameInfo request{clump, kAudioUnitParameterName_Full, nullptr};
        UInt32 size = sizeof request;
        const OSStatus status = instance->GetProperty(kAudioUnitProperty_ParameterClumpName,
                                                      kAudioUnitScope_Global, 0, &request, &size);
        // The returned string belongs to the caller, so it is taken over before the tests and
        // released on the failing path as well.
        CFRef<CFStringRef> name(request.outName);
        if (status != noErr || CFText(name.get()).empty())
            return CheckOutcome::Fail("a name for clump " + std::to_string(clump) +
                                      " expected, got " + StatusText(status));
    }
    return CheckOutcome::Pass();
}

CheckOutcome ViewComponent(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    UInt32 size = 0;
    // The property is a list, and its size gives the number of entries: exactly one description is
    // accepted. Whether it is writable is not asked.
    if (const OSStatus status = instance->GetPropertyInfo(
            kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, &size, nullptr);
        status != noErr || size != sizeof(ComponentDescription))
        return CheckOutcome::Fail("one view component expected, info answered " +
                                  StatusText(status) + " with " + std::to_string(size) + " bytes");
    ComponentDescription description{};
    size = sizeof description;
    if (const OSStatus status = instance->GetProperty(
            kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, &description, &size);
        status != noErr)
        return CheckOutcome::Fail("the view component expected, got " + StatusText(status));
    // Type, subtype and manufacturer together identify the view; the flags of the description are
    // not compared.
    if (description.componentType != FourCC("auvw") ||
        description.componentSubType != FourCC("tkpc") ||
        description.componentManufacturer != FourCC("Pldv"))
        return CheckOutcome::Fail("'auvw' 'tkpc' 'Pldv' expected, got '" +
                                  Host::FourCharString(description.componentType) + "' '" +
                                  Host::FourCharString(description.componentSubType) + "' '" +
                                  Host::FourCharString(description.componentManufacturer) + "'");
    return CheckOutcome::Pass();
}

bool HasKey(CFDictionaryRef dictionary, const char* key) {
    // A newly made string serves as the key because dictionaries with the standard Core Foundation
    // callbacks compare keys by content, not by address.
    CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
    return CFDictionaryContainsKey(dictionary, name.get());
}

// Looks only for the presence of the keys in the saved state, not at the types or values stored
// under them.
CheckOutcome ClassInfoKeys(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    CFRef<CFPropertyListRef> state;
    if (const OSStatus status = instance->SaveState(&state); status != noErr)
        return CheckOutcome::Fail("a saved state expected, got " + StatusText(status));
    // The null test must come first, since CFGetTypeID cannot be given a null reference.
    if (!state || CFGetTypeID(state.get()) != CFDictionaryGetTypeID())
        return CheckOutcome::Fail("the saved state expected to be a dictionary");
    const auto dictionary = static_cast<CFDictionaryRef>(state.get());
    // The first six are the standard keys of an Audio Unit preset; the others are the instrument's
    // own.
    static constexpr const char* kKeys[] = {
        "version",       "type",    "subtype", "manufacturer", "data",  "name",
        "versionNumber", "kitName", "Pad 1",   "Pad 2",        "Pad 3", "globalMIDIChannel",
        "globalVolume"};
    // Missing keys are gathered first, so that one run names them all.
    std::string missing;
    for (const char* key : kKeys)
        if (!HasKey(dictionary, key))
            missing += std::string(missing.empty() ? "" : ", ") + "\"" + key + "\"";
    if (!missing.empty())
        return CheckOutcome::Fail("the saved state lacks " + missing);
    return CheckOutcome::Pass();
}

} // namespace

void ValidateLifecycleChecks::Run(ValidateContext& context) {
    context.report.Run("open-close-100", [&] { return OpenClose(context); });
    context.report.Run("initialize-cleanup-cycles",
                       [&] { return InitializeCleanupCycles(context); });
    context.report.Run("info-version", [&] { return Version(context); });
    context.report.Run("info-channel-configurations",
                       [&] { return ChannelConfigurations(context); });
    context.report.Run("info-parameters", [&] { return Parameters(context); });
    context.report.Run("info-view-component", [&] { return ViewComponent(context); });
    context.report.Run("info-class-info-keys", [&] { return ClassInfoKeys(context); });
}

} // namespace tkhost
