// Named pasteboards of this process: the drag pasteboard that a drag session carries
// and the general one. A pasteboard holds one value per declared type; declaring
// types clears what it held. Only string values exist in this toolkit.
#pragma once

#include <Foundation/NSObject.h>

#include <string>
#include <utility>
#include <vector>

class NSArray;
class NSString;

extern NSString* const NSGeneralPboard;
extern NSString* const NSDragPboard;
extern NSString* const NSStringPboardType;

class NSPasteboard : public NSSubclass<NSPasteboard, NSObject> {
public:
    // The process's pasteboard of that name, made on first use and kept for the
    // process: the caller does not own it.
    static NSPasteboard* pasteboardWithName(NSString* name);
    static NSPasteboard* generalPasteboard();

    // Pasteboards live for the process: release and autorelease change nothing.
    NSPasteboard* retain() override { return this; }
    void release() override {}
    NSPasteboard* autorelease() override { return this; }
    NSUInteger retainCount() const override { return NSIntegerMax; }

    NSString* name() const noexcept { return mName; }
    // Counts declarations; answers the new count. The owner is not kept: this
    // toolkit never asks an owner for data later.
    NSInteger declareTypes(NSArray* types, id owner);
    // Adds types to the current declaration; answers the change count.
    NSInteger addTypes(NSArray* types, id owner);
    NSInteger changeCount() const noexcept { return mChangeCount; }

    // Autoreleased array of the declared types, in declaration order.
    NSArray* types() const;
    // The first of the given types that is declared, nil for none.
    NSString* availableTypeFromArray(NSArray* types) const;

    // NO (and nothing stored) for a type that was not declared or a nil string.
    BOOL setString(NSString* string, NSString* type);
    // Nil for an undeclared type or one declared without a value.
    NSString* stringForType(NSString* type) const;

protected:
    void dealloc() override;

private:
    struct Entry {
        NSString* type;  // retained
        NSString* value; // retained, nil until set
    };
    void clear();
    Entry* find(NSString* type);
    const Entry* find(NSString* type) const;

    NSString* mName = nil;
    std::vector<Entry> mEntries;
    NSInteger mChangeCount = 0;
};
