/*
 * Moves a dictionary between a property-list file and memory, and converts single values between
 * the dictionary and plain C++ types. Read and Write both pass the URL through IsFileURL first and
 * turn failures into status codes. The value readers check the stored type before converting, so a
 * wrong entry counts as a missing one.
 */
#include "PropertyListFile.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

constexpr CFIndex kMaxPathBytes = 4096;

} // namespace

bool PropertyListFile::IsFileURL(CFURLRef url)
{
    if (!url || CFGetTypeID(url) != CFURLGetTypeID())
        return false;
    // A path that does not fit the buffer makes the conversion fail, so an overlong path is
    // refused like a foreign URL.
    UInt8 path[kMaxPathBytes];
    return CFURLGetFileSystemRepresentation(url, true, path, kMaxPathBytes);
}

OSStatus PropertyListFile::Read(CFURLRef url, CFRef<CFDictionaryRef>& outDictionary)
{
    outDictionary.Reset();
    if (!IsFileURL(url))
        return kAudioUnitErr_InvalidFile;
    UInt8 path[kMaxPathBytes];
    // IsFileURL has just made this conversion with the same limit, so the result is not tested
    // again.
    CFURLGetFileSystemRepresentation(url, true, path, kMaxPathBytes);
    struct stat info {};
    // Checked before anything is read: a folder, pipe or device is no regular file, and reading a
    // pipe could block. stat follows symbolic links, so a link to a regular file passes.
    if (::stat(reinterpret_cast<const char*>(path), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxFileBytes)
        return kAudioUnitErr_InvalidFile;

    CFRef<CFDataRef> data;
    SInt32 error = 0;
    if (!CFURLCreateDataAndPropertiesFromResource(nullptr, url, data.Adopt(), nullptr, nullptr, &error) || !data)
        return kAudioUnitErr_InvalidFile;
    CFRef<CFPropertyListRef> list(
        CFPropertyListCreateWithData(nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID())
        return kAudioUnitErr_InvalidFile;
    // The parsed list's reference moves to the caller without a further retain.
    outDictionary.Reset(static_cast<CFDictionaryRef>(list.Detach()));
    return noErr;
}

OSStatus PropertyListFile::StatusForErrno(SInt32 error) noexcept
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return kPermissionError;
    case ENOENT:
    case ENOTDIR:
        return kNotFoundError;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return kDiskFullError;
    case EINVAL:
        return kParamError;
    default:
        return kIOError;
    }
}

OSStatus PropertyListFile::Write(CFURLRef url, CFDictionaryRef dictionary)
{
    if (!IsFileURL(url))
        return kParamError;
    CFRef<CFDataRef> data(CFPropertyListCreateData(nullptr, dictionary, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    if (!data)
        return kParamError;
    SInt32 error = 0;
    // The error number is taken as an errno value; one that StatusForErrno does not list becomes
    // kIOError.
    if (!CFURLWriteDataAndPropertiesToResource(url, data.get(), nullptr, &error))
        return StatusForErrno(error);
    return noErr;
}

bool PropertyListFile::ReadFloat(CFDictionaryRef dictionary, CFStringRef key, float& outValue)
{
    const CFTypeRef value = CFDictionaryGetValue(dictionary, key);
    if (!value || CFGetTypeID(value) != CFNumberGetTypeID())
        return false;
    Float64 number = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &number);
    // Tested before narrowing: 1e39 is finite as a double but lies above the largest float, about
    // 3.4e38. outValue stays untouched on refusal.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return false;
    outValue = static_cast<float>(number);
    return true;
}

bool PropertyListFile::ReadInt32(CFDictionaryRef dictionary, CFStringRef key, SInt32& outValue)
{
    const CFTypeRef value = CFDictionaryGetValue(dictionary, key);
    if (!value || CFGetTypeID(value) != CFNumberGetTypeID())
        return false;
    SInt32 number = 0;
    // The result is ignored because a lossy conversion reports false yet still stores a value: 3.7
    // gives 3.
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number);
    outValue = number;
    return true;
}

CFStringRef PropertyListFile::ReadString(CFDictionaryRef dictionary, CFStringRef key)
{
    const CFTypeRef value = CFDictionaryGetValue(dictionary, key);
    return IsString(value) ? static_cast<CFStringRef>(value) : nullptr;
}

CFRef<CFStringRef> PropertyListFile::MakeString(const char* text)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
}

void PropertyListFile::SetFloat(CFMutableDictionaryRef dictionary, CFStringRef key, float value)
{
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberFloat32Type, &value));
    // The dictionary retains the number, so the local reference may go.
    if (number)
        CFDictionarySetValue(dictionary, key, number.get());
}

void PropertyListFile::SetInt32(CFMutableDictionaryRef dictionary, CFStringRef key, SInt32 value)
{
    CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &value));
    if (number)
        CFDictionarySetValue(dictionary, key, number.get());
}
