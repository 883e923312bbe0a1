/*
 * Moves the process's configuration folder and the two logs aside for the lifetime of one object.
 * The folder is made first, so when that fails the environment and the echo switches are still as
 * they were. The destructor puts those back before it deletes the folder.
 */
#include "ValidateEditorScratch.h"

#include "Failure.h"

#include <CoreFoundation/CFPlatform.h>

#include <Foundation/NSPlatform.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tkhost {

ValidateEditorScratch::ValidateEditorScratch()
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    std::string pattern = (error ? std::filesystem::path("/tmp") : temporary).string() + "/tkhost-validate-editor-XXXXXX";
    // mkdtemp writes the name it picks over the X's, so it needs a writable copy that ends in a
    // null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw Failure("no scratch folder for the editor checks: " + pattern + ": " + std::strerror(errno));
    mFolder = name.data();
    std::filesystem::create_directory(mFolder + "/config", error);
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) {
        mHadConfig = true;
        // Copied, because the setenv below may invalidate the pointer getenv gave.
        mConfig = config;
    }
    setenv("XDG_CONFIG_HOME", (mFolder + "/config").c_str(), 1);
    NSPlatform::SetLogEchoToStandardError(false);
    CFPlatform::SetNoticesEchoToStandardError(false);
    NSPlatform::TakeLogMessages();
    CFPlatform::TakeNotices();
}

ValidateEditorScratch::~ValidateEditorScratch()
{
    NSPlatform::SetLogEchoToStandardError(true);
    CFPlatform::SetNoticesEchoToStandardError(true);
    if (mHadConfig) setenv("XDG_CONFIG_HOME", mConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    // The error code keeps a failed delete from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
}

} // namespace tkhost
