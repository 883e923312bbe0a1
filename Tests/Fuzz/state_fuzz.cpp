// Feeds arbitrary bytes, read as a property list, to the instrument's state restore
// through the class-info property, as a host hands back a saved document. A restore
// must never crash or leave a non-finite parameter; the state saved afterwards must
// restore to the same values.
#include "FuzzInstrument.h"
#include "TarvokinelleProperties.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace TarvokinelleProperty;

// Parses each input as a property list, usually adds the keys that identify the component, and
// restores the result into an instance that stays open for the whole process. Input that does not
// parse ends the run before any restore. Otherwise the values found after the restore become the
// baseline for a save and a second restore. Since nothing resets the instance, a failure may
// depend on earlier inputs.
constexpr const char* kProgram = "state_fuzz";
using FuzzInstrument::CheckFinite;
using FuzzInstrument::CheckUnchanged;
using FuzzInstrument::RenderNoteChecked;
using FuzzInstrument::Values;

[[noreturn]] void Fail(const char* what, UInt32 id = 0, float a = 0, float b = 0) {
    FuzzInstrument::Fail(kProgram, what, id, a, b);
}

// Opened on the first call and released from its owner, so it is never closed and each input
// reuses it.
Host::AudioUnitInstance& TheInstance() {
    static Host::AudioUnitInstance* instance = FuzzInstrument::Open(kProgram).release();
    return *instance;
}

// The class-info dictionary of this component, so inputs reach the restore itself.
CFRef<CFPropertyListRef> WithComponentKeys(CFPropertyListRef input) {
    // A list whose root is not a dictionary cannot hold the keys, so it goes on unchanged and the
    // restore still meets roots of the wrong type. The retain gives the caller a reference of its
    // own, as the other path does.
    if (CFGetTypeID(input) != CFDictionaryGetTypeID())
        return CFRef<CFPropertyListRef>::Retain(input);
    // The parsed list is immutable, so the keys go into a mutable copy; the capacity of 0 sets no
    // limit on its size.
    CFRef<CFMutableDictionaryRef> state(
        CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(input)));
    const std::pair<const char*, SInt32> keys[] = {
        {"type", static_cast<SInt32>(kAudioUnitType_MusicDevice)},
        {"subtype", static_cast<SInt32>(FourCC("tkvl"))},
        {"manufacturer", static_cast<SInt32>(FourCC("Pldv"))},
    };
    for (const auto& [key, value] : keys) {
        CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
        // A key already in the input keeps its value, even one of the wrong type or for another
        // component, so the restore gets to see mismatches too.
        if (CFDictionaryContainsKey(state.get(), name.get()))
            continue;
        CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &value));
        CFDictionarySetValue(state.get(), name.get(), number.get());
    }
    return CFRef<CFPropertyListRef>(state.Detach());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    Host::AudioUnitInstance& instance = TheInstance();
    CFRef<CFDataRef> data(CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size)));
    CFRef<CFPropertyListRef> input(CFPropertyListCreateWithData(
        nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    if (!input)
        return 0;
    // The last byte decides, so trailing white space can switch the choice without touching the
    // markup. XML ending in ">" (62) or a newline (10) is even and gets the keys; a trailing tab
    // (9) is odd and leaves the list as it is.
    const bool asIs = size > 0 && (bytes[size - 1] & 1);
    CFRef<CFPropertyListRef> state = asIs ? input : WithComponentKeys(input.get());
    // The result is ignored: a refused state goes through the same checks, with whatever values
    // the instance then holds.
    instance.RestoreState(state.get());
    CFPlatform::TakeNotices();

    const std::vector<float> restored = Values(instance);
    CheckFinite(kProgram, restored, "a restore left a parameter that is not finite");

    CFRef<CFPropertyListRef> saved;
    if (instance.SaveState(&saved) != noErr || !saved)
        Fail("the state cannot be saved after a restore");
    if (instance.RestoreState(saved.get()) != noErr)
        Fail("the state saved cannot be restored");
    const std::vector<float> again = Values(instance);
    // The comparison is exact, so the saved state has to carry each value without rounding.
    CheckUnchanged(kProgram, restored, again, "restoring the saved state changed a parameter");

    RenderNoteChecked(kProgram, instance, 37);
    return 0;
}
