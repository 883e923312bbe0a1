/*
 * Stores an element's parameter values in atomics and guards its name with a mutex.
 */
#include <AUBase/AUElement.h>

static_assert(std::atomic<AudioUnitParameterValue>::is_always_lock_free, "parameter values are read on the render thread");

AUElement::AUElement(AUBase* audioUnit) : mAudioUnit(audioUnit) {}

AUElement::~AUElement() = default;

void AUElement::UseIndexedParameters(UInt32 count) {
    // Values start at zero. The new array replaces the old one, so earlier values are lost.
    auto store = std::make_unique<std::atomic<AudioUnitParameterValue>[]>(count);
    for (UInt32 i = 0; i < count; ++i) store[i].store(0.0f, std::memory_order_relaxed);
    mParameters = std::move(store);
    mNumberOfParameters = count;
}

void AUElement::SetName(CFStringRef name) {
    // A null name clears the stored one, after which HasName returns false.
    CFRef<CFStringRef> copy(name ? CFStringCreateCopy(kCFAllocatorDefault, name) : nullptr);
    std::lock_guard lock(mNameMutex);
    mName = std::move(copy);
}

CFRef<CFStringRef> AUElement::CopyName() const {
    std::lock_guard lock(mNameMutex);
    // Returned by value, so the copy is made while the lock is held.
    return mName;
}

bool AUElement::HasName() const {
    std::lock_guard lock(mNameMutex);
    return static_cast<bool>(mName);
}
