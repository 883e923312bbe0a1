// The Core Foundation subset the instrument, its kit and pad manager, saved state
// and the editor's preferences use: reference-counted opaque types with the
// create/copy rule (a function whose name holds Create or Copy hands the caller a
// reference it releases; Get functions lend one), XML property lists, bundles,
// preferences, run loops, number formatting and user-notification alerts.
//
// Every function accepts a null reference where the platform defines a result for
// it (documented below); elsewhere a null reference is answered with a neutral
// result (0, false, null) instead of undefined behaviour.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>

// ---------------------------------------------------------------------------
// Base types
using Boolean = unsigned char;
using UInt8 = std::uint8_t;
using SInt8 = std::int8_t;
using UInt16 = std::uint16_t;
using SInt16 = std::int16_t;
using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using SInt64 = std::int64_t;
using Float32 = float;
using Float64 = double;
using UniChar = std::uint16_t;
using OSStatus = SInt32;

using CFIndex = long;
using CFTypeID = unsigned long;
using CFHashCode = unsigned long;
using CFOptionFlags = unsigned long;
using CFTimeInterval = double;
using CFAbsoluteTime = double; // seconds since 2001-01-01 00:00:00 UTC

using CFTypeRef = const void*;
using CFAllocatorRef = const struct __CFAllocator*;
using CFStringRef = const struct __CFString*;
using CFMutableStringRef = struct __CFString*;
using CFNumberRef = const struct __CFNumber*;
using CFBooleanRef = const struct __CFBoolean*;
using CFDataRef = const struct __CFData*;
using CFMutableDataRef = struct __CFData*;
using CFArrayRef = const struct __CFArray*;
using CFMutableArrayRef = struct __CFArray*;
using CFDictionaryRef = const struct __CFDictionary*;
using CFMutableDictionaryRef = struct __CFDictionary*;
using CFURLRef = const struct __CFURL*;
using CFBundleRef = struct __CFBundle*;
using CFErrorRef = struct __CFError*;
using CFLocaleRef = const struct __CFLocale*;
using CFNumberFormatterRef = struct __CFNumberFormatter*;
using CFRunLoopRef = struct __CFRunLoop*;
using CFRunLoopTimerRef = struct __CFRunLoopTimer*;
using CFRunLoopSourceRef = struct __CFRunLoopSource*;
using CFPropertyListRef = CFTypeRef;

struct CFRange {
    CFIndex location;
    CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length) { return CFRange{location, length}; }

enum CFComparisonResult : CFIndex {
    kCFCompareLessThan = -1,
    kCFCompareEqualTo = 0,
    kCFCompareGreaterThan = 1
};

constexpr CFIndex kCFNotFound = -1;

// Allocators are accepted for the platform's signatures; every object comes from
// the C++ heap. kCFAllocatorDefault is null.
extern const CFAllocatorRef kCFAllocatorDefault;

// ---------------------------------------------------------------------------
// Every object
// CFRetain(null) and CFRelease(null) are errors on the platform; here they do nothing.
CFTypeRef CFRetain(CFTypeRef cf);
void CFRelease(CFTypeRef cf);
CFIndex CFGetRetainCount(CFTypeRef cf);
CFTypeID CFGetTypeID(CFTypeRef cf); // 0 for null
Boolean CFEqual(CFTypeRef a, CFTypeRef b); // deep equality of values; false when either is null
CFHashCode CFHash(CFTypeRef cf);
// A new string describing the object (strings as themselves, numbers as their value,
// containers as a property-list-like text); "(null)" for null.
CFStringRef CFCopyDescription(CFTypeRef cf);
// Number of live objects made by this library: tests use it to prove the create/copy
// rule is kept. Objects that live for the process or a thread are not counted:
// constant strings, the booleans, the locale and the run loops themselves.
CFIndex CFPlatformLiveObjectCount();

// ---------------------------------------------------------------------------
// Strings: immutable or mutable UTF-8 text. Lengths and ranges count UTF-16 units,
// as on the platform.
enum CFStringBuiltInEncodings : UInt32 {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingUTF8 = 0x08000100,
    kCFStringEncodingISOLatin1 = 0x0201,
};
using CFStringEncoding = UInt32;

