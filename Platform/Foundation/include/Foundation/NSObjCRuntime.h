// The basic types every Foundation and AppKit class uses: object and class
// references, BOOL, integers, ranges and selectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

class NSObject;
class NSClass;
class NSString;
struct NSZone; // never defined: zones are accepted for the platform's signatures and ignored

using id = NSObject*;
using Class = const NSClass*;
inline constexpr std::nullptr_t nil = nullptr;
inline constexpr std::nullptr_t Nil = nullptr;

using BOOL = bool;
inline constexpr BOOL YES = true;
inline constexpr BOOL NO = false;

using NSInteger = std::int64_t;
using NSUInteger = std::uint64_t;
inline constexpr NSInteger NSIntegerMax = std::numeric_limits<NSInteger>::max();
inline constexpr NSInteger NSNotFound = NSIntegerMax;

using NSTimeInterval = double; // seconds

struct NSRange {
    NSUInteger location;
    NSUInteger length;
    friend bool operator==(const NSRange&, const NSRange&) = default;
};
inline constexpr NSRange NSMakeRange(NSUInteger location, NSUInteger length) { return {location, length}; }
inline constexpr NSUInteger NSMaxRange(NSRange range) { return range.location + range.length; }

enum NSComparisonResult : NSInteger { NSOrderedAscending = -1, NSOrderedSame = 0, NSOrderedDescending = 1 };

// A selector: a method name such as "pitch:" or "control:textShouldEndEditing:",
// interned so that equal names give the same pointer. Selectors live for the process.
struct objc_selector {
    std::string name;
    unsigned argumentCount; // the number of colons
};
using SEL = const objc_selector*;

// The selector with this name, made on first use. Thread-safe; callers on a hot path
// keep the result in a static.
SEL sel(std::string_view name);
// The selector's name; "" for a null selector.
const char* sel_getName(SEL selector);
