/*
 * Builds mouse, scroll and key events and passes them straight to the window's sendEvent, so the
 * handlers run before the call returns. Points are in window coordinates; pointIn produces them
 * from a view's own. The calls share a clock that advances with each event and two button flags
 * that decide whether moveTo drags or moves.
 */
#include <AppKit/TkEventDriver.h>

#include <AppKit/NSEvent.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>

#include <CoreFoundation/CoreFoundation.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSString.h>

NSPoint TkEventDriver::pointIn(NSView* view, NSPoint point) const
{
    // A nil view means the window's base coordinates.
    return view->convertPointToView(point, nil);
}

void TkEventDriver::send(unsigned type, NSPoint point, NSUInteger modifierFlags, NSInteger clickCount)
{
    NSAutoreleaseScope pool;
    // Each event is 0.01 s later than the last, so timestamps keep rising: a click from 0 has its
    // press at 0.01 and its release at 0.02.
    mTime += 0.01;
    NSEvent* event = NSEvent::mouseEventWithType(type, point, modifierFlags, mTime, mWindow->windowNumber(), nullptr,
                                                 0, clickCount, type == NSLeftMouseUp || type == NSRightMouseUp ? 0.0f : 1.0f);
    mWindow->sendEvent(event);
}

void TkEventDriver::moveTo(NSPoint point, NSUInteger modifierFlags)
{
    // The left button wins when both are held.
    if (mLeftDown) send(NSLeftMouseDragged, point, modifierFlags, 1);
    else if (mRightDown) send(NSRightMouseDragged, point, modifierFlags, 1);
    else send(NSMouseMoved, point, modifierFlags, 0);
}

void TkEventDriver::mouseDown(NSPoint point, NSUInteger modifierFlags, NSInteger clickCount)
{
    // Set before sending, so a handler that calls back into moveTo already gets a drag.
    mLeftDown = true;
    send(NSLeftMouseDown, point, modifierFlags, clickCount);
}

void TkEventDriver::dragTo(NSPoint point, NSUInteger modifierFlags)
{
    // Sends a left drag whatever the button flags say, unlike moveTo.
    send(NSLeftMouseDragged, point, modifierFlags, 1);
}

void TkEventDriver::mouseUp(NSPoint point, NSUInteger modifierFlags)
{
    mLeftDown = false;
    send(NSLeftMouseUp, point, modifierFlags, 1);
}

void TkEventDriver::click(NSPoint point, NSUInteger modifierFlags, NSInteger clickCount)
{
    // The count labels the press and does not repeat it: 2 still sends one press and one release.
    mouseDown(point, modifierFlags, clickCount);
    mouseUp(point, modifierFlags);
}

void TkEventDriver::rightMouseDown(NSPoint point, NSUInteger modifierFlags)
{
    mRightDown = true;
    send(NSRightMouseDown, point, modifierFlags, 1);
}

void TkEventDriver::rightMouseUp(NSPoint point, NSUInteger modifierFlags)
{
    mRightDown = false;
    send(NSRightMouseUp, point, modifierFlags, 1);
}

void TkEventDriver::scroll(NSPoint point, double deltaX, double deltaY, NSUInteger modifierFlags)
{
    NSAutoreleaseScope pool;
    mTime += 0.01;
    mWindow->sendEvent(NSEvent::scrollWheelEventWithLocation(point, modifierFlags, mTime, mWindow->windowNumber(),
                                                             deltaX, deltaY));
}

void TkEventDriver::keyDown(unsigned short keyCode, const std::string& characters, NSUInteger modifierFlags)
{
    NSAutoreleaseScope pool;
    mTime += 0.01;
    NSString* text = NSString::stringWithStdString(characters);
    // The same text is passed with and without modifiers applied, so the caller supplies
    // characters as already modified. The location is the window's current mouse position.
    mWindow->sendEvent(NSEvent::keyEventWithType(NSKeyDown, mWindow->mouseLocationOutsideOfEventStream(), modifierFlags,
                                                 mTime, mWindow->windowNumber(), nullptr, text, text, NO, keyCode));
}

void TkEventDriver::keyUp(unsigned short keyCode, const std::string& characters, NSUInteger modifierFlags)
{
    NSAutoreleaseScope pool;
    mTime += 0.01;
    NSString* text = NSString::stringWithStdString(characters);
    mWindow->sendEvent(NSEvent::keyEventWithType(NSKeyUp, mWindow->mouseLocationOutsideOfEventStream(), modifierFlags,
                                                 mTime, mWindow->windowNumber(), nullptr, text, text, NO, keyCode));
}

void TkEventDriver::typeKey(unsigned short keyCode, const std::string& characters, NSUInteger modifierFlags)
{
    keyDown(keyCode, characters, modifierFlags);
    keyUp(keyCode, characters, modifierFlags);
}

void TkEventDriver::runLoop()
{
    NSAutoreleaseScope pool;
    // Zero seconds means one pass: what is ready now is handled, without waiting for a later
    // timer.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
}