enum CFStringCompareFlags : CFOptionFlags {
    kCFCompareCaseInsensitive = 1,
    kCFCompareNumerically = 64,
};

CFTypeID CFStringGetTypeID();
// A string constant that lives for the process; equal texts give the same object.
CFStringRef __CFStringMakeConstantString(const char* cStr);
#define CFSTR(cStr) __CFStringMakeConstantString("" cStr "")

// Null when the bytes are not valid in the encoding (UTF-8 is checked; ASCII and
// Latin-1 / MacRoman bytes above 0x7F are converted as Latin-1).
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr, CFStringEncoding encoding);
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef str);
CFStringRef CFStringCreateWithSubstring(CFAllocatorRef alloc, CFStringRef str, CFRange range);
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength, CFStringRef str);
// printf-style formats: %d %i %u %x %X %o %c %s %f %e %g %p %% with flags, width,
// precision and the h, l, ll, z length modifiers; %@ inserts the description of a
// CF object. The format options dictionary is accepted and ignored.
CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions,
                                     CFStringRef format, ...);
CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef alloc, CFDictionaryRef formatOptions,
                                                 CFStringRef format, va_list arguments);
CFStringRef CFStringCreateByCombiningStrings(CFAllocatorRef alloc, CFArrayRef strings,
                                             CFStringRef separator);

CFIndex CFStringGetLength(CFStringRef str);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
// Copies the text and a terminator into buffer. When it does not fit, the buffer
// receives as many whole characters as fit plus the terminator and the result is
// false. False also for a null string or buffer, a size below 1, or text that the
// encoding cannot hold.
Boolean CFStringGetCString(CFStringRef str, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
// The string's own UTF-8 text (UTF-8 and ASCII-only strings); valid while the string lives.
const char* CFStringGetCStringPtr(CFStringRef str, CFStringEncoding encoding);
CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags compareOptions);
Boolean CFStringHasPrefix(CFStringRef str, CFStringRef prefix);
Boolean CFStringHasSuffix(CFStringRef str, CFStringRef suffix);
SInt32 CFStringGetIntValue(CFStringRef str);     // leading integer, 0 when none
double CFStringGetDoubleValue(CFStringRef str);  // leading number (point decimal), 0 when none
void CFStringAppend(CFMutableStringRef str, CFStringRef appended);
void CFStringAppendCString(CFMutableStringRef str, const char* cStr, CFStringEncoding encoding);
void CFStringAppendFormat(CFMutableStringRef str, CFDictionaryRef formatOptions, CFStringRef format, ...);

// ---------------------------------------------------------------------------
// Numbers and booleans
enum CFNumberType : CFIndex {
    kCFNumberSInt8Type = 1,
    kCFNumberSInt16Type = 2,
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
    kCFNumberCharType = 7,
    kCFNumberShortType = 8,
    kCFNumberIntType = 9,
    kCFNumberLongType = 10,
    kCFNumberLongLongType = 11,
    kCFNumberFloatType = 12,
    kCFNumberDoubleType = 13,
    kCFNumberCFIndexType = 14,
};

CFTypeID CFNumberGetTypeID();
// Null for an unknown type or a null value pointer.
CFNumberRef CFNumberCreate(CFAllocatorRef alloc, CFNumberType type, const void* valuePtr);
// The stored type: kCFNumberSInt64Type for integers, kCFNumberFloat64Type or
// kCFNumberFloat32Type for reals (as created).
CFNumberType CFNumberGetType(CFNumberRef number);
Boolean CFNumberIsFloatType(CFNumberRef number);
// Converts the value into the asked type and stores it; false when the conversion is
// lossy (out of range, a fraction lost, a double that a float cannot hold exactly),
// in which case the nearest representable value is still stored, as the platform does
// (a real into an integer type is truncated toward zero; out-of-range values are clamped
// to the type's limits).
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr);
CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void* context);

