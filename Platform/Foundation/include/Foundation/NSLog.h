// NSLog: a line on standard error ("<time> <program>[<pid>] message") and in the
// process-wide log that tests read (NSPlatform.h). Formats are printf-style with %@
// for an object's description (%@ of nil prints "(null)").
#pragma once

#include <Foundation/NSObjCRuntime.h>

#include <cstdarg>

void NSLog(const char* format, ...);
void NSLog(NSString* format, ...);
void NSLogv(const char* format, va_list arguments);
