// An instrument that plays one timbre on every channel.
#pragma once

#include <AUBase/AUInstrumentBase.h>

class AUMonotimbralInstrumentBase : public AUInstrumentBase {
public:
    AUMonotimbralInstrumentBase(ComponentInstance instance, UInt32 numInputs, UInt32 numOutputs,
                                UInt32 numGroups = 16, UInt32 numParts = 0);
    ~AUMonotimbralInstrumentBase() override;
};
