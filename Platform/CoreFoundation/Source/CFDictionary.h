// CFDictionary: key-value pairs kept in insertion order, looked up through a hash
// index; keys and values are retained through the callbacks.
#pragma once

#include "CFObject.h"

#include <unordered_map>
#include <vector>

struct __CFDictionary final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeDictionary;

    // Holds what the retain callbacks returned, or the caller's pointers when there are none. The
    // dictionary releases them, not the entry.
    struct Entry {
        const void* key;
        const void* value;
    };

    __CFDictionary(const CFDictionaryKeyCallBacks* keyCallBacks,
                   const CFDictionaryValueCallBacks* valueCallBacks, bool isMutable);
    ~__CFDictionary() override;

    bool IsMutable() const noexcept { return mMutable; }
    // Only switches the flag. Set, Remove and RemoveAll do not check it, which lets the creation
    // functions fill a dictionary; the C functions do the checking.
    void SetMutable(bool isMutable) noexcept { mMutable = isMutable; }
    const CFDictionaryKeyCallBacks& KeyCallBacks() const noexcept { return mKeyCallBacks; }
    const CFDictionaryValueCallBacks& ValueCallBacks() const noexcept { return mValueCallBacks; }
    const std::vector<Entry>& Entries() const noexcept { return mEntries; }
    CFIndex Count() const noexcept { return static_cast<CFIndex>(mEntries.size()); }

    // Index of the entry with an equal key, or -1.
    CFIndex Find(const void* key) const;
    // AddOnly leaves an existing key alone, ReplaceOnly ignores a missing one, and AddOrReplace
    // handles both.
    enum class SetMode { AddOrReplace, AddOnly, ReplaceOnly };
    void Set(const void* key, const void* value, SetMode mode);
    void Remove(const void* key);
    void RemoveAll();
    void Reserve(CFIndex capacity);

    bool Equal(const Object& other) const override;
    // Equal dictionaries have equal counts, so they hash alike whatever their insertion order. Any
    // two dictionaries with the same count collide.
    CFHashCode Hash() const override { return static_cast<CFHashCode>(mEntries.size()); }
    std::string Describe() const override;

private:
    CFHashCode HashKey(const void* key) const;
    bool KeysEqual(const void* a, const void* b) const;
    bool ValuesEqual(const void* a, const void* b) const;
    void RebuildIndex();

    CFDictionaryKeyCallBacks mKeyCallBacks;
    CFDictionaryValueCallBacks mValueCallBacks;
    std::vector<Entry> mEntries;
    // A multimap, since unequal keys may have the same hash. The positions must be rebuilt
    // whenever entries shift.
    std::unordered_multimap<CFHashCode, std::size_t> mIndex; // key hash -> entry position
    bool mMutable;
};
