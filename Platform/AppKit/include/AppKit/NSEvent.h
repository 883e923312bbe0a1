// Input events. A window delivers them (see NSWindow.h); the X11 backend makes them
// from X input, tests make them with the factories below (or through
// TkEventDriver.h). Locations are in the window's coordinates: points from the
// bottom left of its content area, y growing upward.
#pragma once

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

class NSString;
class NSWindow;

using NSEventType = NSUInteger;
inline constexpr NSEventType NSLeftMouseDown = 1;
inline constexpr NSEventType NSLeftMouseUp = 2;
inline constexpr NSEventType NSRightMouseDown = 3;
inline constexpr NSEventType NSRightMouseUp = 4;
inline constexpr NSEventType NSMouseMoved = 5;
inline constexpr NSEventType NSLeftMouseDragged = 6;
inline constexpr NSEventType NSRightMouseDragged = 7;
inline constexpr NSEventType NSMouseEntered = 8;
inline constexpr NSEventType NSMouseExited = 9;
inline constexpr NSEventType NSKeyDown = 10;
inline constexpr NSEventType NSKeyUp = 11;
inline constexpr NSEventType NSFlagsChanged = 12;
inline constexpr NSEventType NSApplicationDefined = 15;
inline constexpr NSEventType NSScrollWheel = 22;
inline constexpr NSEventType NSOtherMouseDown = 25;
inline constexpr NSEventType NSOtherMouseUp = 26;
inline constexpr NSEventType NSOtherMouseDragged = 27;

// Masks for NSApplication::nextEventMatchingMask: 1 << type.
inline constexpr NSUInteger NSEventMaskFromType(NSEventType type) { return NSUInteger{1} << type; }
inline constexpr NSUInteger NSLeftMouseDownMask = NSEventMaskFromType(NSLeftMouseDown);
inline constexpr NSUInteger NSLeftMouseUpMask = NSEventMaskFromType(NSLeftMouseUp);
inline constexpr NSUInteger NSLeftMouseDraggedMask = NSEventMaskFromType(NSLeftMouseDragged);
inline constexpr NSUInteger NSMouseMovedMask = NSEventMaskFromType(NSMouseMoved);
inline constexpr NSUInteger NSKeyDownMask = NSEventMaskFromType(NSKeyDown);
inline constexpr NSUInteger NSKeyUpMask = NSEventMaskFromType(NSKeyUp);
inline constexpr NSUInteger NSAnyEventMask = ~NSUInteger{0};

// Modifier flags.
inline constexpr NSUInteger NSAlphaShiftKeyMask = 1u << 16;
inline constexpr NSUInteger NSShiftKeyMask = 1u << 17;     // 0x20000
inline constexpr NSUInteger NSControlKeyMask = 1u << 18;   // 0x40000
inline constexpr NSUInteger NSAlternateKeyMask = 1u << 19; // 0x80000, the option key
inline constexpr NSUInteger NSCommandKeyMask = 1u << 20;   // 0x100000
inline constexpr NSUInteger NSDeviceIndependentModifierFlagsMask = 0xffff0000u;

// Characters of the keys that have no printable one (UTF-16 code points).
inline constexpr unsigned short NSUpArrowFunctionKey = 0xF700;
inline constexpr unsigned short NSDownArrowFunctionKey = 0xF701;
inline constexpr unsigned short NSLeftArrowFunctionKey = 0xF702;
inline constexpr unsigned short NSRightArrowFunctionKey = 0xF703;

// Tags of tracking rectangles: positive, unique in the process.
using NSTrackingRectTag = NSInteger;

class NSGraphicsContext;

