// The file system as the editor sees it: listings, existence and folder tests,
// folder creation and removal. Paths are UTF-8; a leading "~" is not expanded here
// (NSString's stringByExpandingTildeInPath does that).
#pragma once

#include <Foundation/NSObject.h>

class NSArray;
class NSDictionary;

class NSFileManager : public NSSubclass<NSFileManager, NSObject> {
public:
    // The shared manager; it is never destroyed.
    static NSFileManager* defaultManager();

    // The entry names of a folder ("." and ".." left out), sorted by their UTF-8
    // bytes as the platform's file system lists them; nil when the path is no
    // readable folder. Autoreleased.
    NSArray* directoryContentsAtPath(NSString* path) const;
    NSArray* contentsOfDirectoryAtPath(NSString* path) const { return directoryContentsAtPath(path); }

    // Symbolic links are followed.
    BOOL fileExistsAtPath(NSString* path) const;
    BOOL fileExistsAtPath(NSString* path, BOOL* isDirectory) const;
    BOOL isReadableFileAtPath(NSString* path) const;
    BOOL isWritableFileAtPath(NSString* path) const;

    // Creates the folder (and with intermediates, the missing folders above it);
    // YES when it exists afterwards as a folder. Attributes are accepted and ignored.
    BOOL createDirectoryAtPath(NSString* path, BOOL withIntermediateDirectories, NSDictionary* attributes) const;
    // Removes a file, or a folder with everything in it; YES when nothing is left.
    BOOL removeItemAtPath(NSString* path) const;

    NSString* currentDirectoryPath() const; // autoreleased

    NSFileManager* retain() override { return this; }
    void release() override {}
    NSFileManager* autorelease() override { return this; }
    NSUInteger retainCount() const override { return 4294967295u; }
};