CFTypeID CFBooleanGetTypeID();
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;
Boolean CFBooleanGetValue(CFBooleanRef boolean);

// ---------------------------------------------------------------------------
// Data
CFTypeID CFDataGetTypeID();
CFDataRef CFDataCreate(CFAllocatorRef alloc, const UInt8* bytes, CFIndex length);
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef alloc, CFIndex capacity);
CFIndex CFDataGetLength(CFDataRef data);
const UInt8* CFDataGetBytePtr(CFDataRef data);
void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length);

// ---------------------------------------------------------------------------
// Arrays and dictionaries hold CF objects. With the CF-type callbacks they retain what
// they hold and release it when removed; with null callbacks they hold unretained
// references (the platform's meaning). Keys are compared with CFEqual and CFHash.
struct CFArrayCallBacks {
    CFIndex version;
    const void* (*retain)(CFAllocatorRef, const void*);
    void (*release)(CFAllocatorRef, const void*);
    CFStringRef (*copyDescription)(const void*);
    Boolean (*equal)(const void*, const void*);
};
extern const CFArrayCallBacks kCFTypeArrayCallBacks;

CFTypeID CFArrayGetTypeID();
CFArrayRef CFArrayCreate(CFAllocatorRef alloc, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks);
CFArrayRef CFArrayCreateCopy(CFAllocatorRef alloc, CFArrayRef array);
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef alloc, CFIndex capacity,
                                       const CFArrayCallBacks* callBacks);
CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef alloc, CFIndex capacity, CFArrayRef array);
CFIndex CFArrayGetCount(CFArrayRef array);
// Null for an index outside 0..count-1.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
void CFArrayAppendValue(CFMutableArrayRef array, const void* value);
void CFArrayInsertValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value);
void CFArraySetValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value);
void CFArrayRemoveValueAtIndex(CFMutableArrayRef array, CFIndex index);
void CFArrayRemoveAllValues(CFMutableArrayRef array);
CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef array, CFRange range, const void* value);

struct CFDictionaryKeyCallBacks {
    CFIndex version;
    const void* (*retain)(CFAllocatorRef, const void*);
    void (*release)(CFAllocatorRef, const void*);
    CFStringRef (*copyDescription)(const void*);
    Boolean (*equal)(const void*, const void*);
    CFHashCode (*hash)(const void*);
};
struct CFDictionaryValueCallBacks {
    CFIndex version;
    const void* (*retain)(CFAllocatorRef, const void*);
    void (*release)(CFAllocatorRef, const void*);
    CFStringRef (*copyDescription)(const void*);
    Boolean (*equal)(const void*, const void*);
};
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

CFTypeID CFDictionaryGetTypeID();
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef alloc, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks);
CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef alloc, CFDictionaryRef dict);
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef alloc, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef alloc, CFIndex capacity,
                                                     CFDictionaryRef dict);
CFIndex CFDictionaryGetCount(CFDictionaryRef dict);
const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key); // null when absent
Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dict, const void* key, const void** value);
Boolean CFDictionaryContainsKey(CFDictionaryRef dict, const void* key);
// Keys and values in insertion order; either array may be null.
void CFDictionaryGetKeysAndValues(CFDictionaryRef dict, const void** keys, const void** values);
void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value);
void CFDictionaryAddValue(CFMutableDictionaryRef dict, const void* key, const void* value); // only when absent
void CFDictionaryReplaceValue(CFMutableDictionaryRef dict, const void* key, const void* value); // only when present
void CFDictionaryRemoveValue(CFMutableDictionaryRef dict, const void* key);
void CFDictionaryRemoveAllValues(CFMutableDictionaryRef dict);

// ---------------------------------------------------------------------------
// URLs. File URLs ("file://" + percent-escaped absolute path) are the ones the system
// reads and writes; other schemes can be made and inspected but name no file.
enum CFURLPathStyle : CFIndex { kCFURLPOSIXPathStyle = 0 };

