/*
 * Forwards its constructor arguments unchanged to AUInstrumentBase; the group and part counts are
 * the caller's choice, not fixed here.
 */
#include <AUBase/AUMonotimbralInstrumentBase.h>

AUMonotimbralInstrumentBase::AUMonotimbralInstrumentBase(ComponentInstance instance, UInt32 numInputs,
                                                         UInt32 numOutputs, UInt32 numGroups, UInt32 numParts)
    : AUInstrumentBase(instance, numInputs, numOutputs, numGroups, numParts) {}

AUMonotimbralInstrumentBase::~AUMonotimbralInstrumentBase() = default;
