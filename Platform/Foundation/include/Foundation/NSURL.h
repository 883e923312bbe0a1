// URLs on a Core Foundation URL: file URLs ("file://" + percent-escaped absolute
// path) name files; other schemes (the product's web address) are only carried.
#pragma once

#include <Foundation/NSObject.h>

#include <CoreFoundation/CoreFoundation.h>

class NSURL : public NSSubclass<NSURL, NSObject> {
public:
    NSURL() noexcept = default;

    // A relative path is made absolute against the current folder; autoreleased.
    static NSURL* fileURLWithPath(NSString* path);
    static NSURL* fileURLWithPath(NSString* path, BOOL isDirectory);
    // Nil for text that is not a URL.
    static NSURL* URLWithString(NSString* text);

    NSURL* initFileURLWithPath(NSString* path, BOOL isDirectory);
    NSURL* initWithString(NSString* text);
    // Retains url; nil (the object released) for null.
    NSURL* initWithCFURL(CFURLRef url);

    BOOL isFileURL() const;
    NSString* path() const;           // the file path; nil for other schemes
    NSString* absoluteString() const; // the whole URL text
    NSString* scheme() const;
    NSString* lastPathComponent() const;
    NSString* pathExtension() const;  // "" when there is none
    NSURL* URLByAppendingPathComponent(NSString* component) const;
    NSURL* URLByAppendingPathExtension(NSString* extension) const;
    NSURL* URLByDeletingLastPathComponent() const;

    BOOL isEqual(id other) const override;
    NSUInteger hash() const override;
    NSString* description() override;
    id copyWithZone(NSZone*) override { return retain(); }

    CFURLRef cfURL() const noexcept { return mURL; } // Get rule

protected:
    void dealloc() override;

private:
    void adopt(CFURLRef url) noexcept;
    CFURLRef mURL = nullptr; // owned
};
