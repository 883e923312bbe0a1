/*
 * An ordered array that holds one reference to each element, kept in mObjects. The initialisers
 * and the methods that derive new arrays retain what they store, and dealloc gives those
 * references back. The class-level constructors and derived arrays are autoreleased, while the
 * copy methods hand the caller an owned reference. Searching and comparing rest on the elements'
 * own isEqual, with pointer identity as the shortcut.
 */
#include <Foundation/NSArray.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSException.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSMutableString.h>

#include <algorithm>

namespace {

id Retained(id object, const char* method)
{
    if (!object) NSException::raise(NSInvalidArgumentException, "*** -[NSArray %s]: attempt to insert nil object", method);
    return object->retain();
}

} // namespace

NSArray* NSArray::array() { return NSAutorelease(allocInit()); }

NSArray* NSArray::arrayWithObject(id object) { return NSAutorelease(alloc()->initWithObjects({object})); }

NSArray* NSArray::arrayWithObjects(std::initializer_list<id> objects)
{
    return NSAutorelease(alloc()->initWithObjects(objects));
}

NSArray* NSArray::arrayWithArray(NSArray* other) { return NSAutorelease(alloc()->initWithArray(other)); }

NSArray* NSArray::initWithObjects(std::initializer_list<id> objects)
{
    // The whole list is checked before the first retain, so a nil leaves only the receiver to
    // undo; it is released here because the caller never gets it back.
    for (id object : objects)
        if (!object) {
            release();
            NSException::raise(NSInvalidArgumentException, "*** -[NSArray initWithObjects:]: attempt to insert nil object");
        }
    mObjects.reserve(objects.size());
    for (id object : objects) mObjects.push_back(object->retain());
    return this;
}

NSArray* NSArray::initWithArray(NSArray* other)
{
    // A null other gives an empty array.
    if (other)
        for (id object : other->mObjects) mObjects.push_back(object->retain());
    return this;
}

void NSArray::dealloc()
{
    // The elements are moved out first, so a release that leads back to this array finds it empty.
    std::vector<id> held;
    held.swap(mObjects);
    for (id object : held) object->release();
    super::dealloc();
}

void NSArray::raiseIfOutOfRange(NSUInteger index, const char* method, NSUInteger limit) const
{
    if (index < limit) return;
    // The empty case has its own message because size() - 1 would wrap around; with three
    // elements, index 3 reports [0 .. 2].
    if (mObjects.empty())
        NSException::raise(NSRangeException, "*** -[%s %s]: index %llu beyond bounds for empty array",
                           getClass()->name().c_str(), method, static_cast<unsigned long long>(index));
    NSException::raise(NSRangeException, "*** -[%s %s]: index %llu beyond bounds [0 .. %zu]",
                       getClass()->name().c_str(), method, static_cast<unsigned long long>(index),
                       mObjects.size() - 1);
}

id NSArray::objectAtIndex(NSUInteger index) const
{
    raiseIfOutOfRange(index, "objectAtIndex:", mObjects.size());
    return mObjects[index];
}

BOOL NSArray::containsObject(id object) const { return indexOfObject(object) != static_cast<NSUInteger>(NSNotFound); }

// Answers the first match, trying identity before isEqual; nil is never found.
NSUInteger NSArray::indexOfObject(id object) const
{
    if (!object) return static_cast<NSUInteger>(NSNotFound);
    for (std::size_t i = 0; i < mObjects.size(); ++i)
        if (mObjects[i] == object || mObjects[i]->isEqual(object)) return i;
    return static_cast<NSUInteger>(NSNotFound);
}

NSUInteger NSArray::indexOfObjectIdenticalTo(id object) const
{
    auto found = std::find(mObjects.begin(), mObjects.end(), object);
    return found == mObjects.end() ? static_cast<NSUInteger>(NSNotFound)
                                   : static_cast<NSUInteger>(found - mObjects.begin());
}

BOOL NSArray::isEqualToArray(NSArray* other) const
{
    if (!other) return NO;
    if (other->mObjects.size() != mObjects.size()) return NO;
    for (std::size_t i = 0; i < mObjects.size(); ++i)
        if (mObjects[i] != other->mObjects[i] && !mObjects[i]->isEqual(other->mObjects[i])) return NO;
    return YES;
}

BOOL NSArray::isEqual(id other) const
{
    // The cast lets subclasses compare by contents and turns null or an unrelated class into NO.
    auto* array = dynamic_cast<NSArray*>(other);
    return array && isEqualToArray(array);
}

NSArray* NSArray::arrayByAddingObject(id object) const
{
    NSArray* made = alloc()->initWithArray(const_cast<NSArray*>(this));
    made->mObjects.push_back(Retained(object, "arrayByAddingObject:"));
    return NSAutorelease(made);
}

NSString* NSArray::componentsJoinedByString(NSString* separator) const
{
    // Made before the inner pool opens, so the result outlives that pool while temporary
    // descriptions go with it. A null separator joins the descriptions directly.
    NSMutableString* joined = NSMutableString::string();
    NSAutoreleaseScope pool;
    for (std::size_t i = 0; i < mObjects.size(); ++i) {
        if (i > 0 && separator) joined->appendString(separator);
        joined->appendString(mObjects[i]->description());
    }
    return joined;
}

NSArray* NSArray::sortedArrayUsingSelector(SEL comparator) const
{
    // Sorting a copy of the pointers leaves the receiver's order alone. Elements that compare
    // equal keep their relative order, and the comparator must be consistent, as std::stable_sort
    // requires.
    std::vector<id> sorted = mObjects;
    std::stable_sort(sorted.begin(), sorted.end(), [comparator](id a, id b) {
        return NSSendMessage<NSComparisonResult(id)>(a, comparator, b) == NSOrderedAscending;
    });
    NSArray* made = allocInit();
    for (id object : sorted) made->mObjects.push_back(object->retain());
    return NSAutorelease(made);
}

void NSArray::makeObjectsPerformSelector(SEL selector) const
{
    // Iterating over a copy keeps the loop's iterators valid if a message changes the array's
    // contents.
    std::vector<id> snapshot = mObjects;
    for (id object : snapshot) object->performSelector(selector);
}

void NSArray::makeObjectsPerformSelector(SEL selector, id argument) const
{
    std::vector<id> snapshot = mObjects;
    for (id object : snapshot) object->performSelector(selector, argument);
}

NSString* NSArray::description()
{
    NSMutableString* text = NSMutableString::stringWithFormat("(");
    NSAutoreleaseScope pool;
    // Each element gets its own indented line, with a comma after all but the last; an empty array
    // skips the loop and gives "()".
    for (std::size_t i = 0; i < mObjects.size(); ++i)
        text->appendFormat(i + 1 < mObjects.size() ? "\n    %@," : "\n    %@", mObjects[i]);
    text->appendFormat(mObjects.empty() ? ")" : "\n)");
    return text;
}

// Sharing the receiver instead of copying counts on its contents staying fixed.
id NSArray::copyWithZone(NSZone*) { return retain(); }

id NSArray::mutableCopyWithZone(NSZone*) { return NSMutableArray::alloc()->initWithArray(this); }
