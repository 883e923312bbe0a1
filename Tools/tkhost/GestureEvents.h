// The begin and end gestures of the unit's parameters 0 to count - 1, added to a
// listener: what the hosts' records of an editor's sends hear of its gestures.
#pragma once

#include <AudioToolbox/AudioUnitUtilities.h>

namespace tkhost {

inline void AddEveryGesture(AUEventListenerRef listener, AudioUnit unit, AudioUnitParameterID count)
{
    AudioUnitEvent event{};
    for (AudioUnitParameterID id = 0; id < count; ++id) {
        event.mArgument.mParameter = {unit, id, kAudioUnitScope_Global, 0};
        for (AudioUnitEventType type :
             {kAudioUnitEvent_BeginParameterChangeGesture, kAudioUnitEvent_EndParameterChangeGesture}) {
            event.mEventType = type;
            AUEventListenerAddEventType(listener, nullptr, &event);
        }
    }
}

} // namespace tkhost
