// The options of `tkhost edit`: the editor in a window with the instrument playing at
// real time (EditCommand.h), parsed by ParseEditOptions.
#pragma once

#include <string>

namespace tkhost {

enum class AudioChoice {
    Auto,   // the default sound output when there is one, else the null sink
    None,   // the null sink, paced by the clock
    Device, // the device named by audioDevice (an index or a name, `tkhost devices`)
};

struct EditOptions {
    std::string componentPath; // empty: the bundle built next to the tool
    std::string midiPath;      // empty: the demo pattern, looped
    AudioChoice audio = AudioChoice::Auto;
    std::string audioDevice;
    bool headless = false;     // a window drawn off screen instead of an X11 window
    bool carbon = false;       // through the host-window view component, in its panel
    bool control = false;      // line commands on standard input
    std::string tracePath;     // what the editor sends, one line each
    std::string screenshotPath;
    double screenshotAfter = 1.0; // seconds after the window shows
    bool quitAfterGiven = false;
    double quitAfter = 0;         // seconds after the window shows
};

} // namespace tkhost
