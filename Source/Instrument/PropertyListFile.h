#pragma once

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CFRef.h>

#include <cstdint>

// Reads and writes a file that holds one XML property-list dictionary, as kit and
// pad files are, and reads their values tolerantly. Only file URLs name a file.
class PropertyListFile {
public:
    // Files past this size are refused before they are read.
    static constexpr std::int64_t kMaxFileBytes = kCFPropertyListMaxBytes;

    // The dictionary the file holds; kAudioUnitErr_InvalidFile when the URL is not a
    // file URL, the file cannot be read, is too large, does not parse or does not
    // hold a dictionary.
    static OSStatus Read(CFURLRef url, CFRef<CFDictionaryRef>& outDictionary);
    // Writes the dictionary as XML through a temporary file in the target folder that
    // replaces the target, so a failed write leaves the previous file intact. The
    // file system's error as a status: permErr, fnfErr, dskFulErr, ioErr; paramErr
    // for a URL that is not a file URL.
    static OSStatus Write(CFURLRef url, CFDictionaryRef dictionary);

    static constexpr OSStatus kPermissionError = -54; // permErr
    static constexpr OSStatus kNotFoundError = -43;   // fnfErr
    static constexpr OSStatus kDiskFullError = -34;   // dskFulErr
    static constexpr OSStatus kIOError = -36;         // ioErr
    static constexpr OSStatus kParamError = -50;      // paramErr
    // The status for an errno value of a failed write.
    static OSStatus StatusForErrno(SInt32 error) noexcept;

    // A number of any stored type as a 32-bit float; false when the key is absent,
    // not a number, or not finite as a float.
    static bool ReadFloat(CFDictionaryRef dictionary, CFStringRef key, float& outValue);
    // A number as a signed 32-bit integer (truncated toward zero, clamped).
    static bool ReadInt32(CFDictionaryRef dictionary, CFStringRef key, SInt32& outValue);
    // The string held by the key; null when absent or not a string. Not retained.
    static CFStringRef ReadString(CFDictionaryRef dictionary, CFStringRef key);

    static bool IsString(CFTypeRef value) noexcept { return value && CFGetTypeID(value) == CFStringGetTypeID(); }
    static bool IsFileURL(CFURLRef url);

    static CFRef<CFStringRef> MakeString(const char* text);
    static void SetFloat(CFMutableDictionaryRef dictionary, CFStringRef key, float value);
    static void SetInt32(CFMutableDictionaryRef dictionary, CFStringRef key, SInt32 value);
};
