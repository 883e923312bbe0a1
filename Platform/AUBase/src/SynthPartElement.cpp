/*
 * Ties a part to its instrument and remembers its index.
 */
#include <AUBase/AUInstrumentBase.h>
#include <AUBase/SynthPartElement.h>

SynthPartElement::SynthPartElement(AUInstrumentBase* audioUnit, UInt32 partIndex)
    : AUElement(audioUnit), mPartIndex(partIndex) {}
