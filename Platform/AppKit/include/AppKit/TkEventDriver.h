// Drives a window the way a user would, for tests: each call makes the events a
// real device would (down, drags, up; key down and up) and hands them to the
// window at once; runLoop() lets queued display passes and due timers run.
// Points are window coordinates unless a view is given.
//
//     TkEventDriver user(window);
//     user.click(user.pointIn(button, NSMakePoint(5, 5)));
//     user.runLoop();
//     EXPECT_EQ(window->pixelAtPoint(NSMakePoint(10, 10)), 0xFF000000u);
#pragma once

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObjCRuntime.h>

#include <string>

class NSView;
class NSWindow;

class TkEventDriver {
public:
    explicit TkEventDriver(NSWindow* window) : mWindow(window) {}

    // A point given in a view's coordinates, in the window's.
    NSPoint pointIn(NSView* view, NSPoint point) const;

    void moveTo(NSPoint point, NSUInteger modifierFlags = 0);
    void mouseDown(NSPoint point, NSUInteger modifierFlags = 0, NSInteger clickCount = 1);
    void dragTo(NSPoint point, NSUInteger modifierFlags = 0);
    void mouseUp(NSPoint point, NSUInteger modifierFlags = 0);
    void click(NSPoint point, NSUInteger modifierFlags = 0, NSInteger clickCount = 1);
    void rightMouseDown(NSPoint point, NSUInteger modifierFlags = 0);
    void rightMouseUp(NSPoint point, NSUInteger modifierFlags = 0);
    void scroll(NSPoint point, double deltaX, double deltaY, NSUInteger modifierFlags = 0);
    // characters as UTF-8; charactersIgnoringModifiers is the same text.
    void keyDown(unsigned short keyCode, const std::string& characters, NSUInteger modifierFlags = 0);
    void keyUp(unsigned short keyCode, const std::string& characters, NSUInteger modifierFlags = 0);
    void typeKey(unsigned short keyCode, const std::string& characters, NSUInteger modifierFlags = 0);

    // Runs the current run loop once in the default mode: queued blocks (display
    // passes) and due timers.
    static void runLoop();

private:
    void send(unsigned type, NSPoint point, NSUInteger modifierFlags, NSInteger clickCount);

    NSWindow* mWindow;
    double mTime = 1.0;
    bool mLeftDown = false;
    bool mRightDown = false;
};
