/*
 * Builds URLs from text or from file system paths, and takes them apart again for the CFURL C
 * functions. Parse and FromPath are the two ways in; both split the URL into scheme, optional
 * authority, escaped path and tail, and the constructor joins these into the string used for
 * display, equality and hashing. The path stays percent-escaped inside the object: EscapePath runs
 * on the way in from raw text, and UnescapePath on the way out. Functions that change a path edit
 * the escaped text and make a new object through WithEscapedPath, so an existing URL is not
 * altered.
 */
#include "CFURL.h"

#include "CFString.h"

#include <cctype>
#include <cstring>
#include <unistd.h>

using namespace CFInternal;

namespace CFInternal {

// Works byte by byte, so a multi-byte character becomes several escapes: "é" gives "%C3%A9". '%'
// is escaped too, which lets UnescapePath restore the input: "50%" becomes "50%25". '?' and '#'
// are escaped because they would otherwise begin the query or fragment. '/' is kept, so separators
// survive.
std::string EscapePath(const std::string& raw) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    for (char ch : raw) {
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || std::strchr("-._~/!$&'()*+,;=:@", c)) {
            out += ch;
        } else {
            out += '%';
            // The high four bits come first: a space is 0x20, giving "%20".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Decodes in one pass and does not look at its own output again, so "%2541" gives "%41" and not
// "A". The result is raw bytes and may not be valid UTF-8; callers that make a CFString must check
// it.
std::optional<std::string> UnescapePath(const std::string& escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            out += escaped[i];
            continue;
        }
        // Both hex digits must exist before they are read: in "a%4", i is 1 and i + 2 equals the
        // size 3, so the whole text is refused.
        if (i + 2 >= escaped.size() || !std::isxdigit(static_cast<unsigned char>(escaped[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(escaped[i + 2])))
            return std::nullopt;
        char byte = static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
        if (byte == '\0')
            return std::nullopt; // no path holds a NUL
        out += byte;
        // Skips the two digits; the loop's own increment skips the '%'.
        i += 2;
    }
    return out;
}

std::optional<std::string> FilePathOf(CFURLRef url) {
    const __CFURL* u = As<__CFURL>(url);
    return u ? u->FileSystemPath() : std::nullopt;
}

} // namespace CFInternal

__CFURL::__CFURL(std::string scheme, std::optional<std::string> authority, std::string path,
                 std::string tail)
    : Object(kTypeID), mScheme(std::move(scheme)), mAuthority(std::move(authority)),
      mPath(std::move(path)), mTail(std::move(tail)) {
    std::string text = mScheme + ":";
    if (mAuthority)
        text += "//" + *mAuthority;
    text += mPath + mTail;
    mString.Reset(__CFString::Create(std::move(text)));
}

CFURLRef __CFURL::Parse(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return nullptr;
    // Checking each escape here means that a later decode of a parsed path can fail only on "%00".
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7F)
            return nullptr; // spaces, controls and raw non-ASCII are escaped in URLs
        if (c == '%' &&
            (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
             !std::isxdigit(static_cast<unsigned char>(text[i + 2]))))
            return nullptr;
    }
    // The scan stops at the first character a scheme cannot hold, so "a/b:c" stops at '/' and is
    // refused although a colon follows.
    std::size_t colon = 0;
    while (colon < text.size() && (std::isalnum(static_cast<unsigned char>(text[colon])) ||
                                   text[colon] == '+' || text[colon] == '-' || text[colon] == '.'))
        ++colon;
    if (colon == text.size() || text[colon] != ':')
        return nullptr;
    std::string scheme = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);
    std::optional<std::string> authority;
    if (rest.starts_with("//")) {
        // The search starts at 2 to pass over the leading slashes. In "//host/a" it finds 6, so
        // the authority is the four characters from 2, and erasing six leaves "/a".
        std::size_t end = rest.find_first_of("/?#", 2);
        if (end == std::string::npos)
            end = rest.size();
        authority = rest.substr(2, end - 2);
        rest.erase(0, end);
    }
    // The tail keeps its '?' or '#', so the constructor can append it without adding a separator.
    std::size_t tailStart = rest.find_first_of("?#");
    if (tailStart == std::string::npos)
        tailStart = rest.size();
    return new __CFURL(std::move(scheme), std::move(authority), rest.substr(0, tailStart),
                       rest.substr(tailStart));
}

