/*
 * Resizes a scope's element list: shrinking drops the highest-numbered elements, and growing
 * creates each with its index as number.
 */
#include <AUBase/AUBase.h>
#include <AUBase/AUScope.h>

void AUScope::SetNumberOfElements(UInt32 count) {
    if (count < mElements.size()) {
        mElements.resize(count);
        return;
    }
    mElements.reserve(count);
    while (mElements.size() < count)
        mElements.push_back(mAudioUnit->CreateElement(mScope, static_cast<AudioUnitElement>(mElements.size())));
}
