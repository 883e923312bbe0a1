/*
 * Stores pairs in a vector and finds them through a multimap from key hash to vector position.
 * Reads go from the C functions through As to Find or Entries, while writes pass
 * MutableDictionary, which turns away immutable dictionaries, and end in Set, Remove or RemoveAll.
 * The callbacks given at creation decide how keys are hashed and compared and how references are
 * taken and dropped. Positions in the index must match the vector, so the two change together, and
 * release callbacks run only once both agree again.
 */
#include "CFDictionary.h"

#include "CFString.h"

#include <cstdint>

using namespace CFInternal;

namespace {
const void* CopyStringCallBack(CFAllocatorRef, const void* value) {
    // Mutable string keys are copied so that a later change cannot move them.
    if (As<__CFString>(value))
        return CFStringCreateCopy(nullptr, static_cast<CFStringRef>(value));
    // Keys that are not strings are shared, not copied.
    return CFRetain(value);
}
// Stands in when the caller passes no callbacks: keys and values are then plain pointers, compared
// by address and neither retained nor released.
constexpr CFDictionaryKeyCallBacks kNullKeyCallBacks{0,       nullptr, nullptr,
                                                     nullptr, nullptr, nullptr};
constexpr CFDictionaryValueCallBacks kNullValueCallBacks{0, nullptr, nullptr, nullptr, nullptr};

} // namespace

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks{
    0, RetainCallBack, ReleaseCallBack, CFCopyDescription, CFEqual, CFHash};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks{
    0, CopyStringCallBack, ReleaseCallBack, CFCopyDescription, CFEqual, CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks{0, RetainCallBack, ReleaseCallBack,
                                                                 CFCopyDescription, CFEqual};

// The callback structures are copied, so the caller's need not outlive the dictionary.
__CFDictionary::__CFDictionary(const CFDictionaryKeyCallBacks* keyCallBacks,
                               const CFDictionaryValueCallBacks* valueCallBacks, bool isMutable)
    : Object(kTypeID), mKeyCallBacks(keyCallBacks ? *keyCallBacks : kNullKeyCallBacks),
      mValueCallBacks(valueCallBacks ? *valueCallBacks : kNullValueCallBacks), mMutable(isMutable) {
}

__CFDictionary::~__CFDictionary() {
    RemoveAll();
}

// Without a hash callback the address is the hash, which agrees with KeysEqual comparing addresses
// when there is no equal callback.
CFHashCode __CFDictionary::HashKey(const void* key) const {
    return mKeyCallBacks.hash ? mKeyCallBacks.hash(key)
                              : static_cast<CFHashCode>(reinterpret_cast<std::uintptr_t>(key));
}

bool __CFDictionary::KeysEqual(const void* a, const void* b) const {
    if (a == b)
        return true;
    // The equal callback is never given a null pointer; null matches only null, through the
    // address test above.
    return mKeyCallBacks.equal && a && b ? mKeyCallBacks.equal(a, b) != 0 : false;
}

bool __CFDictionary::ValuesEqual(const void* a, const void* b) const {
    if (a == b)
        return true;
    return mValueCallBacks.equal && a && b ? mValueCallBacks.equal(a, b) != 0 : false;
}

CFIndex __CFDictionary::Find(const void* key) const {
    // Different keys can share a hash, so each candidate in the range is confirmed with KeysEqual.
    // The position returned holds only until an entry is removed.
    auto [first, last] = mIndex.equal_range(HashKey(key));
    for (auto it = first; it != last; ++it)
        if (KeysEqual(mEntries[it->second].key, key))
            return static_cast<CFIndex>(it->second);
    return -1;
}

// Finds the key first, then either replaces the value in place or appends a new entry. A replaced
// entry keeps its position, so the index needs no change in that case.
void __CFDictionary::Set(const void* key, const void* value, SetMode mode) {
    CFIndex found = Find(key);
    if (found >= 0) {
        if (mode == SetMode::AddOnly)
            return;
        // The key stays as first added; only the value changes.
        const void* retained =
            mValueCallBacks.retain ? mValueCallBacks.retain(nullptr, value) : value;
        Entry& entry = mEntries[static_cast<std::size_t>(found)];
        const void* old = entry.value;
        entry.value = retained;
        // The old value is released last. If the same object is set again and the dictionary holds
        // its only reference, releasing before retaining would destroy it.
        if (mValueCallBacks.release)
            mValueCallBacks.release(nullptr, old);
        return;
    }
    if (mode == SetMode::ReplaceOnly)
        return;
    // The retain callback may return a different object, as CopyStringCallBack can, so its result
    // is what must be stored and later released.
    const void* storedKey = mKeyCallBacks.retain ? mKeyCallBacks.retain(nullptr, key) : key;
    const void* storedValue =
        mValueCallBacks.retain ? mValueCallBacks.retain(nullptr, value) : value;
    mEntries.push_back(Entry{storedKey, storedValue});
    // Hashes the stored key, not the argument, so that RebuildIndex later computes the hash from
    // the same object. The new entry is the last one, hence size - 1.
    mIndex.emplace(HashKey(storedKey), mEntries.size() - 1);
}

// Recomputes the index from the entries, calling the hash callback once for each key. Stored keys
// must therefore still be valid when this runs.
void __CFDictionary::RebuildIndex() {
    mIndex.clear();
    mIndex.reserve(mEntries.size());
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        mIndex.emplace(HashKey(mEntries[i].key), i);
}

void __CFDictionary::Remove(const void* key) {
    CFIndex found = Find(key);
    if (found < 0)
        return;
    // The entry is copied out so that its references can be dropped after the erase. The key
    // argument may be the stored key itself, and a release callback may look at the dictionary.
    Entry old = mEntries[static_cast<std::size_t>(found)];
    mEntries.erase(mEntries.begin() + found);
    // Erasing shifts later entries down: with four entries, removing position 1 moves 2 and 3 to 1
    // and 2, so the old positions in the index would be wrong. This makes a removal linear in the
    // number of entries.
    RebuildIndex();
    if (mKeyCallBacks.release)
        mKeyCallBacks.release(nullptr, old.key);
    if (mValueCallBacks.release)
        mValueCallBacks.release(nullptr, old.value);
}

void __CFDictionary::RemoveAll() {
    std::vector<Entry> old;
    // The entries are moved out before anything is released, so a release callback that reaches
    // this dictionary finds it empty. The destructor relies on this method to drop the remaining
    // references.
    old.swap(mEntries);
    mIndex.clear();
    for (const Entry& entry : old) {
        if (mKeyCallBacks.release)
            mKeyCallBacks.release(nullptr, entry.key);
        if (mValueCallBacks.release)
            mValueCallBacks.release(nullptr, entry.value);
    }
}

void __CFDictionary::Reserve(CFIndex capacity) {
    // Only a hint: values below 1 or from 2^24 up are ignored, and the containers then grow as
    // needed.
    if (capacity <= 0 || capacity >= (CFIndex{1} << 24))
        return;
    mEntries.reserve(static_cast<std::size_t>(capacity));
    mIndex.reserve(static_cast<std::size_t>(capacity));
}

// Insertion order does not matter. Keys are looked up with the other dictionary's callbacks, while
// values are compared with this one's.
bool __CFDictionary::Equal(const Object& other) const {
    const auto& that = static_cast<const __CFDictionary&>(other);
    if (mEntries.size() != that.mEntries.size())
        return false;
    for (const Entry& entry : mEntries) {
        CFIndex found = that.Find(entry.key);
        if (found < 0 ||
            !ValuesEqual(entry.value, that.mEntries[static_cast<std::size_t>(found)].value))
            return false;
    }
    return true;
}

std::string __CFDictionary::Describe() const {
    std::string text = "{\n";
    for (const Entry& entry : mEntries) {
        text += "    ";
        // The callback is tested only for presence and is not called; the text comes from
        // DescribeObject. Without it the pointer need not be an object, so a placeholder is
        // printed.
        text += mKeyCallBacks.copyDescription ? Indent(DescribeObject(entry.key)) : "<key>";
        text += " = ";
        text += mValueCallBacks.copyDescription ? Indent(DescribeObject(entry.value)) : "<value>";
        text += ";\n";
    }
    return text + "}";
}

namespace {
// Gives null for an immutable dictionary too, which is how the changing functions below become
// no-ops on one.
__CFDictionary* MutableDictionary(CFMutableDictionaryRef dict) {
    __CFDictionary* d = AsMutable<__CFDictionary>(dict);
    return d && d->IsMutable() ? d : nullptr;
}

// Refills through Set, so the copy takes its own references with the source's callbacks and keeps
// the source's order. The result is mutable until the caller clears the flag.
__CFDictionary* CopyOf(const __CFDictionary& source, CFIndex capacity) {
    auto* copy = new __CFDictionary(&source.KeyCallBacks(), &source.ValueCallBacks(), true);
    copy->Reserve(capacity > source.Count() ? capacity : source.Count());
    for (const auto& entry : source.Entries())
        copy->Set(entry.key, entry.value, __CFDictionary::SetMode::AddOrReplace);
    return copy;
}
} // namespace

CFTypeID CFDictionaryGetTypeID() {
    return kTypeDictionary;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
    if (numValues < 0 || (numValues > 0 && (!keys || !values)))
        return nullptr;
    auto* dict = new __CFDictionary(keyCallBacks, valueCallBacks, true);
    dict->Reserve(numValues);
    // A repeated key keeps its first position and takes the last value: keys A, B, A with values
    // 1, 2, 3 give A = 3, B = 2 and a count of 2.
    for (CFIndex i = 0; i < numValues; ++i)
        dict->Set(keys[i], values[i], __CFDictionary::SetMode::AddOrReplace);
    dict->SetMutable(false);
    return dict;
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef dict) {
    const __CFDictionary* d = As<__CFDictionary>(dict);
    if (!d)
        return nullptr;
    // An immutable dictionary is shared by retaining it; in both cases the caller receives a
    // reference to release.
    if (!d->IsMutable())
        return static_cast<CFDictionaryRef>(CFRetain(dict));
    __CFDictionary* copy = CopyOf(*d, 0);
    copy->SetMutable(false);
    return copy;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
    auto* dict = new __CFDictionary(keyCallBacks, valueCallBacks, true);
    dict->Reserve(capacity);
    return dict;
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex capacity,
                                                     CFDictionaryRef dict) {
    const __CFDictionary* d = As<__CFDictionary>(dict);
    // A reference that fails the cast yields an empty dictionary with the standard object
    // callbacks instead of null.
    if (!d)
        return CFDictionaryCreateMutable(nullptr, capacity, &kCFTypeDictionaryKeyCallBacks,
                                         &kCFTypeDictionaryValueCallBacks);
    return CopyOf(*d, capacity);
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dict) {
    const __CFDictionary* d = As<__CFDictionary>(dict);
    return d ? d->Count() : 0;
}

const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key) {
    const __CFDictionary* d = As<__CFDictionary>(dict);
    if (!d)
        return nullptr;
    CFIndex found = d->Find(key);
    // The value is returned without a retain. Null can mean a missing key or a stored null;
    // CFDictionaryGetValueIfPresent tells them apart.
    return found < 0 ? nullptr : d->Entries()[static_cast<std::size_t>(found)].value;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dict, const void* key, const void** value) {
    const __CFDictionary* d = As<__CFDictionary>(dict);
    if (!d)
        return false;
    CFIndex found = d->Find(key);
    if (found < 0)
        return false;
    if (value)
        *value = d->Entries()[static_cast<std::size_t>(found)].value;
    return true;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef dict, const void* key) {
    const __CFDictionary* d = As<__CFDictionary>(dict);
    return d && d->Find(key) >= 0;
}

