/*
 * Adds the changing operations to the dictionary, built on the store, find and eraseAt helpers
 * that work on the entries in mEntries. Copying gives an immutable NSDictionary.
 */
#include <Foundation/NSMutableDictionary.h>

NSMutableDictionary* NSMutableDictionary::dictionary() { return NSAutorelease(allocInit()); }

// The capacity is ignored; the dictionary grows as entries are stored.
NSMutableDictionary* NSMutableDictionary::dictionaryWithCapacity(NSUInteger) { return NSAutorelease(allocInit()); }

NSMutableDictionary* NSMutableDictionary::dictionaryWithDictionary(NSDictionary* other)
{
    NSMutableDictionary* made = allocInit();
    made->addEntriesFromDictionary(other);
    return NSAutorelease(made);
}

// The cast gives nil when the reader returns nil.
NSMutableDictionary* NSMutableDictionary::dictionaryWithContentsOfFile(NSString* path)
{
    // The reader makes mutable dictionaries.
    return dynamic_cast<NSMutableDictionary*>(NSDictionary::dictionaryWithContentsOfFile(path));
}

void NSMutableDictionary::setObject(id object, id key) { store(key, object); }

void NSMutableDictionary::removeObjectForKey(id key)
{
    std::size_t at = find(key);
    // An index outside the entries means the key is absent, and nothing happens.
    if (at < mEntries.size()) eraseAt(at);
}

void NSMutableDictionary::removeAllObjects()
{
    while (!mEntries.empty()) eraseAt(mEntries.size() - 1);
}

void NSMutableDictionary::addEntriesFromDictionary(NSDictionary* other)
{
    // Adding a dictionary to itself changes nothing, and skipping it avoids storing into the
    // entries being iterated.
    if (!other || other == this) return;
    for (const auto& [key, value] : *other) store(key, value);
}

id NSMutableDictionary::copyWithZone(NSZone*) { return NSDictionary::alloc()->initWithDictionary(this); }
