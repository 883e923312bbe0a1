// CFURL: a URL string with its scheme, authority, path (percent-escaped, as written)
// and the query/fragment tail. File URLs are "file://" + the escaped absolute path.
#pragma once

#include "CFObject.h"

#include <CoreFoundation/CFRef.h>

#include <optional>
#include <string>

struct __CFURL final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeURL;

    // Null when text is not a URL.
    static CFURLRef Parse(const std::string& text);
    // A file URL for an absolute path (raw bytes, not escaped).
    static CFURLRef FromPath(std::string path, bool isDirectory);

    CFStringRef String() const noexcept { return mString.get(); }
    const std::string& Scheme() const noexcept { return mScheme; }
    const std::string& EscapedPath() const noexcept { return mPath; }
    bool IsFileURL() const noexcept;
    // The decoded path of a file URL; nothing for other URLs or bad escapes.
    std::optional<std::string> FileSystemPath() const;
    // A URL like this one with another escaped path.
    CFURLRef WithEscapedPath(std::string path) const;

    bool Equal(const Object& other) const override;
    CFHashCode Hash() const override;
    std::string Describe() const override;

private:
    __CFURL(std::string scheme, std::optional<std::string> authority, std::string path,
            std::string tail);

    std::string mScheme;
    std::optional<std::string> mAuthority;
    std::string mPath;
    std::string mTail;
    CFRef<CFStringRef> mString;
};

namespace CFInternal {
std::string EscapePath(const std::string& raw);
std::optional<std::string> UnescapePath(const std::string& escaped);
// The decoded path of a file URL reference, or nothing.
std::optional<std::string> FilePathOf(CFURLRef url);
} // namespace CFInternal