// Takes raw bytes and escapes them last, after the slashes are settled. "." and ".." components
// are kept as given, and the disk is not asked whether the path exists or is a directory.
CFURLRef __CFURL::FromPath(std::string path, bool isDirectory) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return nullptr;
    // A relative path is fixed against the working directory at this moment, so a later directory
    // change does not affect the URL. With "/tmp" as the directory, "a" becomes "/tmp/a"; the
    // slash check avoids "//a" when the directory is the root.
    if (path[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return nullptr;
        std::string base(cwd);
        if (base.back() != '/')
            base += '/';
        path = base + path;
    }
    // The trailing slash is how a URL records that it names a directory, and CFURLHasDirectoryPath
    // reads it back. A non-directory loses its trailing slashes, but the root stays "/".
    if (isDirectory && path.back() != '/')
        path += '/';
    while (!isDirectory && path.size() > 1 && path.back() == '/')
        path.pop_back();
    return new __CFURL("file", std::string(), EscapePath(path), std::string());
}

// The scheme is compared without regard to case, after the length check that keeps the index in
// range. Any host other than an empty one or "localhost" makes this false.
bool __CFURL::IsFileURL() const noexcept {
    if (mScheme.size() != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(mScheme[i])) != "file"[i])
            return false;
    return !mAuthority || mAuthority->empty() || *mAuthority == "localhost";
}

// Ignores the query and fragment, and keeps a trailing slash. "file:a" yields nothing because its
// path is not absolute.
std::optional<std::string> __CFURL::FileSystemPath() const {
    if (!IsFileURL() || mPath.empty() || mPath[0] != '/')
        return std::nullopt;
    return UnescapePath(mPath);
}

CFURLRef __CFURL::WithEscapedPath(std::string path) const {
    return new __CFURL(mScheme, mAuthority, std::move(path), mTail);
}

bool __CFURL::Equal(const Object& other) const {
    return CFEqual(mString.get(), static_cast<const __CFURL&>(other).mString.get());
}

CFHashCode __CFURL::Hash() const {
    return CFHash(mString.get());
}

std::string __CFURL::Describe() const {
    return StringText(mString.get());
}

namespace {

// The path without its trailing slash (the root stays "/").
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Expects escaped text, so an encoded "%2F" does not count as a separator. "/a/b/" gives "b", and
// the root gives "/".
std::string LastComponent(const std::string& path) {
    std::string trimmed = WithoutTrailingSlash(path);
    if (trimmed == "/")
        return trimmed;
    std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Falls back to the escaped form when the bytes cannot be held in a CFString: "%FF" stays "%FF".
std::string DecodedOrRaw(const std::string& escaped) {
    auto decoded = UnescapePath(escaped);
    return decoded && IsValidUtf8(*decoded) ? *decoded : escaped;
}

} // namespace

CFTypeID CFURLGetTypeID() {
    return kTypeURL;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle,
                                       Boolean isDirectory) {
    if (!As<__CFString>(filePath))
        return nullptr;
    return __CFURL::FromPath(StringText(filePath), isDirectory);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory) {
    if (!buffer || bufLen <= 0)
        return nullptr;
    std::string path(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(bufLen));
    // Bytes after the first NUL are dropped, so a padded buffer works. If the first byte is NUL
    // the path is empty, and FromPath returns null.
    if (std::size_t nul = path.find('\0'); nul != std::string::npos)
        path.resize(nul);
    return __CFURL::FromPath(std::move(path), isDirectory);
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef urlString, CFURLRef) {
    if (!As<__CFString>(urlString))
        return nullptr;
    return __CFURL::Parse(StringText(urlString));
}

// Returns the string held by the URL without retaining it, so it must not outlive the URL unless
// the caller retains it.
CFStringRef CFURLGetString(CFURLRef url) {
    const __CFURL* u = As<__CFURL>(url);
    return u ? u->String() : nullptr;
}

CFStringRef CFURLCopyScheme(CFURLRef url) {
    const __CFURL* u = As<__CFURL>(url);
    return u ? __CFString::Create(u->Scheme()) : nullptr;
}

// Hands out raw bytes with a terminator, so it also works for paths that are not UTF-8. The size
// must be strictly below maxBufLen to leave room for the NUL: "/tmp" needs 5 bytes. On failure the
// buffer is left untouched.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
    auto path = FilePathOf(url);
    if (!path || !buffer || maxBufLen <= 0 || static_cast<CFIndex>(path->size()) >= maxBufLen)
        return false;
    std::memcpy(buffer, path->c_str(), path->size() + 1);
    return true;
}

