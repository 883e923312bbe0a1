// The editor's main view with the real instrument and interface files, in a headless
// window: a full redraw of the whole view (what a host's window asks when it is shown
// or uncovered), and what the editor costs while nobody touches it and nothing sounds
// (the meter timer polling every 0.05 s, the listener, the run loop), as CPU seconds
// of this process per second of wall time.
#include "Tarvokinelle_View.h"
#include "Tarvokinelle_ViewFactory.h"
#include "TaVo_BundleClasses.h"

#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/StreamFormat.h>

#include <AudioUnit/AUCocoaUIView.h>

#include <AppKit/AppKit.h>

#include <Foundation/NSAutoreleasePool.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr double kIdleSeconds = 3.0;

// The instrument of the build tree, initialised for stereo at 44.1 kHz, and its editor
// in a headless window of the editor's size.
class ShownEditor {
public:
    ShownEditor()
    {
        // The editor's preferences go to a scratch folder, not the user's.
        const auto config = std::filesystem::temp_directory_path() / ("tk-mainview-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(config);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        NSApplicationLoad();
        TaVo_BundleClasses::registerAll();
        std::string error;
        auto bundle = Host::ComponentBundle::Open(TK_INSTRUMENT_BUNDLE, &error);
        if (!bundle) return;
        const ComponentDescription music{kAudioUnitType_MusicDevice, 0, FourCC("Pldv"), 0, 0};
        const Host::ComponentInfo* info = bundle->Find(music);
        if (!info || Host::AudioUnitInstance::Open(bundle, *info, &instrument) != noErr) return;
        if (instrument->SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, 2, false)) != noErr ||
            instrument->Initialize() != noErr)
            return;
        factory = Tarvokinelle_ViewFactory::allocInit();
        view = NSRetain(AUCocoaUIBaseViewForAudioUnit(factory, instrument->Unit(), NSMakeSize(0, 0)));
        if (!view) return;
        window = NSWindow::alloc()->initWithContentRect(view->frame(), NSTitledWindowMask, NSBackingStoreBuffered, NO);
        window->setReleasedWhenClosed(NO);
        window->setContentView(view);
        window->makeKeyAndOrderFront(nil);
        window->display();
    }
    ~ShownEditor()
    {
        if (window) {
            window->setContentView(nil);
            window->close();
            window->release();
        }
        NSRelease(view);
        NSRelease(factory);
        instrument.reset();
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("tk-mainview-bench-" + std::to_string(getpid())),
                                    ignored);
    }
    ShownEditor(const ShownEditor&) = delete;
    ShownEditor& operator=(const ShownEditor&) = delete;

    bool ready() const { return window != nil; }

    NSAutoreleaseScope pool;
    std::unique_ptr<Host::AudioUnitInstance> instrument;
    Tarvokinelle_ViewFactory* factory = nil;
    NSView* view = nil;
    NSWindow* window = nil;
};

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_MainViewFullRedraw(benchmark::State& state)
{
    ShownEditor editor;
    if (!editor.ready()) {
        state.SkipWithError("the editor could not be shown");
        return;
    }
    for (auto _ : state) {
        editor.window->display();
        benchmark::DoNotOptimize(editor.window->pixelAtPoint(NSMakePoint(600, 300)));
    }
}
BENCHMARK(BM_MainViewFullRedraw)->Unit(benchmark::kMillisecond);

void BM_MainViewIdleCpuPerWallSecond(benchmark::State& state)
{
    ShownEditor editor;
    if (!editor.ready()) {
        state.SkipWithError("the editor could not be shown");
        return;
    }
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        const auto end = wallStart + std::chrono::duration<double>(kIdleSeconds);
        // The application's loop in slices, as NSApplication runs it: events, then the
        // run loop's timers and listener deliveries, then the display pass.
        while (std::chrono::steady_clock::now() < end) {
            NSAutoreleaseScope slice;
            if (NSEvent* event = NSApp->nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.01),
                                                              nil, YES))
                NSApp->sendEvent(event);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.SetIterationTime(wall);
        state.counters["cpu_per_wall_second"] = (ProcessCpuSeconds() - cpuStart) / wall;
    }
}
BENCHMARK(BM_MainViewIdleCpuPerWallSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
