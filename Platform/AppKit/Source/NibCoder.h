// The coder an interface file's view or window is made with: the settings of its
// entry, recording which ones the classes read so that a setting no class knows
// fails the load.
#pragma once

#include <AppKit/NSCoder.h>

#include <CoreFoundation/CFRef.h>

#include <set>
#include <string>

namespace AppKitDetail {

class NibCoder : public NSSubclass<NibCoder, NSCoder> {
public:
    NibCoder* initWithEntry(CFDictionaryRef entry);

    BOOL containsValueForKey(NSString* key) override;
    id decodeObjectForKey(NSString* key) override;
    BOOL decodeBoolForKey(NSString* key) override;
    int decodeIntForKey(NSString* key) override;
    NSInteger decodeIntegerForKey(NSString* key) override;
    float decodeFloatForKey(NSString* key) override;
    double decodeDoubleForKey(NSString* key) override;
    NSPoint decodePointForKey(NSString* key) override;
    NSSize decodeSizeForKey(NSString* key) override;
    NSRect decodeRectForKey(NSString* key) override;

    // The first setting of the entry that nothing read ("" when all were read).
    std::string firstUnreadKey() const;

private:
    CFTypeRef value(NSString* key);
    bool numbers(NSString* key, double* out, int count);

    CFRef<CFDictionaryRef> mEntry;
    std::set<std::string> mRead;
};

// The keys of an object entry that describe the file's structure rather than
// settings of the object.
bool IsStructuralKey(const std::string& key);

} // namespace AppKitDetail
