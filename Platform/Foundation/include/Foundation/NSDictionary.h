// Key-value collections. A dictionary copies its keys (copyWithZone:) and retains its
// values; keys compare with isEqual: and hash. Entries keep their insertion order.
#pragma once

#include <Foundation/NSObject.h>

#include <initializer_list>
#include <utility>
#include <vector>

class NSArray;

class NSDictionary : public NSSubclass<NSDictionary, NSObject> {
public:
    NSDictionary() noexcept = default;

    static NSDictionary* dictionary();
    static NSDictionary* dictionaryWithObjectForKey(id object, id key);
    // Our addition: {{key, value}, ...}. A nil key or value raises NSInvalidArgumentException.
    static NSDictionary* dictionaryWithEntries(std::initializer_list<std::pair<id, id>> entries);
    static NSDictionary* dictionaryWithObjectsForKeys(NSArray* objects, NSArray* keys);
    static NSDictionary* dictionaryWithDictionary(NSDictionary* other);

    NSDictionary* initWithDictionary(NSDictionary* other);

    // Files holding one XML property list. Reading answers an autoreleased dictionary
    // (its arrays and dictionaries mutable), or nil when the path names no regular
    // file, the file is larger than a property list may be (kCFPropertyListMaxBytes),
    // does not parse, holds something other than a dictionary at its root, or holds
    // data (which has no Foundation counterpart here).
    static NSDictionary* dictionaryWithContentsOfFile(NSString* path);
    // Writes the dictionary as an XML property list; NO when it holds anything but
    // strings, numbers, arrays and dictionaries with string keys, or when the file
    // cannot be written. The write always goes through a temporary file renamed over
    // the target, so whatever atomically says a failed write leaves the old file.
    BOOL writeToFile(NSString* path, BOOL atomically) const;

    NSUInteger count() const noexcept { return mEntries.size(); }
    id objectForKey(id key) const; // nil when absent
    NSArray* allKeys() const;   // autoreleased, insertion order
    NSArray* allValues() const; // autoreleased, insertion order
    BOOL isEqualToDictionary(NSDictionary* other) const;
    BOOL isEqual(id other) const override;
    NSUInteger hash() const override { return mEntries.size(); }

    // Range-for over (key, value) pairs; the dictionary must not change meanwhile.
    std::vector<std::pair<id, id>>::const_iterator begin() const noexcept { return mEntries.begin(); }
    std::vector<std::pair<id, id>>::const_iterator end() const noexcept { return mEntries.end(); }

    NSString* description() override;
    id copyWithZone(NSZone* zone) override;
    id mutableCopyWithZone(NSZone* zone) override;

protected:
    void dealloc() override;
    std::size_t find(id key) const noexcept; // mEntries.size() when absent
    void store(id key, id value);            // copies the key, retains the value
    void eraseAt(std::size_t index);

    std::vector<std::pair<id, id>> mEntries; // (copied key, retained value)
};
