/*
 * An array that changes in place, by position, by equality or by identity, while copyWithZone
 * gives a snapshot that later changes don't reach.
 */
#pragma once

#include <Foundation/NSArray.h>

class NSMutableArray : public NSSubclass<NSMutableArray, NSArray> {
public:
    static NSMutableArray* array();
    static NSMutableArray* arrayWithCapacity(NSUInteger capacity);
    static NSMutableArray* arrayWithArray(NSArray* other);
    NSMutableArray* initWithCapacity(NSUInteger capacity);

    void addObject(id object);
    void addObjectsFromArray(NSArray* other);
    // With 3 elements, 0 to 3 are accepted, and 3 appends.
    void insertObject(id object, NSUInteger index); // index up to count
    void replaceObjectAtIndex(NSUInteger index, id object);
    void removeObjectAtIndex(NSUInteger index);
    void removeLastObject(); // NSRangeException when empty
    void removeObject(id object); // every element equal to it
    // Compares pointers, so an equal but distinct object stays.
    void removeObjectIdenticalTo(id object);
    void removeAllObjects();
    void setArray(NSArray* other);

    // An immutable copy.
    id copyWithZone(NSZone* zone) override;
};
