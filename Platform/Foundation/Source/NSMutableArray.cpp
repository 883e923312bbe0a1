/*
 * Adds, replaces and removes elements of an array that owns one reference for each entry.
 * Insertion retains, removal releases. Removing methods first take the entry out of mObjects and
 * release it afterwards, because a release can destroy the object and run code that uses this
 * array again. Invalid arguments raise before anything is changed.
 */
#include <Foundation/NSMutableArray.h>

#include <Foundation/NSException.h>

#include <algorithm>

NSMutableArray* NSMutableArray::array() { return NSAutorelease(allocInit()); }

NSMutableArray* NSMutableArray::arrayWithCapacity(NSUInteger capacity)
{
    return NSAutorelease(alloc()->initWithCapacity(capacity));
}

NSMutableArray* NSMutableArray::arrayWithArray(NSArray* other)
{
    NSMutableArray* made = allocInit();
    made->addObjectsFromArray(other);
    return NSAutorelease(made);
}

NSMutableArray* NSMutableArray::initWithCapacity(NSUInteger capacity)
{
    if (!init()) return nil;
    // The capacity is only a hint, so the reservation is capped: a request for 1000000 reserves
    // 65536 and the array grows as needed.
    mObjects.reserve(static_cast<std::size_t>(std::min<NSUInteger>(capacity, 1u << 16)));
    return this;
}

void NSMutableArray::addObject(id object) { insertObject(object, mObjects.size()); }

// Pushing while iterating the same vector could invalidate the iterators, hence the snapshot. An
// array [a, b] added to itself becomes [a, b, a, b].
void NSMutableArray::addObjectsFromArray(NSArray* other)
{
    if (!other) return;
    std::vector<id> added(other->begin(), other->end()); // other may be this array
    for (id object : added) mObjects.push_back(object->retain());
}

void NSMutableArray::insertObject(id object, NSUInteger index)
{
    if (!object)
        NSException::raise(NSInvalidArgumentException, "*** -[NSMutableArray insertObject:atIndex:]: object cannot be nil");
    // The limit is one above the count because inserting at the end is valid: with three elements,
    // index 3 appends.
    raiseIfOutOfRange(index, "insertObject:atIndex:", mObjects.size() + 1);
    mObjects.insert(mObjects.begin() + static_cast<std::ptrdiff_t>(index), object->retain());
}

void NSMutableArray::replaceObjectAtIndex(NSUInteger index, id object)
{
    if (!object)
        NSException::raise(NSInvalidArgumentException,
                           "*** -[NSMutableArray replaceObjectAtIndex:withObject:]: object cannot be nil");
    raiseIfOutOfRange(index, "replaceObjectAtIndex:withObject:", mObjects.size());
    id old = mObjects[index];
    // The new object is retained before the old one is released, as both may be the same object.
    mObjects[index] = object->retain();
    old->release();
}

void NSMutableArray::removeObjectAtIndex(NSUInteger index)
{
    raiseIfOutOfRange(index, "removeObjectAtIndex:", mObjects.size());
    id old = mObjects[index];
    mObjects.erase(mObjects.begin() + static_cast<std::ptrdiff_t>(index));
    old->release();
}

void NSMutableArray::removeLastObject()
{
    if (mObjects.empty())
        NSException::raise(NSRangeException, "*** -[NSMutableArray removeLastObject]: cannot remove object from empty array");
    // The empty check above matters here, since the unsigned size minus one would wrap around.
    removeObjectAtIndex(mObjects.size() - 1);
}

void NSMutableArray::removeObject(id object)
{
    if (!object) return;
    object->retain(); // the argument may be the array's last owner of itself
    std::vector<id> removed;
    // Matches are only collected here. A release inside the predicate could run code that changes
    // the vector while it is being compacted.
    std::erase_if(mObjects, [&](id held) {
        bool match = held == object || held->isEqual(object);
        if (match) removed.push_back(held);
        return match;
    });
    for (id held : removed) held->release();
    object->release();
}

void NSMutableArray::removeObjectIdenticalTo(id object)
{
    std::vector<id> removed;
    std::erase_if(mObjects, [&](id held) {
        // Compares pointers only, so equal but distinct objects stay.
        if (held != object) return false;
        removed.push_back(held);
        return true;
    });
    for (id held : removed) held->release();
}

void NSMutableArray::removeAllObjects()
{
    std::vector<id> removed;
    removed.swap(mObjects);
    for (id held : removed) held->release();
}

void NSMutableArray::setArray(NSArray* other)
{
    std::vector<id> removed;
    removed.swap(mObjects);
    addObjectsFromArray(other);
    // The old elements go last, because one of them may hold the last reference to other.
    for (id held : removed) held->release();
}

// The copy is an immutable NSArray, which later changes here do not affect.
id NSMutableArray::copyWithZone(NSZone*) { return NSArray::alloc()->initWithArray(this); }
