// What a host-side record of an editor's sends puts on the instrument: a forwarding
// entry in front of the instrument's own on the unit's instance record (the same unit,
// so every listener keeps naming it), and a listener to every parameter's begin and end
// gestures, which have no entry call. Main thread only; in place before the render
// thread starts and taken away after it has stopped.
#pragma once

#include "GestureEvents.h"

#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AUComponent.h>

namespace tkhost {

class UnitCallHook {
public:
    explicit UnitCallHook(AudioUnit unit) noexcept : mUnit(unit) {}
    ~UnitCallHook() { Remove(); }
    UnitCallHook(const UnitCallHook&) = delete;
    UnitCallHook& operator=(const UnitCallHook&) = delete;

    // Puts entry in front of the unit's own, and has heard(self, ...) hear the gestures
    // of parameters 0 to count - 1. Nothing when already in place or without a unit.
    void Install(ComponentRoutine entry, AUEventListenerProc heard, void* self, AudioUnitParameterID count)
    {
        if (mEntry || !mUnit) return;
        mEntry = mUnit->entry;
        mUnit->entry = entry;
        if (AUEventListenerCreate(heard, self, nullptr, nullptr, 0, 0, &mListener) != noErr) {
            mListener = nullptr;
            return;
        }
        AddEveryGesture(mListener, mUnit, count);
    }

    // Stops listening and puts the unit's own entry back; again: nothing.
    void Remove()
    {
        if (mListener) {
            AUListenerDispose(mListener);
            mListener = nullptr;
        }
        if (mEntry) {
            mUnit->entry = mEntry;
            mEntry = nullptr;
        }
    }

    bool Installed() const noexcept { return mEntry != nullptr; }
    // The instrument's own entry, while the hook is in place.
    ComponentRoutine UnitEntry() const noexcept { return mEntry; }

private:
    AudioUnit mUnit;
    ComponentRoutine mEntry = nullptr;
    AUEventListenerRef mListener = nullptr;
};

} // namespace tkhost
