// printf-style formatting with %@ (an object's description) for NSString, NSLog and
// NSException.
#pragma once

#include <cstdarg>
#include <string>

namespace NSFormat {

// The text of format with its arguments. Conversions: d i u o x X c s p f F e E g G
// a A % and @, with flags, width and precision (also *), and the hh h l ll q z t j L
// length modifiers. %n prints nothing and consumes its argument; an unknown
// conversion is copied as it stands and ends the formatting of arguments.
std::string FormatV(const char* format, va_list arguments);

} // namespace NSFormat
