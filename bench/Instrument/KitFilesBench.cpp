// Kit and pad requests through the instrument's properties, as the editor makes
// them: a kit save and load (298 parameters announced, a 12 KB XML file), a pad
// load, a pad swap, and a saved-state round trip. Timed per request.
#include "OpenInstrument.h"
#include "TarvokinelleProperties.h"

#include <CoreFoundation/CFRef.h>
#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/StreamFormat.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using namespace TarvokinelleProperty;

// Owns one open instrument and two files in the temporary folder. The process id in the file names
// keeps benchmark processes that run at the same time apart, but two sessions alive in one process
// would share both files, and the first one destroyed would remove them.
class KitSession {
public:
    KitSession()
        : mInstrument(instrument_bench::OpenInstrument(Host::MakeFloatStreamFormat(44100.0, 2, false), 512))
    {
        const auto folder = std::filesystem::temp_directory_path();
        mKit = URL(folder / ("tkbench-" + std::to_string(getpid()) + ".tkpl"));
        mPad = URL(folder / ("tkbench-" + std::to_string(getpid()) + ".tkpp"));
        // Both files are written before any timing starts, so that the load benchmarks have
        // something to read. The pad file is saved from pad 1.
        KitRequest(kKitFileSave);
        PadRequest(kPadFileSave, 1);
    }
    ~KitSession()
    {
        // The paths are recovered from the URLs, which are still alive here because members are
        // destroyed after the destructor body. Removing a file that does not exist is not an error
        // for std::filesystem::remove.
        for (CFURLRef url : {mKit.get(), mPad.get()}) {
            CFRef<CFStringRef> path(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle));
            char text[1024] = {};
            CFStringGetCString(path.get(), text, sizeof text, kCFStringEncodingUTF8);
            std::filesystem::remove(text);
        }
    }

    void KitRequest(SInt8 op)
    {
        PV_KitFileProperty request{};
        request.url = mKit.get();
        request.op = op;
        // The request only borrows the URL from mKit. A failed request throws and so ends the
        // benchmark, since timing requests that do nothing would give a misleadingly low figure.
        if (mInstrument.instance->SetPropertyValue(kProperty_KitFile, request) != noErr)
            throw std::runtime_error("kit request failed");
    }
    void PadRequest(SInt8 op, SInt16 pad)
    {
        PV_PadFileProperty request{};
        request.url = mPad.get();
        request.op = op;
        request.part = pad;
        if (mInstrument.instance->SetPropertyValue(kProperty_PadFile, request) != noErr)
            throw std::runtime_error("pad request failed");
    }
    Host::AudioUnitInstance& Instance() { return *mInstrument.instance; }

private:
    static CFRef<CFURLRef> URL(const std::filesystem::path& path)
    {
        // The text needs a name of its own, because the call below reads its bytes through a
        // pointer. The length is in bytes without the terminator, and the final false says that
        // the path is a file, not a directory.
        const std::string text = path.string();
        return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()), false));
    }

    instrument_bench::OpenedInstrument mInstrument;
    CFRef<CFURLRef> mKit;
    CFRef<CFURLRef> mPad;
};

void BM_KitSave(benchmark::State& state)
{
    KitSession session;
    // The constructor has already saved the kit once, so even the first timed save goes to a path
    // where a file exists.
    for (auto _ : state)
        session.KitRequest(kKitFileSave);
}
BENCHMARK(BM_KitSave)->Unit(benchmark::kMicrosecond);

void BM_KitLoad(benchmark::State& state)
{
    KitSession session;
    for (auto _ : state)
        session.KitRequest(kKitFileLoad);
}
BENCHMARK(BM_KitLoad)->Unit(benchmark::kMicrosecond);

void BM_PadLoad(benchmark::State& state)
{
    KitSession session;
    // Loads into pad 2 the file that the constructor saved from pad 1.
    for (auto _ : state)
        session.PadRequest(kPadFileLoad, 2);
}
BENCHMARK(BM_PadLoad)->Unit(benchmark::kMicrosecond);

void BM_PadSwap(benchmark::State& state)
{
    KitSession session;
    // Filled in once, outside the timing. The same two pads are exchanged on every pass, so an
    // even number of swaps brings them back to where they started.
    PV_PadEditProperty request{};
    request.op = kSwapPads;
    request.source = 0;
    request.destination = 1;
    for (auto _ : state)
        session.Instance().SetPropertyValue(kProperty_PadEditBuffer, request);
}
BENCHMARK(BM_PadSwap)->Unit(benchmark::kMicrosecond);

void BM_StateRoundTrip(benchmark::State& state)
{
    KitSession session;
    for (auto _ : state) {
        // Declared inside the loop so that each pass saves into a fresh holder. Letting go of the
        // saved state at the end of the pass is therefore part of the time.
        CFRef<CFPropertyListRef> saved;
        session.Instance().SaveState(&saved);
        session.Instance().RestoreState(saved.get());
    }
}
BENCHMARK(BM_StateRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
