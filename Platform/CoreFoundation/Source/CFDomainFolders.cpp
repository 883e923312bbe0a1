// Where the platform's library domains live on Linux (see CFPlatform.h).
#include <CoreFoundation/CFPlatform.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// An unset variable and an empty one both give an empty string, so callers test only empty().
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Variable("HOME");
    if (!home.empty())
        return home;
    // Falls back to the user's entry in the password database when HOME gives nothing.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

// rest is what follows "<domain>/Library": empty or starting with '/'.
bool TakeLibraryRest(const std::string& path, const std::string& domain, std::string* rest) {
    const std::string prefix = domain + "/Library";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The prefix must end at a path component: "/Library/Fonts" leaves "/Fonts", while
    // "/LibraryOld" is rejected.
    if (path.size() > prefix.size() && path[prefix.size()] != '/')
        return false;
    *rest = path.substr(prefix.size());
    return true;
}

} // namespace

namespace CFPlatform {

std::string SystemLibraryFolder() {
    std::string folder = Variable("TK_SYSTEM_LIBRARY");
    return folder.empty() ? std::string("/usr/local/share") : folder;
}

// The first non-empty source wins: TK_USER_LIBRARY, then XDG_DATA_HOME, then the folder under
// home.
std::string UserLibraryFolder() {
    std::string folder = Variable("TK_USER_LIBRARY");
    if (folder.empty())
        folder = Variable("XDG_DATA_HOME");
    if (folder.empty())
        folder = HomeFolder() + "/.local/share";
    return folder;
}

// Maps a library path to its Linux folder and returns other paths unchanged. With no override set,
// "/Library/Fonts" becomes "/usr/local/share/Fonts".
std::string DomainPath(const std::string& path) {
    std::string rest;
    if (TakeLibraryRest(path, "", &rest))
        return SystemLibraryFolder() + rest;
    if (TakeLibraryRest(path, "~", &rest))
        return UserLibraryFolder() + rest;
    const std::string home = HomeFolder();
    // An empty home would only repeat the system test above, and "/" would look for "//Library",
    // so both are skipped.
    if (!home.empty() && home != "/" && TakeLibraryRest(path, home, &rest))
        return UserLibraryFolder() + rest;
    return path;
}

} // namespace CFPlatform
