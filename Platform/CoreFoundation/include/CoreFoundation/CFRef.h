// CFRef<T>: owns one reference to a Core Foundation object and releases it.
// Construct from a Create/Copy result (adopts it); use CFRef<T>::Retain for a
// borrowed (Get) reference that must be kept.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <utility>

template <typename T> class CFRef {
public:
    CFRef() noexcept = default;
    explicit CFRef(T ref) noexcept : mRef(ref) {}
    static CFRef Retain(T ref) noexcept {
        if (ref) CFRetain(ref);
        return CFRef(ref);
    }
    CFRef(const CFRef& other) noexcept : mRef(other.mRef) {
        if (mRef) CFRetain(mRef);
    }
    CFRef(CFRef&& other) noexcept : mRef(std::exchange(other.mRef, nullptr)) {}
    CFRef& operator=(CFRef other) noexcept {
        std::swap(mRef, other.mRef);
        return *this;
    }
    ~CFRef() {
        if (mRef) CFRelease(mRef);
    }

    T get() const noexcept { return mRef; }
    explicit operator bool() const noexcept { return mRef != nullptr; }
    // Gives up ownership: the caller now owns the reference.
    T Detach() noexcept { return std::exchange(mRef, nullptr); }
    void Reset(T ref = nullptr) noexcept {
        if (mRef) CFRelease(mRef);
        mRef = ref;
    }
    // For out-parameters that hand over a created object: releases the current one.
    T* Adopt() noexcept {
        Reset();
        return &mRef;
    }

private:
    T mRef = nullptr;
};
