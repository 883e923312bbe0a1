/*
 * Stands in front of the instrument's entry point while installed, forwards each call, and notes
 * what the editor did: meter reads, bad parameter values, notes and gestures. Thread-local
 * counters tell the editor's own calls from those of the host and from those the instrument makes
 * on itself. Calls arrive through RecordingEntry and gestures through HeardGesture; the Take
 * methods hand over what was gathered and clear it. One mutex guards the problems, gestures and
 * notes, while meter reads are counted atomically.
 */
#include "ValidateEditorRecorder.h"

#include "InstrumentSession.h"
#include "ValidateContext.h"

#include <TarvokinelleProperties.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tkhost {

namespace {

using namespace TarvokinelleProperty;

// Problems kept between two takes; more are counted, not kept.
constexpr std::size_t kMaxProblems = 64;

// The recorder in place: one per process, written on the main thread before the
// render thread starts and after it stops, read by the entry on any thread.
ValidateEditorRecorder* gRecorder = nullptr;
// Calls being forwarded on this thread (the instrument's calls on itself lie inside
// one), and the validation's own calls.
thread_local int tForwarding = 0;
thread_local int tHostCalls = 0;


} // namespace

// A counter rather than a flag, so scopes can nest: calls count as the host's until the outermost
// scope ends. It covers only the thread that made the scope.
ValidateEditorRecorder::HostScope::HostScope() { ++tHostCalls; }
ValidateEditorRecorder::HostScope::~HostScope() { --tHostCalls; }

ValidateEditorRecorder::ValidateEditorRecorder(AudioUnit unit, const std::array<Range, kParameterCount>& ranges)
    : mUnit(unit), mRanges(ranges)
{
}

ValidateEditorRecorder::~ValidateEditorRecorder() { Remove(); }

void ValidateEditorRecorder::Install()
{
    if (mHook.Installed()) return;
    if (gRecorder || !mUnit) throw Failure("the editor's calls cannot be recorded (a recorder is in place already)");
    // Set before the hook goes in, because RecordingEntry uses this pointer without testing it and
    // may be called as soon as the hook is in place.
    gRecorder = this;
    mHook.Install(&ValidateEditorRecorder::RecordingEntry, &ValidateEditorRecorder::HeardGesture, this,
                  kParameterCount);
}

void ValidateEditorRecorder::Remove()
{
    // Only the recorder whose hook is in place clears the pointer. Destroying one that was never
    // installed, or whose Install was refused, leaves the active one alone.
    if (mHook.Installed()) gRecorder = nullptr;
    mHook.Remove();
}

OSStatus ValidateEditorRecorder::RecordingEntry(ComponentParameters* params, void* storage)
{
    ValidateEditorRecorder* recorder = gRecorder;
    const ComponentRoutine entry = recorder->mHook.UnitEntry();
    // The render thread's calls, and every call the editor cannot be judged by, go
    // straight through.
    if (params->what != kAudioUnitSetParameterSelect && params->what != kAudioUnitSetPropertySelect &&
        params->what != kAudioUnitGetPropertySelect)
        return entry(params, storage);
    // Decided before the counter goes up. If the editor sets a property and the instrument then
    // sets a parameter on itself, the inner call finds tForwarding at 1 and is forwarded but not
    // recorded.
    const bool editors = tForwarding == 0 && tHostCalls == 0;
    ++tForwarding;
    const OSStatus status = entry(params, storage);
    --tForwarding;
    // Recorded after the call, since the status decides whether a meter read or a note-on counts.
    if (editors) recorder->Record(*params, status);
    return status;
}

