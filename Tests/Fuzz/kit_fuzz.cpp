// Feeds arbitrary bytes to the instrument's kit and pad loaders through the
// component's kit-file and pad-file properties, as the editor asks for them. A load
// must never crash or leave a non-finite parameter; a kit it accepted must save,
// loading what it saved must change nothing, and what renders afterwards must be
// finite.
#include "FuzzInstrument.h"
#include "TarvokinelleProperties.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace TarvokinelleProperty;

// Writes each input to one temporary file and loads that file twice, first as a kit and then as a
// pad, into an instance that stays open for the whole process. Nothing resets the instance between
// inputs, so a failure may depend on what earlier inputs left behind. The first three bytes also
// choose the load options, yet they stay part of the file. Parameters are read once both loads are
// done, and that reading is the baseline for the save and reload.
constexpr const char* kProgram = "kit_fuzz";
using FuzzInstrument::CheckFinite;
using FuzzInstrument::CheckUnchanged;
using FuzzInstrument::RenderNoteChecked;
using FuzzInstrument::Values;

[[noreturn]] void Fail(const char* what, UInt32 id = 0, float a = 0, float b = 0) {
    FuzzInstrument::Fail(kProgram, what, id, a, b);
}

struct Fixture {
    std::unique_ptr<Host::AudioUnitInstance> instance;
    std::filesystem::path input;
    std::filesystem::path saved;
    CFRef<CFURLRef> inputURL;
    CFRef<CFURLRef> savedURL;
};

CFRef<CFURLRef> FileURL(const std::filesystem::path& path) {
    const std::string text = path.string();
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()),
        false));
}

// The first call builds the fixture and later calls return the same one. It is never deleted, so
// its paths are still there when the exit handler removes the files. The process id in the names
// keeps fuzzers running side by side from overwriting each other's files. A failed check ends in
// abort, which skips exit handlers, so the files then remain.
Fixture& TheFixture() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        f->instance = FuzzInstrument::Open(kProgram);
        const auto folder = std::filesystem::temp_directory_path();
        f->input = folder / ("kit_fuzz-" + std::to_string(getpid()) + ".tkpl");
        f->saved = folder / ("kit_fuzz-" + std::to_string(getpid()) + "-saved.tkpl");
        f->inputURL = FileURL(f->input);
        f->savedURL = FileURL(f->saved);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove(TheFixture().input, error);
            std::filesystem::remove(TheFixture().saved, error);
        });
        return f;
    }();
    return *fixture;
}

OSStatus Kit(Host::AudioUnitInstance& instance, SInt8 op, CFURLRef url, bool preview) {
    static const CFStringRef name =
        CFStringCreateWithCString(nullptr, "Fuzzed", kCFStringEncodingUTF8);
    const PV_KitFileProperty request{url, op, name, 0, preview};
    return instance.SetPropertyValue(kProperty_KitFile, request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    Fixture& f = TheFixture();
    Host::AudioUnitInstance& instance = *f.instance;
    // The unnamed stream closes at the end of this statement, so the whole input is on disk before
    // a loader opens it. Truncating drops the tail of a longer earlier input.
    std::ofstream(f.input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));

    const bool preview = size > 0 && (bytes[0] & 1);
    const OSStatus kit = Kit(instance, kKitFileLoad, f.inputURL.get(), preview);
    // A second byte of 5 gives pad 5 % 3 = 2; an input shorter than two bytes gives pad 0.
    const auto pad = static_cast<SInt16>(size > 1 ? bytes[1] % 3 : 0);
    const PV_PadFileProperty padRequest{f.inputURL.get(),           kPadFileLoad, pad, nullptr,
                                        size > 2 && (bytes[2] & 1), false,        0};
    // The result is ignored because refusing the file is a valid outcome; only the parameters left
    // behind are checked.
    instance.SetPropertyValue(kProperty_PadFile, padRequest);
    CFPlatform::TakeNotices();

    // This must follow the pad load: a baseline taken before it would blame the pad's changes on
    // the kit's round trip.
    const std::vector<float> loaded = Values(instance);
    CheckFinite(kProgram, loaded, "a load left a parameter that is not finite");

    // Only an accepted kit owes a round trip. Both steps pass false for preview, whatever the
    // input chose for the first load.
    if (kit == noErr) {
        if (Kit(instance, kKitFileSave, f.savedURL.get(), false) != noErr)
            Fail("the kit that loaded cannot be saved");
        if (Kit(instance, kKitFileLoad, f.savedURL.get(), false) != noErr)
            Fail("the kit saved cannot be loaded");
        const std::vector<float> again = Values(instance);
        CheckUnchanged(kProgram, loaded, again, "loading the saved kit changed a parameter");
    }

    RenderNoteChecked(kProgram, instance, 36);
    return 0;
}
