// One interface file read into memory: checked and instantiated by NSNib (the
// format and the rules are in NSNib.h).
#pragma once

#include <Foundation/NSObject.h>

#include <CoreFoundation/CFRef.h>

#include <string>
#include <vector>

namespace AppKitDetail {

class NibDocument {
public:
    // Null, with the reason logged, when the file cannot be read or is no interface file.
    static std::shared_ptr<NibDocument> ReadFile(const std::string& path, const std::string& name);

    const std::string& name() const noexcept { return mName; }
    // The file's top-level objects, each with one reference for the caller; false
    // (nothing made, the reason logged) on failure.
    bool Instantiate(id owner, std::vector<id>& topLevelObjects) const;

private:
    std::string mName;
    CFRef<CFDictionaryRef> mRoot;
};

} // namespace AppKitDetail