CFTypeID CFURLGetTypeID();
// A relative path is made absolute against the current directory.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef alloc, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory);
// Null when the text is not a URL (no scheme); a base is accepted and ignored.
CFURLRef CFURLCreateWithString(CFAllocatorRef alloc, CFStringRef urlString, CFURLRef baseURL);
CFStringRef CFURLGetString(CFURLRef url);
CFStringRef CFURLCopyScheme(CFURLRef url);
// False for a URL that is not a file URL or a path that does not fit.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen);
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle); // null for non-file URLs
CFStringRef CFURLCopyLastPathComponent(CFURLRef url);
CFStringRef CFURLCopyPathExtension(CFURLRef url); // null when there is none
Boolean CFURLHasDirectoryPath(CFURLRef url);
CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef alloc, CFURLRef url);
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef alloc, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory);
CFURLRef CFURLCreateCopyAppendingPathExtension(CFAllocatorRef alloc, CFURLRef url, CFStringRef extension);

// Whole-file reading and writing of a file URL. Error codes are errno values
// (ENOENT, EISDIR, EACCES, EFBIG for files over kCFURLMaxResourceBytes, EINVAL for a
// non-file URL). Writing goes to a temporary file in the same folder that is renamed
// over the target, so a failed write leaves the previous file as it was.
constexpr CFIndex kCFURLMaxResourceBytes = 64 * 1024 * 1024;
Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef alloc, CFURLRef url, CFDataRef* resourceData,
                                                 CFDictionaryRef* properties, CFArrayRef desiredProperties,
                                                 SInt32* errorCode);
Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef dataToWrite,
                                              CFDictionaryRef propertiesToWrite, SInt32* errorCode);

// ---------------------------------------------------------------------------
// Errors
CFTypeID CFErrorGetTypeID();
CFIndex CFErrorGetCode(CFErrorRef err);
CFStringRef CFErrorGetDomain(CFErrorRef err);
CFStringRef CFErrorCopyDescription(CFErrorRef err);
extern const CFStringRef kCFErrorDomainCocoa;
extern const CFStringRef kCFErrorDomainPOSIX;
constexpr CFIndex kCFPropertyListReadCorruptError = 3840;
constexpr CFIndex kCFPropertyListReadUnknownVersionError = 3841;
constexpr CFIndex kCFPropertyListWriteStreamError = 3851;

// ---------------------------------------------------------------------------
// Property lists: strings, numbers, booleans, data, arrays and dictionaries with
// string keys. XML is the format read and written; reals are written at full
// precision (they read back bit for bit).
enum CFPropertyListFormat : CFIndex {
    kCFPropertyListOpenStepFormat = 1,
    kCFPropertyListXMLFormat_v1_0 = 100,
    kCFPropertyListBinaryFormat_v1_0 = 200,
};
enum CFPropertyListMutabilityOptions : CFOptionFlags {
    kCFPropertyListImmutable = 0,
    kCFPropertyListMutableContainers = 1,
    kCFPropertyListMutableContainersAndLeaves = 2,
};
// Input larger than this is refused without being parsed.
constexpr CFIndex kCFPropertyListMaxBytes = 4 * 1024 * 1024;
// Containers nested deeper than this are refused.
constexpr CFIndex kCFPropertyListMaxDepth = 256;

Boolean CFPropertyListIsValid(CFPropertyListRef plist, CFPropertyListFormat format);
// Null (and *error set when error is not null) for an object that is not a valid
// property list (a non-string key, a non-finite real, an unknown type, a string holding a
// character XML cannot carry, nesting past kCFPropertyListMaxDepth) or a format other
// than XML.
CFDataRef CFPropertyListCreateData(CFAllocatorRef alloc, CFPropertyListRef propertyList,
                                   CFPropertyListFormat format, CFOptionFlags options, CFErrorRef* error);
// Null and an error for malformed XML, unknown elements, non-finite reals, input past
// kCFPropertyListMaxBytes or kCFPropertyListMaxDepth; never a half-built object.
// Integers are decimal and must fit in SInt64; <date> elements and binary lists are refused.
CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef alloc, CFDataRef data, CFOptionFlags options,
                                               CFPropertyListFormat* format, CFErrorRef* error);

