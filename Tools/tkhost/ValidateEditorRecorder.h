// What the editor asks of the instrument while the editor checks run, seen where the
// instrument receives it: a forwarding entry in front of the instrument's own on the
// unit's instance record counts the editor's reads of the peak meters, follows the
// pads it plays through the note-trigger property and keeps the parameter sets that
// are not finite or lie outside their range; a listener without a run loop follows
// the gestures it begins and ends.
//
// Calls the instrument makes on itself while it handles one, and the validation's own
// calls (HostScope), are not the editor's and are not recorded. The entry is put in
// place before the render thread starts and taken out after it has stopped; the render
// thread's calls go straight through it. Reports and resets come on the main thread.
#pragma once

#include "UnitCallHook.h"

#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AudioUnit.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tkhost {

class ValidateEditorRecorder {
public:
    static constexpr AudioUnitParameterID kParameterCount = 298;
    static constexpr UInt32 kPadCount = 3;

    // The values each parameter means: a set outside them is the editor's fault.
    struct Range {
        float minValue = 0;
        float maxValue = 0;
    };

    ValidateEditorRecorder(AudioUnit unit, const std::array<Range, kParameterCount>& ranges);
    ~ValidateEditorRecorder();
    ValidateEditorRecorder(const ValidateEditorRecorder&) = delete;
    ValidateEditorRecorder& operator=(const ValidateEditorRecorder&) = delete;

    // Puts the entry and the gesture listener in place; throws Failure when another
    // recorder is in place already.
    void Install();
    // Puts the instrument's entry back; again: nothing.
    void Remove();

    // The validation's own calls on this thread while one lives.
    class HostScope {
    public:
        HostScope();
        ~HostScope();
        HostScope(const HostScope&) = delete;
        HostScope& operator=(const HostScope&) = delete;
    };

    // Reads of the peak meters the editor has made so far.
    std::int64_t MeterReads() const { return mMeterReads.load(std::memory_order_relaxed); }

    // What went wrong since the last call, one text each: an end of a gesture that was
    // not begun, a set that is not finite or lies outside its range.
    std::vector<std::string> TakeProblems();
    // The parameters whose gesture the editor began and has not ended, then forgotten.
    std::vector<AudioUnitParameterID> TakeOpenGestures();
    // The pads the editor started a note on (a successful note-on) after their last
    // note-off, then forgotten.
    std::vector<UInt32> TakeSoundingPads();
    // Gestures begun and notes started so far.
    std::int64_t GesturesBegun() const;
    std::int64_t NotesStarted() const;

private:
    static OSStatus RecordingEntry(ComponentParameters* params, void* storage);
    static void HeardGesture(void* self, void* object, const AudioUnitEvent* event, UInt64 hostTime,
                             AudioUnitParameterValue value);
    void Record(const ComponentParameters& params, OSStatus status);
    void Problem(std::string text);

    AudioUnit mUnit;
    std::array<Range, kParameterCount> mRanges;
    UnitCallHook mHook{mUnit};
    std::atomic<std::int64_t> mMeterReads{0};

    mutable std::mutex mMutex; // guards what follows (never taken on the render thread)
    std::array<int, kParameterCount> mOpenGestures{};
    std::array<bool, kPadCount> mSounding{};
    std::int64_t mGesturesBegun = 0;
    std::int64_t mNotesStarted = 0;
    std::vector<std::string> mProblems;
};

} // namespace tkhost
