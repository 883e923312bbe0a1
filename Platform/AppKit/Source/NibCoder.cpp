/*
 * Serves the settings of one property-list dictionary as strings, numbers, arrays and geometry to
 * the object being initialised from it. The decode methods look their key up through value, which
 * records it, and then convert what came back, falling back to nil, false or zero. Once the object
 * is initialised, firstUnreadKey compares the dictionary's keys with that record, so it has to be
 * called last.
 */
#include "NibCoder.h"

#include "Geometry.h"

#include <Foundation/NSBridge.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace AppKitDetail {

namespace {

std::string Text(CFStringRef string)
{
    CFIndex length = CFStringGetLength(string);
    // The size is the worst case for UTF-8; the extra byte is for the terminating zero.
    std::vector<char> buffer(static_cast<std::size_t>(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1);
    if (!CFStringGetCString(string, buffer.data(), static_cast<CFIndex>(buffer.size()), kCFStringEncodingUTF8)) return {};
    return buffer.data();
}

bool AsDouble(CFTypeRef v, double& out)
{
    if (!v) return false;
    if (CFGetTypeID(v) == CFNumberGetTypeID())
        return CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberDoubleType, &out);
    // CFBoolean is a type of its own, not a CFNumber, so true and false need this branch to become
    // 1 and 0.
    if (CFGetTypeID(v) == CFBooleanGetTypeID()) {
        out = CFBooleanGetValue(static_cast<CFBooleanRef>(v)) ? 1.0 : 0.0;
        return true;
    }
    return false;
}

id Bridge(CFTypeRef v)
{
    if (!v) return nil;
    CFTypeID type = CFGetTypeID(v);
    if (type == CFStringGetTypeID()) return NSBridgeToNS(static_cast<CFStringRef>(v));
    if (type == CFNumberGetTypeID()) return NSBridgeToNS(static_cast<CFNumberRef>(v));
    if (type == CFBooleanGetTypeID()) return NSBridgeToNS(static_cast<CFBooleanRef>(v));
    if (type == CFArrayGetTypeID()) {
        NSMutableArray* list = NSMutableArray::array();
        CFArrayRef array = static_cast<CFArrayRef>(v);
        // Elements without a bridged form are dropped, not kept as gaps: an array of 1, a
        // dictionary and "a" comes back with two elements, "a" at index 1.
        for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
            if (id element = Bridge(CFArrayGetValueAtIndex(array, i))) list->addObject(element);
        return list;
    }
    return nil;
}

} // namespace

bool IsStructuralKey(const std::string& key)
{
    // The loader takes these keys straight from the dictionary, so no read is recorded for them;
    // without the exemption an entry's own id would be reported as unread.
    return key == "id" || key == "class" || key == "subviews" || key == "contentView";
}

NibCoder* NibCoder::initWithEntry(CFDictionaryRef entry)
{
    if (!NSCoder::init()) return nil;
    mEntry = CFRef<CFDictionaryRef>::Retain(entry);
    return this;
}

CFTypeRef NibCoder::value(NSString* key)
{
    if (!key || !mEntry) return nullptr;
    // Recorded before the lookup, so a key counts as read even if it is absent or was merely asked
    // for through containsValueForKey.
    mRead.insert(key->stdString());
    return CFDictionaryGetValue(mEntry.get(), key->cfString());
}

bool NibCoder::numbers(NSString* key, double* out, int count)
{
    CFTypeRef v = value(key);
    if (!v) return false;
    if (CFGetTypeID(v) == CFArrayGetTypeID()) {
        CFArrayRef array = static_cast<CFArrayRef>(v);
        if (CFArrayGetCount(array) != count) return false;
        // A bad element stops the loop with out partly filled, so callers must ignore out when the
        // result is false.
        for (int i = 0; i < count; ++i)
            if (!AsDouble(CFArrayGetValueAtIndex(array, i), out[i])) return false;
        return true;
    }
    if (CFGetTypeID(v) == CFStringGetTypeID()) {
        // The platform's text forms: "{x, y}" and "{{x, y}, {w, h}}".
        std::string text = Text(static_cast<CFStringRef>(v));
        // A space in the format matches any run of white space, even none, so "{{1,2},{3,4}}"
        // parses too.
        if (count == 4)
            return std::sscanf(text.c_str(), " {{ %lf , %lf } , { %lf , %lf }}", &out[0], &out[1], &out[2], &out[3]) == 4;
        if (count == 2) return std::sscanf(text.c_str(), " { %lf , %lf }", &out[0], &out[1]) == 2;
    }
    return false;
}

BOOL NibCoder::containsValueForKey(NSString* key)
{
    return value(key) != nullptr;
}

id NibCoder::decodeObjectForKey(NSString* key)
{
    return Bridge(value(key));
}

BOOL NibCoder::decodeBoolForKey(NSString* key)
{
    double d = 0;
    return AsDouble(value(key), d) && d != 0;
}

int NibCoder::decodeIntForKey(NSString* key)
{
    return static_cast<int>(decodeIntegerForKey(key));
}

NSInteger NibCoder::decodeIntegerForKey(NSString* key)
{
    CFTypeRef v = value(key);
    if (v && CFGetTypeID(v) == CFNumberGetTypeID()) {
        SInt64 n = 0;
        // Whole numbers are read directly because a double is exact only up to 2^53. A fraction is
        // a lossy conversion and fails here: 2.5 goes on to the double path, which truncates it to
        // 2.
        if (CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt64Type, &n)) return n;
    }
    double d = 0;
    return AsDouble(v, d) ? static_cast<NSInteger>(d) : 0;
}

float NibCoder::decodeFloatForKey(NSString* key)
{
    return static_cast<float>(decodeDoubleForKey(key));
}

double NibCoder::decodeDoubleForKey(NSString* key)
{
    double d = 0;
    return AsDouble(value(key), d) ? d : 0.0;
}

NSPoint NibCoder::decodePointForKey(NSString* key)
{
    double v[2] = {};
    return numbers(key, v, 2) ? Point(v[0], v[1]) : Point(0, 0);
}

NSSize NibCoder::decodeSizeForKey(NSString* key)
{
    double v[2] = {};
    return numbers(key, v, 2) ? Size(v[0], v[1]) : Size(0, 0);
}

NSRect NibCoder::decodeRectForKey(NSString* key)
{
    double v[4] = {};
    return numbers(key, v, 4) ? Rect(v[0], v[1], v[2], v[3]) : Rect(0, 0, 0, 0);
}

std::string NibCoder::firstUnreadKey() const
{
    if (!mEntry) return {};
    CFIndex count = CFDictionaryGetCount(mEntry.get());
    std::vector<const void*> keys(static_cast<std::size_t>(count));
    std::vector<const void*> values(static_cast<std::size_t>(count));
    CFDictionaryGetKeysAndValues(mEntry.get(), keys.data(), values.data());
    std::vector<std::string> names;
    for (const void* k : keys)
        if (CFGetTypeID(k) == CFStringGetTypeID()) names.push_back(Text(static_cast<CFStringRef>(k)));
    // Dictionary order is unspecified; sorting makes the answer repeatable. With "width" and
    // "alpha" unread it is "alpha".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (!IsStructuralKey(name) && !mRead.count(name)) return name;
    return {};
}

} // namespace AppKitDetail
