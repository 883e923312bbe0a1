// The elements of one scope (global, input, output, group or part), in index order.
#pragma once

#include <AUBase/AUElement.h>

#include <memory>
#include <vector>

class AUScope {
public:
    void Initialize(AUBase* audioUnit, AudioUnitScope scope) {
        mAudioUnit = audioUnit;
        mScope = scope;
    }
    AudioUnitScope GetScope() const { return mScope; }
    UInt32 GetNumberOfElements() const { return static_cast<UInt32>(mElements.size()); }
    // Null for an index past the last element.
    AUElement* GetElement(UInt32 index) const {
        return index < mElements.size() ? mElements[index].get() : nullptr;
    }
    // Creates elements through the audio unit's CreateElement or drops the last ones.
    void SetNumberOfElements(UInt32 count);

private:
    AUBase* mAudioUnit = nullptr;
    AudioUnitScope mScope = kAudioUnitScope_Global;
    std::vector<std::unique_ptr<AUElement>> mElements;
};