class NSEvent : public NSSubclass<NSEvent, NSObject> {
public:
    // Each factory answers an autoreleased event. windowNumber names the window the
    // event belongs to (NSWindow::windowNumber); context is accepted and ignored.
    static NSEvent* mouseEventWithType(NSEventType type, NSPoint location, NSUInteger modifierFlags,
                                       NSTimeInterval timestamp, NSInteger windowNumber, NSGraphicsContext* context,
                                       NSInteger eventNumber, NSInteger clickCount, float pressure);
    // characters and charactersIgnoringModifiers are UTF-8; nil reads as "".
    static NSEvent* keyEventWithType(NSEventType type, NSPoint location, NSUInteger modifierFlags,
                                     NSTimeInterval timestamp, NSInteger windowNumber, NSGraphicsContext* context,
                                     NSString* characters, NSString* charactersIgnoringModifiers, BOOL isARepeat,
                                     unsigned short keyCode);
    static NSEvent* enterExitEventWithType(NSEventType type, NSPoint location, NSUInteger modifierFlags,
                                           NSTimeInterval timestamp, NSInteger windowNumber,
                                           NSGraphicsContext* context, NSInteger eventNumber,
                                           NSInteger trackingNumber, void* userData);
    // This layer's own: the platform makes wheel events only from the device. Deltas
    // are in lines, up and left positive.
    static NSEvent* scrollWheelEventWithLocation(NSPoint location, NSUInteger modifierFlags,
                                                 NSTimeInterval timestamp, NSInteger windowNumber, CGFloat deltaX,
                                                 CGFloat deltaY);
    static NSEvent* otherEventWithType(NSEventType type, NSPoint location, NSUInteger modifierFlags,
                                       NSTimeInterval timestamp, NSInteger windowNumber, NSGraphicsContext* context,
                                       short subtype, NSInteger data1, NSInteger data2);

    NSEventType type() const noexcept { return mType; }
    NSPoint locationInWindow() const noexcept { return mLocation; }
    NSUInteger modifierFlags() const noexcept { return mModifierFlags; }
    NSTimeInterval timestamp() const noexcept { return mTimestamp; }
    // The window of windowNumber, nil when it is gone.
    NSWindow* window() const;
    NSInteger windowNumber() const noexcept { return mWindowNumber; }
    NSInteger eventNumber() const noexcept { return mEventNumber; }

    // Mouse-down and mouse-up events.
    NSInteger clickCount() const noexcept { return mClickCount; }
    float pressure() const noexcept { return mPressure; }
    // 0 left, 1 right, 2 middle.
    NSInteger buttonNumber() const noexcept;

    // Key events. Raise NSInternalInconsistencyException on other events.
    NSString* characters() const;
    NSString* charactersIgnoringModifiers() const;
    BOOL isARepeat() const;
    unsigned short keyCode() const;

    // Scroll-wheel events; 0 on others.
    CGFloat deltaX() const noexcept { return mDeltaX; }
    CGFloat deltaY() const noexcept { return mDeltaY; }
    CGFloat deltaZ() const noexcept { return 0; }

    // Enter and exit events. Raise NSInternalInconsistencyException on others.
    NSInteger trackingNumber() const;
    void* userData() const;

    // Application-defined events.
    short subtype() const noexcept { return mSubtype; }
    NSInteger data1() const noexcept { return mData1; }
    NSInteger data2() const noexcept { return mData2; }

    NSString* description() override;

protected:
    void dealloc() override;

private:
    static NSEvent* make(NSEventType type, NSPoint location, NSUInteger flags, NSTimeInterval timestamp,
                         NSInteger windowNumber);
    bool isKeyEvent() const noexcept { return mType == NSKeyDown || mType == NSKeyUp; }

    NSEventType mType = 0;
    NSPoint mLocation{};
    NSUInteger mModifierFlags = 0;
    NSTimeInterval mTimestamp = 0;
    NSInteger mWindowNumber = 0;
    NSInteger mEventNumber = 0;
    NSInteger mClickCount = 0;
    float mPressure = 0;
    NSString* mCharacters = nil;
    NSString* mCharactersIgnoringModifiers = nil;
    bool mRepeat = false;
    unsigned short mKeyCode = 0;
    CGFloat mDeltaX = 0;
    CGFloat mDeltaY = 0;
    NSInteger mTrackingNumber = 0;
    void* mUserData = nullptr;
    short mSubtype = 0;
    NSInteger mData1 = 0;
    NSInteger mData2 = 0;
};
