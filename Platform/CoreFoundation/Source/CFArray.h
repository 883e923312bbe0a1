// CFArray: an ordered list of values, retained through its callbacks.
#pragma once

#include "CFObject.h"

#include <vector>

struct __CFArray final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeArray;

    __CFArray(const CFArrayCallBacks* callBacks, bool isMutable);
    ~__CFArray() override;

    bool IsMutable() const noexcept { return mMutable; }
    // Affects only what the C functions allow; the editing methods below do not look at the flag,
    // which lets creation code fill an array before freezing it.
    void SetMutable(bool isMutable) noexcept { mMutable = isMutable; }
    const CFArrayCallBacks& CallBacks() const noexcept { return mCallBacks; }
    const std::vector<const void*>& Values() const noexcept { return mValues; }
    CFIndex Count() const noexcept { return static_cast<CFIndex>(mValues.size()); }

    // Insert, Set and Remove expect an index that has already been checked.
    void Insert(CFIndex index, const void* value);
    void Set(CFIndex index, const void* value);
    void Remove(CFIndex index);
    void RemoveAll();
    void Reserve(CFIndex capacity);

    bool Equal(const Object& other) const override;
    // Equal arrays have equal counts, so they hash alike as required; arrays of the same length
    // collide, and editing a mutable array changes its hash.
    CFHashCode Hash() const override { return static_cast<CFHashCode>(mValues.size()); }
    std::string Describe() const override;

    bool ValuesEqual(const void* a, const void* b) const;

private:
    const void* RetainValue(const void* value) const;
    void ReleaseValue(const void* value) const;

    CFArrayCallBacks mCallBacks;
    std::vector<const void*> mValues;
    bool mMutable;
};
