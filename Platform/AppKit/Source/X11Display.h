// The process's one connection to the X server, opened by the first X11 window. It
// turns X events into plain records that the application makes NSEvents of; expose
// and configure events it handles itself. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class NSWindow;

namespace AppKitDetail {

struct X11InputEvent {
    enum class Kind { MouseDown, MouseUp, MouseMoved, ScrollWheel, KeyDown, KeyUp, PointerLeft, CloseRequest };
    Kind kind = Kind::MouseMoved;
    NSWindow* window = nullptr;
    double x = 0, y = 0; // pixels from the window's top left
    int button = 0;      // 1 left, 2 middle, 3 right
    std::uint64_t modifierFlags = 0;
    unsigned short keyCode = 0; // the platform's key codes (Return 36, Escape 53, ...)
    std::string characters;
    std::string charactersIgnoringModifiers;
    bool isRepeat = false;
    double deltaX = 0, deltaY = 0;
    double timestamp = 0; // seconds
    long clickCount = 0;
    bool buttonHeld = false; // a motion with a button down
};

namespace X11Display {

// Whether a connection is open (after the first X11 window, or Open()).
bool IsOpen();
// Opens the connection when none is; false (and logged once) when there is no display.
bool Open();
// Reads every pending X event; input events are appended to events.
void Pump(std::deque<X11InputEvent>& events);
// Waits at most seconds for X input (returns at once when some is pending).
void Wait(double seconds);
// Makes the server process every request sent so far.
void Sync();

} // namespace X11Display

} // namespace AppKitDetail
