/*
 * Gives the default response to mouse, scroll and key events: an object that does not override a
 * handler passes the same event, unchanged, to mNextResponder. NSView sets that link to its
 * superview, and NSWindow sets its content view's link to itself, so an unhandled event climbs
 * from the view that received it to the window. Key equivalents do not use this chain.
 */
#include <AppKit/NSResponder.h>

#include <AppKit/NSEvent.h>

// Each event method hands the event on along the chain; the end drops it.
void NSResponder::mouseDown(NSEvent* event)
{
    if (mNextResponder) mNextResponder->mouseDown(event);
}

void NSResponder::mouseDragged(NSEvent* event)
{
    if (mNextResponder) mNextResponder->mouseDragged(event);
}

void NSResponder::mouseUp(NSEvent* event)
{
    if (mNextResponder) mNextResponder->mouseUp(event);
}

void NSResponder::rightMouseDown(NSEvent* event)
{
    if (mNextResponder) mNextResponder->rightMouseDown(event);
}

void NSResponder::rightMouseDragged(NSEvent* event)
{
    if (mNextResponder) mNextResponder->rightMouseDragged(event);
}

void NSResponder::rightMouseUp(NSEvent* event)
{
    if (mNextResponder) mNextResponder->rightMouseUp(event);
}

void NSResponder::otherMouseDown(NSEvent* event)
{
    if (mNextResponder) mNextResponder->otherMouseDown(event);
}

void NSResponder::otherMouseDragged(NSEvent* event)
{
    if (mNextResponder) mNextResponder->otherMouseDragged(event);
}

void NSResponder::otherMouseUp(NSEvent* event)
{
    if (mNextResponder) mNextResponder->otherMouseUp(event);
}

void NSResponder::mouseMoved(NSEvent* event)
{
    if (mNextResponder) mNextResponder->mouseMoved(event);
}

void NSResponder::mouseEntered(NSEvent* event)
{
    if (mNextResponder) mNextResponder->mouseEntered(event);
}

void NSResponder::mouseExited(NSEvent* event)
{
    if (mNextResponder) mNextResponder->mouseExited(event);
}

void NSResponder::scrollWheel(NSEvent* event)
{
    if (mNextResponder) mNextResponder->scrollWheel(event);
}

void NSResponder::keyDown(NSEvent* event)
{
    if (mNextResponder) mNextResponder->keyDown(event);
}

void NSResponder::keyUp(NSEvent* event)
{
    if (mNextResponder) mNextResponder->keyUp(event);
}

void NSResponder::flagsChanged(NSEvent* event)
{
    if (mNextResponder) mNextResponder->flagsChanged(event);
}

// Answers NO without asking mNextResponder, because this search runs downwards: NSView overrides
// it to ask its subviews in turn.
BOOL NSResponder::performKeyEquivalent(NSEvent*)
{
    return NO;
}

void NSResponder::encodeWithCoder(NSCoder*) {}

// Pairs a method's text name with its member function, so that it can be found by name. This class
// lists no outlets.
NSClassTable<NSResponder> NSResponder::classTable()
{
    return {.methods = {{"awakeFromNib", &NSResponder::awakeFromNib}}, .outlets = {}};
}
