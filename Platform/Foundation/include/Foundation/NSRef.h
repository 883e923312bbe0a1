// NSRef<T>: owns one reference to an object and releases it, for code of this
// platform layer that keeps objects in members or containers (the system's own
// classes keep the toolkit's manual retain and release). Construct from an owned
// object (alloc/init, new, copy) to adopt it; NSRef<T>::Retain for one the caller
// does not own (a factory result, an argument).
#pragma once

#include <Foundation/NSObject.h>

#include <utility>

template <class T> class NSRef {
public:
    NSRef() noexcept = default;
    explicit NSRef(T* adopted) noexcept : mObject(adopted) {}
    static NSRef Retain(T* object) noexcept { return NSRef(NSRetain(object)); }
    NSRef(const NSRef& other) noexcept : mObject(NSRetain(other.mObject)) {}
    NSRef(NSRef&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    NSRef& operator=(NSRef other) noexcept
    {
        std::swap(mObject, other.mObject);
        return *this;
    }
    ~NSRef() { NSRelease(mObject); }

    T* get() const noexcept { return mObject; }
    T* operator->() const noexcept { return mObject; }
    explicit operator bool() const noexcept { return mObject != nullptr; }
    // Gives up ownership: the caller now owns the reference.
    T* detach() noexcept { return std::exchange(mObject, nullptr); }
    void reset(T* adopted = nullptr) noexcept { NSRelease(std::exchange(mObject, adopted)); }

private:
    T* mObject = nullptr;
};
