#pragma once

#include <Foundation/NSDictionary.h>

class NSMutableDictionary : public NSSubclass<NSMutableDictionary, NSDictionary> {
public:
    static NSMutableDictionary* dictionary();
    static NSMutableDictionary* dictionaryWithCapacity(NSUInteger capacity);
    static NSMutableDictionary* dictionaryWithDictionary(NSDictionary* other);
    // As NSDictionary's: nil, or an autoreleased mutable dictionary.
    static NSMutableDictionary* dictionaryWithContentsOfFile(NSString* path);

    // Replaces the value of an equal key; nil raises NSInvalidArgumentException.
    void setObject(id object, id key);
    void removeObjectForKey(id key);
    void removeAllObjects();
    void addEntriesFromDictionary(NSDictionary* other);

    // An immutable copy.
    id copyWithZone(NSZone* zone) override;
};
