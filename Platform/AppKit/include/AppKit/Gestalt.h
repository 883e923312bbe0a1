// The system version query the editor makes before it builds its gradients. It
// answers a configured version: 10.6.0 unless the environment variable
// TK_SYSTEM_VERSION ("10.5", "10.7.2") or GestaltSetSystemVersion says otherwise.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

using OSType = UInt32;
using OSErr = SInt16;

inline constexpr OSType gestaltSystemVersion = 0x73797376;      // 'sysv': 0x1060 for 10.6.0 (capped digits)
inline constexpr OSType gestaltSystemVersionMajor = 0x73797331; // 'sys1'
inline constexpr OSType gestaltSystemVersionMinor = 0x73797332; // 'sys2'
inline constexpr OSType gestaltSystemVersionBugFix = 0x73797333; // 'sys3'
inline constexpr OSErr gestaltUndefSelectorErr = -5551;
inline constexpr OSErr gestaltNoErr = 0;

// noErr and the value for a known selector; gestaltUndefSelectorErr (response
// untouched) otherwise. A null response is only checked.
OSErr Gestalt(OSType selector, SInt32* response);

// Ours, for tests and for running the editor as on another system. Thread-safe.
void GestaltSetSystemVersion(SInt32 major, SInt32 minor, SInt32 bugFix);
