/*
 * Writes a timed line for each parameter or property set that comes to the unit from outside, and
 * for gesture begins and ends. Start puts TracingEntry in front of the unit's own entry and
 * registers HeardGesture; both end in WriteLine. The entry is a plain function, so it finds its
 * tracer through a global, and per-thread counters keep out the unit's calls on itself and the
 * host's calls. Start and Stop must run while no render thread does, since the entry reads that
 * global without a lock.
 */
#include "EditTracer.h"

#include "InstrumentSession.h"

#include <TarvokinelleProperties.h>

#include <Host/StatusName.h>

#include <AudioUnit/AudioUnitProperties.h>

#include <CoreFoundation/CFPlatform.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

namespace tkhost {

namespace {

using namespace TarvokinelleProperty;

constexpr AudioUnitParameterID kParameterCount = 298;

// The tracer in place: one per process, written on the main thread before the render
// thread starts and after it stops, read by the entry on any thread.
EditTracer* gTracer = nullptr;
// Set calls being forwarded on this thread (the instrument's calls on itself lie
// inside one), and the host's own calls.
thread_local int tForwarding = 0;
thread_local int tHostCalls = 0;

// Copies the record out only if the caller gave enough bytes, so a short one is never read past
// its end and record keeps its old value. A larger size is accepted. Copying also avoids any
// demand on the data's alignment.
template <typename T> bool ReadRecord(const void* data, UInt32 size, T& record)
{
    if (!data || size < sizeof(T)) return false;
    std::memcpy(&record, data, sizeof(T));
    return true;
}

std::string Quoted(CFStringRef text)
{
    // The pointer comes out of a raw record, so its type is checked before it is used as a string.
    if (!text || CFGetTypeID(text) != CFStringGetTypeID()) return "(none)";
    std::string quoted(1, '"');
    quoted += CFPlatform::ToStdString(text);
    quoted += '"';
    return quoted;
}

std::string PathOf(CFURLRef url)
{
    if (!url || CFGetTypeID(url) != CFURLGetTypeID()) return "(no file)";
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    std::string text = path ? CFPlatform::ToStdString(path) : "(no file)";
    // The path comes from a Copy function, so it is owned here and has to be released.
    if (path) CFRelease(path);
    return text;
}

// The property's name and what the set carried, as far as the record can be read.
std::string DescribeProperty(AudioUnitPropertyID id, const void* data, UInt32 size)
{
    std::ostringstream text;
    switch (id) {
    case kProperty_KitName: {
        CFStringRef name = nullptr;
        text << "KitName " << (ReadRecord(data, size, name) ? Quoted(name) : "(short record)");
        break;
    }
    case kProperty_PartName: {
        PV_PadNameProperty record{};
        if (ReadRecord(data, size, record)) text << "PartName pad " << record.mIndex << " " << Quoted(record.mNameString);
        else text << "PartName (short record)";
        break;
    }
    case kProperty_KitFile: {
        PV_KitFileProperty record{};
        if (ReadRecord(data, size, record))
            text << "KitFile op " << int(record.op) << " " << PathOf(record.url) << (record.preview ? " preview" : "");
        else text << "KitFile (short record)";
        break;
    }
    case kProperty_PadFile: {
        PV_PadFileProperty record{};
        if (ReadRecord(data, size, record))
            text << "PadFile op " << int(record.op) << " pad " << record.part << " " << PathOf(record.url)
                 << (record.loadMIDIKeys ? " with keys" : "");
        else text << "PadFile (short record)";
        break;
    }
    case kProperty_PadEditBuffer: {
        PV_PadEditProperty record{};
        if (ReadRecord(data, size, record))
            text << "PadEditBuffer op " << int(record.op) << " from " << record.source << " to " << record.destination
                 << " slot " << record.slot << (record.withMIDIKeys ? " with keys" : "");
        else text << "PadEditBuffer (short record)";
        break;
    }
    case kProperty_NoteTrigger: {
        PV_NoteTriggerProperty record{};
        if (ReadRecord(data, size, record))
            text << "NoteTrigger pad " << record.part << (record.noteOn == 1 ? " on " : " off ") << record.velocity;
        else text << "NoteTrigger (short record)";
        break;
    }
    case kProperty_GlobalVolume: {
        Float32 gain = 0;
        text << "GlobalVolume " << (ReadRecord(data, size, gain) ? std::to_string(gain) : "(short record)");
        break;
    }
    // For these five only the leading UInt32 of the data is written; anything behind it is left
    // out.
    case kProperty_GlobalMIDIChannel:
    case kProperty_Panic:
    case kProperty_PadViewMode:
    case kProperty_Choke:
    case kProperty_PadVelocity: {
        const char* name = id == kProperty_GlobalMIDIChannel ? "GlobalMIDIChannel"
                           : id == kProperty_Panic           ? "Panic"
                           : id == kProperty_PadViewMode     ? "PadViewMode"
                           : id == kProperty_Choke           ? "Choke"
                                                             : "PadVelocity";
        UInt32 first = 0;
        text << name << " " << (ReadRecord(data, size, first) ? std::to_string(first) : "(short record)");
        break;
    }
    default:
        // The ID is already on the line from WriteSet, so the size is all that is added for a
        // property not described above.
        text << "size " << size;
        break;
    }
    return text.str();
}

} // namespace

// While one of these objects lives, sets and gestures on this thread are left out of the trace. It
// is a counter and not a flag, so scopes may nest.
EditTracer::HostCall::HostCall() { ++tHostCalls; }
EditTracer::HostCall::~HostCall() { --tHostCalls; }

EditTracer::EditTracer(AudioUnit unit, const std::string& path) : mUnit(unit)
{
    // Opening for writing empties a file that is already there.
    mFile = std::fopen(path.c_str(), "w");
    if (!mFile) throw Failure("--trace " + path + ": cannot be written: " + std::strerror(errno));
}

EditTracer::~EditTracer()
{
    // The hook comes off before the file closes, so no traced call can write to a closed file.
    Stop();
    if (mFile) std::fclose(mFile);
}

void EditTracer::Start()
{
    // Does nothing if this tracer already runs, if there is no unit, or if another tracer is in
    // place, since the global holds just one.
    if (mHook.Installed() || !mUnit || gTracer) return;
    // The clock and the global are set before the hook goes in, because the first call through it
    // may come at once and uses both.
    mStart = std::chrono::steady_clock::now();
    gTracer = this;
    mHook.Install(&EditTracer::TracingEntry, &EditTracer::HeardGesture, this, kParameterCount);
}

void EditTracer::Stop()
{
    // The global is cleared only by the tracer that installed its hook, so stopping one that never
    // started leaves the active one alone.
    if (mHook.Installed()) gTracer = nullptr;
    mHook.Remove();
    if (mFile) std::fflush(mFile);
}

OSStatus EditTracer::TracingEntry(ComponentParameters* params, void* storage)
{
    EditTracer* tracer = gTracer;
    const ComponentRoutine entry = tracer->mHook.UnitEntry();
    // Everything but the two set calls (the render thread's render above all) goes
    // straight through.
    if (params->what != kAudioUnitSetParameterSelect && params->what != kAudioUnitSetPropertySelect)
        return entry(params, storage);
    // Decided before the counter goes up, so only the outermost set counts. If the editor sets a
    // property and the unit answers by setting a parameter on itself, the inner call finds
    // tForwarding at 1 and is forwarded without a line.
    const bool traced = tForwarding == 0 && tHostCalls == 0;
    ++tForwarding;
    const OSStatus status = entry(params, storage);
    --tForwarding;
    // Written after the call returns, so that the line can carry its status.
    if (traced) tracer->WriteSet(*params, status);
    return status;
}

void EditTracer::HeardGesture(void* self, void*, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue)
{
    // Gestures are checked against the host's calls only, so one sent from inside a forwarded set
    // is still written.
    if (!self || !event || tHostCalls > 0) return;
    std::ostringstream text;
    text << (event->mEventType == kAudioUnitEvent_BeginParameterChangeGesture ? "begin " : "end ")
         << event->mArgument.mParameter.mParameterID;
    static_cast<EditTracer*>(self)->WriteLine(text.str(), noErr);
}

void EditTracer::WriteSet(const ComponentParameters& params, OSStatus status)
{
    std::ostringstream text;
    if (params.what == kAudioUnitSetParameterSelect) {
        // Index 0 holds the ID in both calls; index 3 holds the parameter's value or the
        // property's data pointer, and index 4 the data size. The scope and element in between are
        // not written.
        text << "param " << ComponentParamTo<UInt32>(params.params[0]) << " "
             << ComponentParamTo<Float32>(params.params[3]);
    } else {
        const auto id = ComponentParamTo<UInt32>(params.params[0]);
        // Large enough for any ID: "0x", eight digits and the final null take 11 characters.
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", id);
        text << "property " << hex << " "
             << DescribeProperty(id, ComponentParamTo<const void*>(params.params[3]), ComponentParamTo<UInt32>(params.params[4]));
    }
    WriteLine(text.str(), status);
}

void EditTracer::WriteLine(const std::string& text, OSStatus status)
{
    if (!mFile) return;
    // Seconds since Start on a clock that does not jump when the system time is changed. Setting
    // parameter 12 to 0.5 after a second and a quarter gives "1.250 param 12 0.5"; a failed call
    // adds an arrow and the status.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    std::fprintf(mFile, "%.3f %s", seconds, text.c_str());
    if (status != noErr) std::fprintf(mFile, " -> %s", Host::DescribeStatus(status).c_str());
    std::fputc('\n', mFile);
    // Flushed line by line, so the trace can be followed during the run and is kept if the process
    // crashes.
    std::fflush(mFile);
}

} // namespace tkhost
