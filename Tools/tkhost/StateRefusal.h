// Why the instrument refuses a saved state: the component answers only with
// kAudioUnitErr_InvalidPropertyValue, so tkhost looks at the state for the reason.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <string>

namespace tkhost {

class StateRefusal {
public:
    // What in the state the component cannot take: it is not a dictionary, lacks or
    // has another "version", belongs to another component, holds no parameter
    // "data" or damaged data.
    static std::string Reason(CFPropertyListRef state, const ComponentDescription& component);
};

} // namespace tkhost
