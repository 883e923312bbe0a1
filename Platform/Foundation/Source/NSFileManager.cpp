/*
 * Answers questions about files and directories and creates or removes them, through
 * std::filesystem and POSIX calls. One shared manager is made on first use. The methods that take
 * a path refuse a nil or empty one before touching the disk, and report failure as nil or NO.
 */
#include <Foundation/NSFileManager.h>

#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
fs::path PathOf(NSString* path) { return fs::path(std::string(path->view())); }
} // namespace

NSFileManager* NSFileManager::defaultManager()
{
    // A function-local static is initialized once, even when several threads make the first call
    // together.
    static NSFileManager* const manager = [] {
        NSFileManager* made = allocInit();
        made->excludeFromLiveCount(); // lives for the process
        return made;
    }();
    return manager;
}

NSArray* NSFileManager::directoryContentsAtPath(NSString* path) const
{
    if (!path || path->length() == 0) return nil;
    std::error_code error;
    // The error_code form reports a missing or unreadable directory through error, so the caller
    // gets nil. An existing empty directory gives an empty array instead.
    fs::directory_iterator it(PathOf(path), error);
    if (error) return nil;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : it) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so sorting makes the listing repeatable. Strings compare by
    // byte, which puts "B" before "a".
    std::sort(names.begin(), names.end());
    NSMutableArray* listing = NSMutableArray::arrayWithCapacity(names.size());
    for (const std::string& name : names) listing->addObject(NSString::stringWithStdString(name));
    return listing;
}

BOOL NSFileManager::fileExistsAtPath(NSString* path) const { return fileExistsAtPath(path, nullptr); }

BOOL NSFileManager::fileExistsAtPath(NSString* path, BOOL* isDirectory) const
{
    struct stat info {};
    // stat follows symbolic links, so a link whose target is gone counts as absent. The output
    // flag is set on this path too, and callers never read an old value.
    if (!path || path->length() == 0 || stat(path->UTF8String(), &info) != 0) {
        if (isDirectory) *isDirectory = NO;
        return NO;
    }
    if (isDirectory) *isDirectory = S_ISDIR(info.st_mode);
    return YES;
}

BOOL NSFileManager::isReadableFileAtPath(NSString* path) const
{
    return path && path->length() > 0 && access(path->UTF8String(), R_OK) == 0;
}

BOOL NSFileManager::isWritableFileAtPath(NSString* path) const
{
    return path && path->length() > 0 && access(path->UTF8String(), W_OK) == 0;
}

BOOL NSFileManager::createDirectoryAtPath(NSString* path, BOOL withIntermediateDirectories, NSDictionary*) const
{
    if (!path || path->length() == 0) return NO;
    std::error_code error;
    if (withIntermediateDirectories) fs::create_directories(PathOf(path), error);
    else fs::create_directory(PathOf(path), error);
    BOOL isDirectory = NO;
    // The result rests on what is at the path afterwards. A directory that was already there
    // counts as success, while a plain file there gives NO.
    return fileExistsAtPath(path, &isDirectory) && isDirectory && (!error || withIntermediateDirectories);
}

BOOL NSFileManager::removeItemAtPath(NSString* path) const
{
    if (!path || path->length() == 0) return NO;
    std::error_code error;
    fs::remove_all(PathOf(path), error);
    // symlink_status looks at the link itself, so a dangling link left behind still counts as
    // present. A path that was absent from the start gives YES.
    return !error && !fs::exists(fs::symlink_status(PathOf(path), error));
}

NSString* NSFileManager::currentDirectoryPath() const
{
    std::error_code error;
    // If the lookup fails, current_path returns an empty path and the result is an empty string.
    return NSString::stringWithStdString(fs::current_path(error).string());
}
