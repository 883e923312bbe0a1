/*
 * Builds input events and hands out their fields. Each factory fills the common fields through
 * make and then adds those of its own kind; the graphics context argument that several take is not
 * used. One class serves all these kinds, so the getters for keys and for entry and exit check the
 * type and raise an exception on the wrong one. The factories return autoreleased events, so code
 * that keeps one past the current pool must retain it.
 */
#include <AppKit/NSEvent.h>

#include <AppKit/NSApplication.h>

#include <Foundation/NSException.h>
#include <Foundation/NSString.h>

// The event is autoreleased before the factories fill in the rest, which works because the pool
// lets go of it only when drained.
NSEvent* NSEvent::make(NSEventType type, NSPoint location, NSUInteger flags, NSTimeInterval timestamp,
                       NSInteger windowNumber)
{
    NSEvent* event = NSEvent::allocInit();
    event->mType = type;
    event->mLocation = location;
    event->mModifierFlags = flags;
    event->mTimestamp = timestamp;
    event->mWindowNumber = windowNumber;
    return NSAutorelease(event);
}

NSEvent* NSEvent::mouseEventWithType(NSEventType type, NSPoint location, NSUInteger modifierFlags,
                                     NSTimeInterval timestamp, NSInteger windowNumber, NSGraphicsContext*,
                                     NSInteger eventNumber, NSInteger clickCount, float pressure)
{
    NSEvent* event = make(type, location, modifierFlags, timestamp, windowNumber);
    event->mEventNumber = eventNumber;
    event->mClickCount = clickCount;
    event->mPressure = pressure;
    return event;
}

NSEvent* NSEvent::keyEventWithType(NSEventType type, NSPoint location, NSUInteger modifierFlags,
                                   NSTimeInterval timestamp, NSInteger windowNumber, NSGraphicsContext*,
                                   NSString* characters, NSString* charactersIgnoringModifiers, BOOL isARepeat,
                                   unsigned short keyCode)
{
    NSEvent* event = make(type, location, modifierFlags, timestamp, windowNumber);
    // Nil becomes an empty string, so an event made here has text to return even without
    // characters. Copies keep later changes to a mutable string away from the event; dealloc
    // releases them.
    event->mCharacters = static_cast<NSString*>((characters ? characters : NSString::string())->copy());
    event->mCharactersIgnoringModifiers = static_cast<NSString*>(
        (charactersIgnoringModifiers ? charactersIgnoringModifiers : NSString::string())->copy());
    event->mRepeat = isARepeat;
    event->mKeyCode = keyCode;
    return event;
}

NSEvent* NSEvent::enterExitEventWithType(NSEventType type, NSPoint location, NSUInteger modifierFlags,
                                         NSTimeInterval timestamp, NSInteger windowNumber, NSGraphicsContext*,
                                         NSInteger eventNumber, NSInteger trackingNumber, void* userData)
{
    NSEvent* event = make(type, location, modifierFlags, timestamp, windowNumber);
    event->mEventNumber = eventNumber;
    event->mTrackingNumber = trackingNumber;
    // Kept as a bare pointer: the event neither copies nor frees what it points to, so the caller
    // must keep it valid while the event is in use.
    event->mUserData = userData;
    return event;
}

NSEvent* NSEvent::scrollWheelEventWithLocation(NSPoint location, NSUInteger modifierFlags,
                                               NSTimeInterval timestamp, NSInteger windowNumber, CGFloat deltaX,
                                               CGFloat deltaY)
{
    // The type is fixed here, so a caller cannot pass one that disagrees with the deltas.
    NSEvent* event = make(NSScrollWheel, location, modifierFlags, timestamp, windowNumber);
    event->mDeltaX = deltaX;
    event->mDeltaY = deltaY;
    return event;
}

NSEvent* NSEvent::otherEventWithType(NSEventType type, NSPoint location, NSUInteger modifierFlags,
                                     NSTimeInterval timestamp, NSInteger windowNumber, NSGraphicsContext*,
                                     short subtype, NSInteger data1, NSInteger data2)
{
    NSEvent* event = make(type, location, modifierFlags, timestamp, windowNumber);
    event->mSubtype = subtype;
    event->mData1 = data1;
    event->mData2 = data2;
    return event;
}

// The event stores just the number and asks the application on each call, so it does not keep the
// window alive.
NSWindow* NSEvent::window() const
{
    return NSApplication::sharedApplication()->windowWithWindowNumber(mWindowNumber);
}

// Derived from the type, as no factory receives a button number: right is 1, other is 2 whichever
// further button it was, and the remaining types, left button included, give 0.
NSInteger NSEvent::buttonNumber() const noexcept
{
    switch (mType) {
    case NSRightMouseDown: case NSRightMouseUp: case NSRightMouseDragged: return 1;
    case NSOtherMouseDown: case NSOtherMouseUp: case NSOtherMouseDragged: return 2;
    default: return 0;
    }
}

NSString* NSEvent::characters() const
{
    // Callers must check the type first: asking a mouse event for its characters raises an
    // exception instead of returning nil.
    if (!isKeyEvent()) NSException::raise(NSInternalInconsistencyException, "characters sent to a non-key event");
    return mCharacters;
}

NSString* NSEvent::charactersIgnoringModifiers() const
{
    if (!isKeyEvent())
        NSException::raise(NSInternalInconsistencyException, "charactersIgnoringModifiers sent to a non-key event");
    return mCharactersIgnoringModifiers;
}

BOOL NSEvent::isARepeat() const
{
    if (!isKeyEvent()) NSException::raise(NSInternalInconsistencyException, "isARepeat sent to a non-key event");
    return mRepeat;
}

unsigned short NSEvent::keyCode() const
{
    if (!isKeyEvent()) NSException::raise(NSInternalInconsistencyException, "keyCode sent to a non-key event");
    return mKeyCode;
}

NSInteger NSEvent::trackingNumber() const
{
    // Only enterExitEventWithType stores a tracking number and user data, so other kinds of event
    // have none to give.
    if (mType != NSMouseEntered && mType != NSMouseExited)
        NSException::raise(NSInternalInconsistencyException, "trackingNumber sent to an event that is no entry or exit");
    return mTrackingNumber;
}

void* NSEvent::userData() const
{
    if (mType != NSMouseEntered && mType != NSMouseExited)
        NSException::raise(NSInternalInconsistencyException, "userData sent to an event that is no entry or exit");
    return mUserData;
}

NSString* NSEvent::description()
{
    // Flags print in hexadecimal, so 256 shows as 0x100, while the type prints as its plain
    // number.
    return NSString::stringWithFormat("NSEvent: type=%lu loc=(%g,%g) flags=0x%lx win=%ld",
                                      static_cast<unsigned long>(mType), mLocation.x, mLocation.y,
                                      static_cast<unsigned long>(mModifierFlags), static_cast<long>(mWindowNumber));
}

void NSEvent::dealloc()
{
    // Both are nil unless the event came from keyEventWithType.
    if (mCharacters) mCharacters->release();
    if (mCharactersIgnoringModifiers) mCharactersIgnoringModifiers->release();
    NSObject::dealloc();
}
