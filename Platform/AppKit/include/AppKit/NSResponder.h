// The chain that events and actions travel: view → superview → ... → window. Each
// event method of the root passes the event to the next responder, so a subclass
// overrides only what it handles. An event that reaches the end of the chain is
// dropped.
#pragma once

#include <Foundation/NSObject.h>

class NSCoder;
class NSEvent;

class NSResponder : public NSSubclass<NSResponder, NSObject> {
public:
    NSResponder* init() override { return static_cast<NSResponder*>(NSObject::init()); }

    NSResponder* nextResponder() const noexcept { return mNextResponder; }
    void setNextResponder(NSResponder* responder) noexcept { mNextResponder = responder; }

    virtual void mouseDown(NSEvent* event);
    virtual void mouseDragged(NSEvent* event);
    virtual void mouseUp(NSEvent* event);
    virtual void rightMouseDown(NSEvent* event);
    virtual void rightMouseDragged(NSEvent* event);
    virtual void rightMouseUp(NSEvent* event);
    virtual void otherMouseDown(NSEvent* event);
    virtual void otherMouseDragged(NSEvent* event);
    virtual void otherMouseUp(NSEvent* event);
    virtual void mouseMoved(NSEvent* event);
    virtual void mouseEntered(NSEvent* event);
    virtual void mouseExited(NSEvent* event);
    virtual void scrollWheel(NSEvent* event);
    virtual void keyDown(NSEvent* event);
    virtual void keyUp(NSEvent* event);
    virtual void flagsChanged(NSEvent* event);

    // A key-down offered before it goes to the first responder; YES when handled.
    virtual BOOL performKeyEquivalent(NSEvent* event);

    // Keyboard focus. The root accepts nothing and agrees to every change.
    virtual BOOL acceptsFirstResponder() { return NO; }
    virtual BOOL becomeFirstResponder() { return YES; }
    virtual BOOL resignFirstResponder() { return YES; }

    // Sent by the interface-file loader once every object of the file is connected.
    virtual void awakeFromNib() {}

    // Archiving (NSCoding): interface files make views and windows through
    // initWithCoder: (see NSNib.h); nothing is ever encoded, so encoding does nothing.
    virtual void encodeWithCoder(NSCoder* coder);

    static NSClassTable<NSResponder> classTable();

private:
    NSResponder* mNextResponder = nil; // not retained
};