// Each array that is given must have room for CFDictionaryGetCount pointers; either may be null to
// skip it. Both are filled in the same order, and nothing is retained.
void CFDictionaryGetKeysAndValues(CFDictionaryRef dict, const void** keys, const void** values) {
    const __CFDictionary* d = As<__CFDictionary>(dict);
    if (!d)
        return;
    std::size_t i = 0;
    for (const auto& entry : d->Entries()) {
        if (keys)
            keys[i] = entry.key;
        if (values)
            values[i] = entry.value;
        ++i;
    }
}

void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value) {
    if (__CFDictionary* d = MutableDictionary(dict))
        d->Set(key, value, __CFDictionary::SetMode::AddOrReplace);
}

void CFDictionaryAddValue(CFMutableDictionaryRef dict, const void* key, const void* value) {
    if (__CFDictionary* d = MutableDictionary(dict))
        d->Set(key, value, __CFDictionary::SetMode::AddOnly);
}

// An absent key is ignored, so the count never changes here.
void CFDictionaryReplaceValue(CFMutableDictionaryRef dict, const void* key, const void* value) {
    if (__CFDictionary* d = MutableDictionary(dict))
        d->Set(key, value, __CFDictionary::SetMode::ReplaceOnly);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dict, const void* key) {
    if (__CFDictionary* d = MutableDictionary(dict))
        d->Remove(key);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef dict) {
    if (__CFDictionary* d = MutableDictionary(dict))
        d->RemoveAll();
}
