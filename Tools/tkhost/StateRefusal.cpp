/*
 * Explains in words why a saved state was refused, by testing it in turn for its form, version,
 * component codes and data, and returning the first thing that does not fit. It never finds a
 * state acceptable: a reason comes back for every input, so it is meant for a state already
 * refused.
 */
#include "StateRefusal.h"

#include <Host/ComponentBundle.h>

namespace tkhost {

namespace {

// On false, value is left as it was.
bool ReadCode(CFDictionaryRef state, const char* key, SInt64& value)
{
    const CFTypeRef number = CFDictionaryGetValue(state, __CFStringMakeConstantString(key));
    if (!number || CFGetTypeID(number) != CFNumberGetTypeID())
        return false;
    CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberSInt64Type, &value);
    return true;
}

std::string Describe(OSType type, OSType subtype, OSType manufacturer)
{
    std::string text;
    // Only the first code goes without a leading space, giving text such as 'aumu' 'abcd' 'Efgh'.
    for (const OSType code : {type, subtype, manufacturer})
        text += (text.empty() ? "'" : " '") + Host::FourCharString(code) + "'";
    return text;
}

} // namespace

std::string StateRefusal::Reason(CFPropertyListRef state, const ComponentDescription& component)
{
    if (!state || CFGetTypeID(state) != CFDictionaryGetTypeID())
        return "it is not a dictionary";
    const auto dictionary = static_cast<CFDictionaryRef>(state);
    SInt64 version = 0;
    if (!ReadCode(dictionary, kAUPresetVersionKey, version))
        return "it has no \"version\" number";
    if (version != 0)
        return "its \"version\" is " + std::to_string(version) + ", and the instrument reads states of version 0";
    SInt64 codes[3] = {};
    const char* const keys[3] = {kAUPresetTypeKey, kAUPresetSubtypeKey, kAUPresetManufacturerKey};
    for (int i = 0; i < 3; ++i)
        if (!ReadCode(dictionary, keys[i], codes[i]))
            return std::string("it does not name its component (no \"") + keys[i] + "\" number)";
    // The cast keeps the low 32 bits, so a code stored as a negative signed number still equals
    // its unsigned form: -1 becomes 0xFFFFFFFF.
    const auto type = static_cast<OSType>(codes[0]);
    const auto subtype = static_cast<OSType>(codes[1]);
    const auto manufacturer = static_cast<OSType>(codes[2]);
    if (type != component.componentType || subtype != component.componentSubType ||
        manufacturer != component.componentManufacturer)
        return "it is the state of component " + Describe(type, subtype, manufacturer) + ", not of this one (" +
               Describe(component.componentType, component.componentSubType, component.componentManufacturer) + ")";
    const CFTypeRef data = CFDictionaryGetValue(dictionary, __CFStringMakeConstantString(kAUPresetDataKey));
    if (!data || CFGetTypeID(data) != CFDataGetTypeID())
        return "it holds no parameter \"data\"";
    // Reached by elimination: the bytes are not examined here, and damage is the cause that
    // remains once the other tests have passed.
    return "its parameter \"data\" is damaged (cut short, with bytes left over, or holding a value that is not a "
           "number)";
}

} // namespace tkhost