// ---------------------------------------------------------------------------
// Number formatting in a locale. Only the generic (system) locale exists: a point as
// decimal separator and a comma grouping thousands, whatever the process locale says.
CFTypeID CFLocaleGetTypeID();
CFLocaleRef CFLocaleGetSystem();
CFLocaleRef CFLocaleCopyCurrent(); // the generic locale too

enum CFNumberFormatterStyle : CFIndex {
    kCFNumberFormatterNoStyle = 0,
    kCFNumberFormatterDecimalStyle = 1,
};
CFTypeID CFNumberFormatterGetTypeID();
// A null locale means the generic locale.
CFNumberFormatterRef CFNumberFormatterCreate(CFAllocatorRef alloc, CFLocaleRef locale,
                                             CFNumberFormatterStyle style);
// Keys: the fraction and integer digit counts (CFNumber values). The decimal style
// starts with at most 3 fraction digits, at least 0, at least 1 integer digit, grouping
// on; the no-style starts with 0 fraction digits and no grouping. Rounding is half-even
// on the exact binary value; a value that rounds to zero prints without a minus sign.
extern const CFStringRef kCFNumberFormatterMaxFractionDigits;
extern const CFStringRef kCFNumberFormatterMinFractionDigits;
extern const CFStringRef kCFNumberFormatterMinIntegerDigits;
extern const CFStringRef kCFNumberFormatterUseGroupingSeparator; // CFBoolean
void CFNumberFormatterSetProperty(CFNumberFormatterRef formatter, CFStringRef key, CFTypeRef value);
CFTypeRef CFNumberFormatterCopyProperty(CFNumberFormatterRef formatter, CFStringRef key);
CFStringRef CFNumberFormatterCreateStringWithNumber(CFAllocatorRef alloc, CFNumberFormatterRef formatter,
                                                    CFNumberRef number);
CFStringRef CFNumberFormatterCreateStringWithValue(CFAllocatorRef alloc, CFNumberFormatterRef formatter,
                                                   CFNumberType numberType, const void* valuePtr);

// ---------------------------------------------------------------------------
// Bundles: a folder holding Contents/Info.plist, its executable in
// Contents/<kCFBundleExecutableArchitecture>/<CFBundleExecutable>.so and its resources
// in Contents/Resources.
constexpr const char* kCFBundleExecutableArchitecture = "x86_64-linux";
extern const CFStringRef kCFBundleIdentifierKey;     // "CFBundleIdentifier"
extern const CFStringRef kCFBundleExecutableKey;     // "CFBundleExecutable"
extern const CFStringRef kCFBundleNameKey;           // "CFBundleName"
extern const CFStringRef kCFBundleVersionKey;        // "CFBundleVersion"

CFTypeID CFBundleGetTypeID();
// Null when the folder holds no readable Info.plist dictionary. Creating the same
// folder twice gives the same bundle (retained again). A bundle lives while it is
// referenced; once its executable is loaded it stays for the process.
CFBundleRef CFBundleCreate(CFAllocatorRef alloc, CFURLRef bundleURL);
// Among the bundles alive in the process; not retained.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
// The bundle whose executable holds this code address (found through the dynamic
// loader), created or already known; the caller releases it. Null when the module
// is not inside a bundle.
CFBundleRef CFBundleCopyBundleContainingAddress(const void* codeAddress);
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
// Resources/<subDir>/<name>.<type> when the file exists; type and subDir may be null.
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName);
Boolean CFBundleLoadExecutable(CFBundleRef bundle);
Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle);
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName);

// ---------------------------------------------------------------------------
// Preferences: one XML property-list file per application identifier,
// $XDG_CONFIG_HOME/<applicationID>.plist ($HOME/.config when unset), read on first use
// and written atomically by CFPreferencesAppSynchronize. Thread-safe.
extern const CFStringRef kCFPreferencesCurrentApplication;
CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID);
// A null value removes the key.
void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID);
Boolean CFPreferencesAppSynchronize(CFStringRef applicationID);

