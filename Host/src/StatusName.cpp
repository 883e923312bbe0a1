/*
 * Turns audio status codes into readable text. DescribeStatus asks StatusName for the constant's
 * name and puts the number beside it, or falls back to the number alone when the lookup gives
 * null.
 */
#include <Host/StatusName.h>

#include <AudioToolbox/AudioToolbox.h>

namespace Host {

// The result is a string literal, so it lives as long as the program and must not be freed. Null
// means the code is not listed, so test for it before building a string. A constant whose value
// equals a listed one cannot be added, because case labels must differ.
const char* StatusName(OSStatus status) {
    switch (status) {
    case noErr: return "noErr";
    case kAudioUnitErr_Unknown: return "kAudioUnitErr_Unknown";
    case kAudio_UnimplementedError: return "kAudio_UnimplementedError";
    case kAudio_ParamError: return "kAudio_ParamError";
    case fnfErr: return "fnfErr";
    case memFullErr: return "memFullErr";
    case kAudioUnitErr_InvalidProperty: return "kAudioUnitErr_InvalidProperty";
    case kAudioUnitErr_InvalidParameter: return "kAudioUnitErr_InvalidParameter";
    case kAudioUnitErr_InvalidElement: return "kAudioUnitErr_InvalidElement";
    case kAudioUnitErr_NoConnection: return "kAudioUnitErr_NoConnection";
    case kAudioUnitErr_FailedInitialization: return "kAudioUnitErr_FailedInitialization";
    case kAudioUnitErr_TooManyFramesToProcess: return "kAudioUnitErr_TooManyFramesToProcess";
    case kAudioUnitErr_InvalidFile: return "kAudioUnitErr_InvalidFile";
    case kAudioUnitErr_FormatNotSupported: return "kAudioUnitErr_FormatNotSupported";
    case kAudioUnitErr_Uninitialized: return "kAudioUnitErr_Uninitialized";
    case kAudioUnitErr_InvalidScope: return "kAudioUnitErr_InvalidScope";
    case kAudioUnitErr_PropertyNotWritable: return "kAudioUnitErr_PropertyNotWritable";
    case kAudioUnitErr_CannotDoInCurrentContext: return "kAudioUnitErr_CannotDoInCurrentContext";
    case kAudioUnitErr_InvalidPropertyValue: return "kAudioUnitErr_InvalidPropertyValue";
    case badComponentInstance: return "badComponentInstance";
    case badComponentSelector: return "badComponentSelector";
    default: return nullptr;
    }
}

std::string DescribeStatus(OSStatus status) {
    // For example, fnfErr gives "fnfErr (-43)", while an unlisted 7 skips this branch and gives
    // "status 7".
    if (const char* name = StatusName(status)) return std::string(name) + " (" + std::to_string(status) + ")";
    return "status " + std::to_string(status);
}

} // namespace Host
