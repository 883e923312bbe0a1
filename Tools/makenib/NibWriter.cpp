/*
 * Turns a parsed layout into a tree of Core Foundation objects and saves that tree as XML.
 * MakeNibDocument walks the top-level objects, and Entry calls itself for their children, so
 * nesting in the layout becomes nesting in the property list. Outlets and actions then go into
 * flat lists that refer to objects by name. The small helpers each return an owning CFRef, and the
 * containers retain what is put in them, so temporaries can go at the end of a statement.
 * WriteNibFile reports failure through its result and *error.
 */
#include "NibWriter.h"

#include <cstring>
#include <tuple>

namespace makenib {

namespace {

CFRef<CFStringRef> String(const std::string& text)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8));
}

// Applied to the two ends of a connection only; ids in the object tree are written as they are. So
// "owner" becomes "File's Owner", while "mainView" stays "mainView".
std::string ObjectName(const std::string& id)
{
    if (id == kLayoutOwner) return "File's Owner";
    if (id == kLayoutFirstResponder) return "First Responder";
    return id;
}

// The type callbacks make the dictionary retain its keys and values, so Set may pass it references
// that are released straight afterwards.
CFRef<CFMutableDictionaryRef> Dictionary()
{
    return CFRef<CFMutableDictionaryRef>(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
}

CFRef<CFMutableArrayRef> Array()
{
    return CFRef<CFMutableArrayRef>(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
}

// Setting a key again replaces its value, so the last one wins.
void Set(CFMutableDictionaryRef dictionary, const char* key, CFTypeRef value)
{
    CFDictionarySetValue(dictionary, String(key).get(), value);
}

// Pass a std::string here: a plain char pointer converts to CFTypeRef more readily and would pick
// the overload above.
void Set(CFMutableDictionaryRef dictionary, const char* key, const std::string& text)
{
    Set(dictionary, key, String(text).get());
}

// Picks the Core Foundation type by the alternative the variant holds. The list [a, "b c", 3]
// becomes an array of two strings and a 64-bit number.
CFRef<CFTypeRef> Value(const SettingValue& setting)
{
    struct Make {
        CFRef<CFTypeRef> operator()(long long whole) const
        {
            const SInt64 value = whole;
            return CFRef<CFTypeRef>(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value));
        }
        CFRef<CFTypeRef> operator()(double real) const
        {
            return CFRef<CFTypeRef>(CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &real));
        }
        CFRef<CFTypeRef> operator()(bool flag) const
        {
            // The boolean constants are shared, so one is retained first to give the CFRef a
            // reference of its own to release.
            return CFRef<CFTypeRef>(CFRetain(flag ? kCFBooleanTrue : kCFBooleanFalse));
        }
        // Detach passes the reference on without releasing it, which is how the string changes to
        // the general type.
        CFRef<CFTypeRef> operator()(const std::string& text) const { return CFRef<CFTypeRef>(String(text).Detach()); }
        CFRef<CFTypeRef> operator()(const SettingList& list) const
        {
            CFRef<CFMutableArrayRef> array = Array();
            for (const SettingValue& element : list) CFArrayAppendValue(array.get(), Value(element).get());
            return CFRef<CFTypeRef>(array.Detach());
        }
    };
    return std::visit(Make{}, setting.value);
}

// Goes depth first: a child's entry is complete before it is added to its parent's.
CFRef<CFMutableDictionaryRef> Entry(const LayoutObject& object)
{
    CFRef<CFMutableDictionaryRef> entry = Dictionary();
    Set(entry.get(), "id", object.id);
    Set(entry.get(), "class", object.className);
    // Settings come after id and class, so a setting with one of those keys would replace it.
    for (const Setting& setting : object.settings) Set(entry.get(), setting.key.c_str(), Value(setting.value).get());
    CFRef<CFMutableArrayRef> subviews = Array();
    for (const LayoutObject& child : object.children) {
        if (child.isContent) Set(entry.get(), "contentView", Entry(child).get());
        else CFArrayAppendValue(subviews.get(), Entry(child).get());
    }
    // An object without subviews gets no "subviews" key, unlike the outlets and actions lists,
    // which are written even when empty.
    if (CFArrayGetCount(subviews.get()) > 0) Set(entry.get(), "subviews", subviews.get());
    return entry;
}

} // namespace

CFRef<CFDictionaryRef> MakeNibDocument(const InterfaceLayout& layout)
{
    CFRef<CFMutableDictionaryRef> root = Dictionary();
    CFRef<CFMutableArrayRef> objects = Array();
    for (const LayoutObject& object : layout.objects) CFArrayAppendValue(objects.get(), Entry(object).get());
    Set(root.get(), "objects", objects.get());

    // A connection: its source, what it sets (an outlet or an action's selector) and
    // the object it names.
    auto connections = [&](const char* key, const auto& list, const char* what, const char* other, auto fields) {
        CFRef<CFMutableArrayRef> array = Array();
        for (const auto& connection : list) {
            // The caller's fields function maps outlets and actions alike to three strings, so one
            // loop serves both.
            const auto [source, name, object] = fields(connection);
            CFRef<CFMutableDictionaryRef> entry = Dictionary();
            Set(entry.get(), "source", ObjectName(source));
            Set(entry.get(), what, name);
            Set(entry.get(), other, ObjectName(object));
            CFArrayAppendValue(array.get(), entry.get());
        }
        Set(root.get(), key, array.get());
    };
    connections("outlets", layout.outlets, "outlet", "destination", [](const LayoutOutlet& o) {
        return std::tuple{o.source, o.outlet, o.destination};
    });
    connections("actions", layout.actions, "selector", "target", [](const LayoutAction& a) {
        return std::tuple{a.source, a.selector, a.target};
    });
    return CFRef<CFDictionaryRef>(root.Detach());
}

bool WriteNibFile(const InterfaceLayout& layout, const std::string& path, std::string* error)
{
    CFRef<CFDictionaryRef> document = MakeNibDocument(layout);
    CFRef<CFDataRef> data(
        CFPropertyListCreateData(kCFAllocatorDefault, document.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    CFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.c_str()), static_cast<CFIndex>(path.size()), false));
    // Stays 0 when the data or the URL could not be made, since the write is then not tried; the
    // message then ends at "cannot be written".
    SInt32 code = 0;
    if (!data || !url || !CFURLWriteDataAndPropertiesToResource(url.get(), data.get(), nullptr, &code)) {
        if (error) *error = path + ": cannot be written" + (code ? std::string(": ") + std::strerror(code) : "");
        return false;
    }
    return true;
}

} // namespace makenib
