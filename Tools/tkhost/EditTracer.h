// The trace of `tkhost edit --trace FILE`: one line for each parameter set, gesture
// begin and end, and property set the editor makes, as the instrument receives it.
//
// Sets are seen where the instrument receives them: the tracer puts a forwarding entry
// in front of the instrument's own on the unit's instance record (the same unit, so
// every listener keeps naming it), and writes the outermost set calls that arrive
// there. Calls the instrument makes on itself while it handles one (the parameters a
// kit load writes) and the host's own calls (HostCall) are not written. Gestures have
// no entry call: a listener without a run loop hears them as they are announced.
//
// Lines: "<seconds> param <id> <value>", "<seconds> begin <id>", "<seconds> end <id>",
// "<seconds> property <0xid> <name> <what was set>", each ending in " -> <status>"
// when the instrument refused it. Main thread only; the entry is put in place before
// the render thread starts and taken out after it has stopped.
#pragma once

#include "UnitCallHook.h"

#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AudioUnit.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace tkhost {

class EditTracer {
public:
    // Opens (creates or truncates) the file. Throws Failure when it cannot.
    EditTracer(AudioUnit unit, const std::string& path);
    ~EditTracer();
    EditTracer(const EditTracer&) = delete;
    EditTracer& operator=(const EditTracer&) = delete;

    // Starts tracing the unit's sets and gestures.
    void Start();
    // Puts the instrument's entry back and stops listening; again: nothing.
    void Stop();

    // The host's own calls made while one lives on this thread are not traced.
    class HostCall {
    public:
        HostCall();
        ~HostCall();
        HostCall(const HostCall&) = delete;
        HostCall& operator=(const HostCall&) = delete;
    };

private:
    static OSStatus TracingEntry(ComponentParameters* params, void* storage);
    static void HeardGesture(void* self, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                             AudioUnitParameterValue value);
    void WriteSet(const ComponentParameters& params, OSStatus status);
    void WriteLine(const std::string& text, OSStatus status);

    AudioUnit mUnit;
    std::FILE* mFile = nullptr;
    UnitCallHook mHook{mUnit};
    std::chrono::steady_clock::time_point mStart;
};

} // namespace tkhost
