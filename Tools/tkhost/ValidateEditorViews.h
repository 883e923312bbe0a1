// What the editor checks see of an editor in its window, read the way a user would
// meet it: the views shown, those the editor binds to parameters
// (AUViewParameterBinding.h), and the pixels of a part of the window; and the main
// thread's work (events, timers, listener deliveries, display passes) run for a time.
// Main thread.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <Foundation/NSGeometry.h>

#include <cstdint>
#include <string>
#include <vector>

class NSView;
class NSWindow;

namespace tkhost {

class ValidateEditorViews {
public:
    struct Bound {
        NSView* view = nullptr;
        AudioUnitParameterID parameter = 0;
    };
    // The pixels of a rectangle of a window (window coordinates), row by row.
    struct Picture {
        NSRect rect{};
        std::vector<std::uint32_t> pixels;
        bool operator==(const Picture& other) const { return pixels == other.pixels; }
    };

    // Runs the application's events, due timers and listener deliveries for the time
    // (0: once, what is due now), then draws what every window has marked.
    static void Pump(double seconds);

    // In the window, not hidden, no hidden superview, and some of it inside the window.
    static bool IsShown(NSView* view, NSWindow* window);
    // The views shown in the window, depth first from its content view.
    static std::vector<NSView*> Shown(NSWindow* window);
    // Those the editor binds to a parameter.
    static std::vector<Bound> ShownBound(NSView* editor, NSWindow* window);
    // The part of the view inside the window, in window coordinates.
    static NSRect VisibleRectInWindow(NSView* view);
    static Picture TakePicture(NSWindow* window, NSRect rect);
    // "TaVo_BarSlider at 12,40 200x16" (window pixels from the top left, as in a
    // screenshot).
    static std::string Describe(NSView* view);
};

} // namespace tkhost
