/*
 * Prints an instrument's parameters as a tab-separated table. The kit and the settings go in
 * first, so the values shown are those in force after both. The clump identifiers met while the
 * rows are written are collected and looked up by name afterwards. Saving the kit comes last, once
 * the whole table is out.
 */
#include "ParamsCommand.h"

#include "InstrumentSession.h"
#include "KitRequests.h"

#include <CoreFoundation/CFRef.h>
#include <Host/StatusName.h>

#include <cstdio>
#include <ostream>
#include <set>

namespace tkhost {

namespace {

std::string Text(CFStringRef string)
{
    if (!string)
        return "";
    // The maximum size leaves out the terminating NUL that CFStringGetCString writes, hence the 1.
    const CFIndex length = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string text(static_cast<std::size_t>(length), '\0');
    if (!CFStringGetCString(string, text.data(), length, kCFStringEncodingUTF8))
        return "";
    // The buffer was sized for the worst case, so it is cut at the terminator; the NULs left over
    // would otherwise be printed.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

} // namespace

int ParamsCommand::Run(const ParamsOptions& options, std::ostream& out, std::ostream& err)
{
    InstrumentSession session(options.componentPath);
    Host::AudioUnitInstance& instance = session.Instance();
    KitRequests::Apply(instance, options.kit, err);
    session.ApplySettings(options.settings, err);

    out << kHeader << "\n";
    // A set, so a clump shared by many parameters is listed once, in ascending order of
    // identifier.
    std::set<UInt32> clumps;
    for (const ParameterDescription& parameter : session.Parameters()) {
        const AudioUnitParameterID id = parameter.id;
        const AudioUnitParameterInfo& info = parameter.info;
        AudioUnitParameterValue value = 0;
        if (const OSStatus status = instance.GetParameter(id, &value); status != noErr)
            throw Failure("parameter " + std::to_string(id) + ": " + Host::DescribeStatus(status));

        std::string display;
        // The request carries a pointer to the value, not the value itself, so value must stay
        // alive during the call.
        AudioUnitParameterStringFromValue request{id, &value, nullptr};
        UInt32 size = sizeof request;
        if (instance.GetProperty(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &request,
                                 &size) == noErr) {
            // The caller owns the returned string, and CFRef releases it. When the property is
            // refused, the column stays empty and the row is still printed.
            CFRef<CFStringRef> string(request.outString);
            display = Text(string.get());
        }

        char line[512];
        std::snprintf(line, sizeof line, "%u\t%s\t%g\t%g\t%g\t%g\t%s\t0x%08X\t%u\n", id, parameter.name.c_str(),
                      info.minValue, info.maxValue, info.defaultValue, value, display.c_str(), info.flags,
                      info.clumpID);
        out << line;
        // The clump identifier means something only with this flag, so rows without it add no
        // clump line, though their clump column is still printed.
        if (info.flags & kAudioUnitParameterFlag_HasClump)
            clumps.insert(info.clumpID);
    }

    for (const UInt32 clump : clumps) {
        AudioUnitParameterNameInfo request{clump, kAudioUnitParameterName_Full, nullptr};
        UInt32 size = sizeof request;
        std::string name;
        if (instance.GetProperty(kAudioUnitProperty_ParameterClumpName, kAudioUnitScope_Global, 0, &request, &size) ==
            noErr) {
            CFRef<CFStringRef> string(request.outName);
            name = Text(string.get());
        }
        out << "clump\t" << clump << "\t" << name << "\n";
    }
    KitRequests::Save(instance, options.kit, out);
    return 0;
}

} // namespace tkhost