// ---------------------------------------------------------------------------
// Time
CFAbsoluteTime CFAbsoluteTimeGetCurrent();

// ---------------------------------------------------------------------------
// Run loops: one per thread, made on first use. A run loop runs in one mode at a time;
// timers and sources fire only when added for that mode or for kCFRunLoopCommonModes
// (which stands for every mode).
extern const CFStringRef kCFRunLoopDefaultMode;
extern const CFStringRef kCFRunLoopCommonModes;

enum : SInt32 {
    kCFRunLoopRunFinished = 1,      // nothing to wait for in this mode
    kCFRunLoopRunStopped = 2,       // CFRunLoopStop
    kCFRunLoopRunTimedOut = 3,
    kCFRunLoopRunHandledSource = 4, // returnAfterSourceHandled and a source or block ran
};

CFTypeID CFRunLoopGetTypeID();
CFRunLoopRef CFRunLoopGetCurrent();
// The run loop of the thread that first called into the run-loop services.
CFRunLoopRef CFRunLoopGetMain();
CFStringRef CFRunLoopCopyCurrentMode(CFRunLoopRef rl); // null when not running
// Runs the current thread's run loop in the mode for at most seconds (0: handle what is
// due and return). Nested runs are allowed.
SInt32 CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled);
void CFRunLoopStop(CFRunLoopRef rl);
void CFRunLoopWakeUp(CFRunLoopRef rl);
// Thread-safe: queues work that the run loop's thread performs the next time it runs in
// the mode, in the order queued.
void CFRunLoopPerformBlock(CFRunLoopRef rl, CFTypeRef mode, std::function<void()> block);

struct CFRunLoopTimerContext {
    CFIndex version;
    void* info;
    const void* (*retain)(const void* info);
    void (*release)(const void* info);
    CFStringRef (*copyDescription)(const void* info);
};
using CFRunLoopTimerCallBack = void (*)(CFRunLoopTimerRef timer, void* info);
// interval 0: fires once and is invalidated.
CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef alloc, CFAbsoluteTime fireDate, CFTimeInterval interval,
                                       CFOptionFlags flags, CFIndex order, CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context);
void CFRunLoopAddTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFStringRef mode);
void CFRunLoopRemoveTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFStringRef mode);
void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer);
Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer);
CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer);
void CFRunLoopTimerSetNextFireDate(CFRunLoopTimerRef timer, CFAbsoluteTime fireDate);
CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer);

// Version-0 sources: signalled from any thread, performed on the run loop's thread.
struct CFRunLoopSourceContext {
    CFIndex version;
    void* info;
    const void* (*retain)(const void* info);
    void (*release)(const void* info);
    CFStringRef (*copyDescription)(const void* info);
    Boolean (*equal)(const void* info1, const void* info2);
    CFHashCode (*hash)(const void* info);
    void (*schedule)(void* info, CFRunLoopRef rl, CFStringRef mode);
    void (*cancel)(void* info, CFRunLoopRef rl, CFStringRef mode);
    void (*perform)(void* info);
};
CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef alloc, CFIndex order, CFRunLoopSourceContext* context);
void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode);
void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode);
void CFRunLoopSourceSignal(CFRunLoopSourceRef source); // thread-safe
void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source);
Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef source);

// ---------------------------------------------------------------------------
// User notifications. Notices never block: the header and message are written to
// standard error and kept in a process-wide sink (see CFPlatform.h) that tests and
// hosts read.
enum : CFOptionFlags {
    kCFUserNotificationStopAlertLevel = 0,
    kCFUserNotificationNoteAlertLevel = 1,
    kCFUserNotificationCautionAlertLevel = 2,
    kCFUserNotificationPlainAlertLevel = 3,
};
SInt32 CFUserNotificationDisplayNotice(CFTimeInterval timeout, CFOptionFlags flags, CFURLRef iconURL,
                                       CFURLRef soundURL, CFURLRef localizationURL, CFStringRef alertHeader,
                                       CFStringRef alertMessage, CFStringRef defaultButtonTitle);