// Unlike CFURLGetFileSystemRepresentation, this drops the trailing slash of a directory and
// returns null for a path that is not UTF-8.
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle) {
    auto path = FilePathOf(url);
    if (!path || !IsValidUtf8(*path))
        return nullptr;
    return __CFString::Create(WithoutTrailingSlash(*path));
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url) {
    const __CFURL* u = As<__CFURL>(url);
    if (!u)
        return nullptr;
    return __CFString::Create(DecodedOrRaw(LastComponent(u->EscapedPath())));
}

CFStringRef CFURLCopyPathExtension(CFURLRef url) {
    const __CFURL* u = As<__CFURL>(url);
    if (!u)
        return nullptr;
    std::string last = DecodedOrRaw(LastComponent(u->EscapedPath()));
    std::size_t dot = last.rfind('.');
    // A leading dot marks a hidden name, not an extension, so ".profile" gives null, as does "a."
    // with nothing after the dot. "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size())
        return nullptr;
    return __CFString::Create(last.substr(dot + 1));
}

Boolean CFURLHasDirectoryPath(CFURLRef url) {
    const __CFURL* u = As<__CFURL>(url);
    return u && !u->EscapedPath().empty() && u->EscapedPath().back() == '/';
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
    const __CFURL* u = As<__CFURL>(url);
    if (!u)
        return nullptr;
    // The trailing slash goes first, or a directory would lose only its slash. "/a/b/" becomes
    // "/a/b" and then "/a/"; the kept slash marks the parent as a directory.
    std::string path = WithoutTrailingSlash(u->EscapedPath());
    std::size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    return u->WithEscapedPath(std::move(path));
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory) {
    const __CFURL* u = As<__CFURL>(url);
    if (!u || !As<__CFString>(pathComponent))
        return nullptr;
    std::string path = u->EscapedPath();
    if (path.empty() || path.back() != '/')
        path += '/';
    // Slashes inside the component survive escaping, so "b/c" adds two levels. Leading ones are
    // removed because path already ends in a slash: "/a" with "/b" gives "/a/b".
    std::string component = EscapePath(StringText(pathComponent));
    while (!component.empty() && component.front() == '/')
        component.erase(0, 1);
    path += component;
    if (isDirectory && path.back() != '/')
        path += '/';
    return u->WithEscapedPath(std::move(path));
}

CFURLRef CFURLCreateCopyAppendingPathExtension(CFAllocatorRef, CFURLRef url,
                                               CFStringRef extension) {
    const __CFURL* u = As<__CFURL>(url);
    if (!u || !As<__CFString>(extension))
        return nullptr;
    // The slash is remembered, removed and put back, so the extension joins the name: "/a/b/" with
    // "app" becomes "/a/b.app/" and not "/a/b/.app".
    const bool directory = CFURLHasDirectoryPath(url) && u->EscapedPath() != "/";
    std::string path = WithoutTrailingSlash(u->EscapedPath());
    path += '.';
    path += EscapePath(StringText(extension));
    if (directory)
        path += '/';
    return u->WithEscapedPath(std::move(path));
}
