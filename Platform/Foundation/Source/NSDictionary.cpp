/*
 * Implements a dictionary as a vector of key and value pairs in insertion order, searched
 * linearly. Writes go through store, which copies the key and retains the value; find serves both
 * lookups and replacement. Files are read and written by way of CoreFoundation property lists,
 * using the converters from NSBridge. Each entry owns one reference to its key and one to its
 * value, given back on replacement, removal or dealloc.
 */
#include <Foundation/NSDictionary.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSException.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSMutableDictionary.h>
#include <Foundation/NSMutableString.h>

#include <CoreFoundation/CFRef.h>

#include <sys/stat.h>

namespace {

CFRef<CFURLRef> FileURL(NSString* path)
{
    // A nil or empty path gives an empty holder, which callers test before they use the path.
    if (!path || path->length() == 0) return CFRef<CFURLRef>();
    return CFRef<CFURLRef>(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path->cfString(), kCFURLPOSIXPathStyle, false));
}

// The dictionary a property-list file holds, as Foundation objects; nil for anything else.
NSMutableDictionary* ReadDictionaryFile(NSString* path)
{
    CFRef<CFURLRef> url = FileURL(path);
    struct stat info {};
    // Only a regular file: a pipe or a device would block or never end.
    if (!url || ::stat(path->fileSystemRepresentation(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kCFPropertyListMaxBytes)
        return nil;
    CFRef<CFDataRef> data;
    SInt32 error = 0;
    if (!CFURLCreateDataAndPropertiesFromResource(kCFAllocatorDefault, url.get(), data.Adopt(), nullptr, nullptr,
                                                  &error) ||
        !data)
        return nil;
    CFRef<CFPropertyListRef> list(
        CFPropertyListCreateWithData(kCFAllocatorDefault, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    // A valid property list whose root is, say, an array is refused as well.
    if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) return nil;
    return dynamic_cast<NSMutableDictionary*>(NSObjectFromPropertyList(list.get()));
}

} // namespace

NSDictionary* NSDictionary::dictionary() { return NSAutorelease(allocInit()); }

NSDictionary* NSDictionary::dictionaryWithObjectForKey(id object, id key)
{
    return dictionaryWithEntries({{key, object}});
}

NSDictionary* NSDictionary::dictionaryWithEntries(std::initializer_list<std::pair<id, id>> entries)
{
    // All entries are checked before anything is allocated, so raising here leaves no half-built
    // dictionary behind.
    for (const auto& [key, value] : entries)
        if (!key || !value) NSException::raise(NSInvalidArgumentException, "*** -[NSDictionary dictionaryWithEntries:]: nil key or value");
    NSDictionary* made = allocInit();
    // When a key appears twice, the later value replaces the earlier one.
    for (const auto& [key, value] : entries) made->store(key, value);
    return NSAutorelease(made);
}

NSDictionary* NSDictionary::dictionaryWithObjectsForKeys(NSArray* objects, NSArray* keys)
{
    NSUInteger n = objects ? objects->count() : 0;
    // A nil array counts as empty, so two nil arguments give an empty dictionary, while nil with a
    // filled array raises.
    if (n != (keys ? keys->count() : 0))
        NSException::raise(NSInvalidArgumentException, "*** -[NSDictionary dictionaryWithObjects:forKeys:]: count of objects (%llu) differs from count of keys (%llu)",
                           static_cast<unsigned long long>(n), static_cast<unsigned long long>(keys ? keys->count() : 0));
    NSDictionary* made = allocInit();
    for (NSUInteger i = 0; i < n; ++i) made->store(keys->objectAtIndex(i), objects->objectAtIndex(i));
    return NSAutorelease(made);
}

NSDictionary* NSDictionary::dictionaryWithDictionary(NSDictionary* other)
{
    return NSAutorelease(alloc()->initWithDictionary(other));
}

NSDictionary* NSDictionary::dictionaryWithContentsOfFile(NSString* path) { return ReadDictionaryFile(path); }

// The unnamed flag has no effect on how the file is written.
BOOL NSDictionary::writeToFile(NSString* path, BOOL) const
{
    CFRef<CFURLRef> url = FileURL(path);
    if (!url) return NO;
    // Yields null if a key is not a string or a value has no property-list form; NO is then
    // returned before the file is touched.
    CFRef<CFPropertyListRef> list(NSCreatePropertyListFromObject(const_cast<NSDictionary*>(this)));
    if (!list) return NO;
    CFRef<CFDataRef> data(
        CFPropertyListCreateData(kCFAllocatorDefault, list.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    SInt32 error = 0;
    return data && CFURLWriteDataAndPropertiesToResource(url.get(), data.get(), nullptr, &error);
}

NSDictionary* NSDictionary::initWithDictionary(NSDictionary* other)
{
    if (other)
        for (const auto& [key, value] : other->mEntries) store(key, value);
    return this;
}

void NSDictionary::dealloc()
{
    std::vector<std::pair<id, id>> held;
    // Entries are moved out first, so code that runs during the releases sees an empty dictionary
    // rather than entries already released.
    held.swap(mEntries);
    for (auto& [key, value] : held) {
        key->release();
        value->release();
    }
    super::dealloc();
}

// Returns the entry count when the key is nil or absent, so callers compare the result with size.
std::size_t NSDictionary::find(id key) const noexcept
{
    if (!key) return mEntries.size();
    NSUInteger h = key->hash();
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        id held = mEntries[i].first;
        // The same object matches at once. Otherwise the hashes must agree before the costlier
        // isEqual is called, so keys that are equal must hash alike.
        if (held == key || (held->hash() == h && held->isEqual(key))) return i;
    }
    return mEntries.size();
}

void NSDictionary::store(id key, id value)
{
    if (!key || !value) NSException::raise(NSInvalidArgumentException, "*** -[NSMutableDictionary setObject:forKey:]: %s cannot be nil",
                                           key ? "object" : "key");
    // A copy keeps the entry findable if the caller later changes a mutable key. The new
    // references are taken before the old ones are dropped, so storing the value already held
    // cannot free it.
    id copiedKey = key->copy();
    value->retain();
    std::size_t at = find(key);
    if (at < mEntries.size()) {
        auto old = mEntries[at];
        // The slot is updated before the old pair is released, because a release may run a dealloc
        // that reads this dictionary. The entry keeps its place in the order.
        mEntries[at] = {copiedKey, value};
        old.first->release();
        old.second->release();
    } else {
        mEntries.emplace_back(copiedKey, value);
    }
}

// The index must be that of an existing entry; it is not checked. As in store, the releases come
// last.
void NSDictionary::eraseAt(std::size_t index)
{
    auto old = mEntries[index];
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
    old.first->release();
    old.second->release();
}

id NSDictionary::objectForKey(id key) const
{
    std::size_t at = find(key);
    return at < mEntries.size() ? mEntries[at].second : nil;
}

NSArray* NSDictionary::allKeys() const
{
    NSMutableArray* keys = NSMutableArray::arrayWithCapacity(mEntries.size());
    // Follows the order of the entries, as allValues does, so the two arrays match index by index
    // while the dictionary is unchanged.
    for (const auto& entry : mEntries) keys->addObject(entry.first);
    return keys;
}

NSArray* NSDictionary::allValues() const
{
    NSMutableArray* values = NSMutableArray::arrayWithCapacity(mEntries.size());
    for (const auto& entry : mEntries) values->addObject(entry.second);
    return values;
}

BOOL NSDictionary::isEqualToDictionary(NSDictionary* other) const
{
    // With equal counts, finding each key of this dictionary in the other is enough; the reverse
    // check is not needed.
    if (!other || other->count() != count()) return NO;
    for (const auto& [key, value] : mEntries) {
        id theirs = other->objectForKey(key);
        if (!theirs || (theirs != value && !value->isEqual(theirs))) return NO;
    }
    return YES;
}

BOOL NSDictionary::isEqual(id other) const
{
    auto* dictionary = dynamic_cast<NSDictionary*>(other);
    return dictionary && isEqualToDictionary(dictionary);
}

NSString* NSDictionary::description()
{
    // Created before the inner pool opens, so the text belongs to the caller's pool and outlives
    // the temporaries made while formatting the entries.
    NSMutableString* text = NSMutableString::stringWithFormat("{");
    NSAutoreleaseScope pool;
    for (const auto& [key, value] : mEntries) text->appendFormat("\n    %@ = %@;", key, value);
    text->appendFormat(mEntries.empty() ? "}" : "\n}");
    return text;
}

// Copying just adds a reference to the same object, which the caller must release.
id NSDictionary::copyWithZone(NSZone*) { return retain(); }

id NSDictionary::mutableCopyWithZone(NSZone*) { return NSMutableDictionary::alloc()->initWithDictionary(this); }
