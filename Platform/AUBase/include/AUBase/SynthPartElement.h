// A part of a multitimbral instrument. The base only gives the part scope its
// element type; it holds the part's parameters.
#pragma once

#include <AUBase/AUElement.h>

class AUInstrumentBase;

class SynthPartElement : public AUElement {
public:
    SynthPartElement(AUInstrumentBase* audioUnit, UInt32 partIndex);
    UInt32 PartIndex() const { return mPartIndex; }

private:
    UInt32 mPartIndex;
};
