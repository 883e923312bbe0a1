// Ordered collections of objects. An array retains what it holds and releases it
// when removed or when the array goes. An index past the end raises
// NSRangeException; adding nil raises NSInvalidArgumentException.
#pragma once

#include <Foundation/NSObject.h>

#include <initializer_list>
#include <vector>

class NSString;

class NSArray : public NSSubclass<NSArray, NSObject> {
public:
    NSArray() noexcept = default;

    static NSArray* array();
    static NSArray* arrayWithObject(id object);
    static NSArray* arrayWithObjects(std::initializer_list<id> objects);
    static NSArray* arrayWithArray(NSArray* other);

    NSArray* initWithObjects(std::initializer_list<id> objects);
    NSArray* initWithArray(NSArray* other);

    NSUInteger count() const noexcept { return mObjects.size(); }
    id objectAtIndex(NSUInteger index) const;
    id firstObject() const noexcept { return mObjects.empty() ? nil : mObjects.front(); }
    id lastObject() const noexcept { return mObjects.empty() ? nil : mObjects.back(); }
    BOOL containsObject(id object) const;                 // by isEqual
    NSUInteger indexOfObject(id object) const;            // by isEqual; NSNotFound when absent
    NSUInteger indexOfObjectIdenticalTo(id object) const; // by identity
    BOOL isEqualToArray(NSArray* other) const;
    BOOL isEqual(id other) const override;
    NSUInteger hash() const override { return mObjects.size(); }

    NSArray* arrayByAddingObject(id object) const;
    NSString* componentsJoinedByString(NSString* separator) const;
    // Sorted by the elements' own comparison method (compare: of NSString, NSNumber).
    NSArray* sortedArrayUsingSelector(SEL comparator) const;
    void makeObjectsPerformSelector(SEL selector) const;
    void makeObjectsPerformSelector(SEL selector, id object) const;

    // Range-for over the elements (the array must not change meanwhile).
    std::vector<id>::const_iterator begin() const noexcept { return mObjects.begin(); }
    std::vector<id>::const_iterator end() const noexcept { return mObjects.end(); }

    NSString* description() override;
    id copyWithZone(NSZone* zone) override;
    id mutableCopyWithZone(NSZone* zone) override;

protected:
    void dealloc() override;
    void raiseIfOutOfRange(NSUInteger index, const char* method, NSUInteger limit) const;

    std::vector<id> mObjects; // each retained
};