void ValidateEditorRecorder::Record(const ComponentParameters& params, OSStatus status)
{
    // The first argument is a parameter or a property id, depending on the selector; the fourth is
    // likewise a value or a data pointer.
    const auto id = ComponentParamTo<UInt32>(params.params[0]);
    if (params.what == kAudioUnitGetPropertySelect) {
        if (id == kProperty_PeakMeters && status == noErr) mMeterReads.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (params.what == kAudioUnitSetParameterSelect) {
        const auto value = ComponentParamTo<Float32>(params.params[3]);
        if (id >= kParameterCount) return;
        const Range& range = mRanges[id];
        // Tested first because a NaN compares false with both limits and would pass the range test
        // below. The limits themselves are allowed, and a bad value is reported whatever status
        // the instrument returned.
        if (!std::isfinite(value))
            Problem("the editor set parameter " + std::to_string(id) + " to " + NumberText(value));
        else if (value < range.minValue || value > range.maxValue)
            Problem("the editor set parameter " + std::to_string(id) + " to " + NumberText(value) + ", outside " +
                    NumberText(range.minValue) + " to " + NumberText(range.maxValue));
        return;
    }
    if (id != kProperty_NoteTrigger) return;
    const auto* data = ComponentParamTo<const void*>(params.params[3]);
    const auto size = ComponentParamTo<UInt32>(params.params[4]);
    PV_NoteTriggerProperty note{};
    // Data shorter than the struct is ignored; from longer data only the leading bytes are copied.
    if (!data || size < sizeof note) return;
    std::memcpy(&note, data, sizeof note);
    if (note.part >= kPadCount) return;
    std::lock_guard<std::mutex> lock(mMutex);
    // Anything but 1 counts as a note-off and clears the pad even when the call failed. Two
    // note-ons and one note-off leave the pad silent here, with two notes counted as started.
    if (note.noteOn != 1) {
        // The instrument's note-off ends every note of the pad's key.
        mSounding[note.part] = false;
    } else if (status == noErr) {
        mSounding[note.part] = true;
        ++mNotesStarted;
    }
}

void ValidateEditorRecorder::HeardGesture(void* self, void*, const AudioUnitEvent* event, UInt64,
                                          AudioUnitParameterValue)
{
    if (!self || !event || tHostCalls > 0) return;
    auto* recorder = static_cast<ValidateEditorRecorder*>(self);
    const AudioUnitParameterID id = event->mArgument.mParameter.mParameterID;
    if (id >= kParameterCount) return;
    std::unique_lock<std::mutex> lock(recorder->mMutex);
    // Begins are counted per parameter, so two begins and one end leave the gesture open. Any
    // other event type is handled as an end.
    if (event->mEventType == kAudioUnitEvent_BeginParameterChangeGesture) {
        ++recorder->mOpenGestures[id];
        ++recorder->mGesturesBegun;
    } else if (recorder->mOpenGestures[id] > 0) {
        --recorder->mOpenGestures[id];
    } else {
        // Problem locks the same mutex, which is not recursive, so it must be released first or
        // this thread would deadlock.
        lock.unlock();
        recorder->Problem("the editor ended a gesture on parameter " + std::to_string(id) + " that it had not begun");
    }
}

void ValidateEditorRecorder::Problem(std::string text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mProblems.size() < kMaxProblems) mProblems.push_back(std::move(text));
}

std::vector<std::string> ValidateEditorRecorder::TakeProblems()
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> taken;
    // The swap empties the kept list under the lock, which makes room for new problems.
    taken.swap(mProblems);
    return taken;
}

std::vector<AudioUnitParameterID> ValidateEditorRecorder::TakeOpenGestures()
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<AudioUnitParameterID> open;
    for (AudioUnitParameterID id = 0; id < kParameterCount; ++id)
        if (mOpenGestures[id] > 0) open.push_back(id);
    // Forgets the open gestures, so an end that arrives after this take for an earlier begin is
    // reported as not begun.
    mOpenGestures.fill(0);
    return open;
}

std::vector<UInt32> ValidateEditorRecorder::TakeSoundingPads()
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<UInt32> pads;
    for (UInt32 pad = 0; pad < kPadCount; ++pad)
        if (mSounding[pad]) pads.push_back(pad);
    // Each sounding pad is handed out once; a later note-off for it changes nothing.
    mSounding.fill(false);
    return pads;
}

// A running total that the takes do not reset, so a caller wanting one stretch subtracts an
// earlier reading.
std::int64_t ValidateEditorRecorder::GesturesBegun() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mGesturesBegun;
}

std::int64_t ValidateEditorRecorder::NotesStarted() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mNotesStarted;
}

} // namespace tkhost
