/*
 * Polls a window until its picture differs from a first one and the recorder has counted enough
 * meter reads, or until the time is up. Both are measured from the start of the call, so earlier
 * drawing and earlier reads do not count.
 */
#include "ValidateEditorMeters.h"

#include "ValidateEditorViews.h"

#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>

#include <chrono>
#include <cstdio>

namespace tkhost {

namespace {

// An editor's meter timer runs at 20 Hz; the window is looked at as often.
constexpr double kLookSeconds = 0.05;
constexpr std::int64_t kReadsWanted = 2;

} // namespace

std::string ValidateEditorMeters::WaitForMotion(NSWindow* window, const ValidateEditorRecorder& recorder,
                                                double maxSeconds)
{
    if (!window || !window->contentView()) return "the window shows nothing";
    const NSSize size = window->contentView()->frame().size;
    const NSRect all = NSMakeRect(0, 0, size.width, size.height);
    // Pending work runs before the first picture, so that its drawing is not taken for a moving
    // meter.
    ValidateEditorViews::Pump(0);
    const ValidateEditorViews::Picture first = ValidateEditorViews::TakePicture(window, all);
    const std::int64_t readsBefore = recorder.MeterReads();
    const auto start = std::chrono::steady_clock::now();
    bool changed = false;
    std::int64_t reads = 0;
    double seconds = 0;
    do {
        ValidateEditorViews::Pump(kLookSeconds);
        // Each look is compared with the first picture, not the previous one. Once a difference is
        // seen it stays seen, even if the meters fall back, and no more pictures are taken.
        if (!changed) changed = !(ValidateEditorViews::TakePicture(window, all) == first);
        reads = recorder.MeterReads() - readsBefore;
        if (changed && reads >= kReadsWanted) return {};
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (seconds < maxSeconds);
    char text[256];
    std::snprintf(text, sizeof text, "in %.1f s of sound %s, and the editor read the peak meters %lld time%s", seconds,
                  changed ? "the window changed" : "nothing in the window changed", static_cast<long long>(reads),
                  reads == 1 ? "" : "s");
    return text;
}

} // namespace tkhost
