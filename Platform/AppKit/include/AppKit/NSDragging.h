// Drag and drop inside the process. A view starts a drag from its mouseDragged:
// (NSDragSession::dragImage, the platform's dragImage:at:offset:event:pasteboard:
// source:slideBack:); the session then takes the mouse events itself until the
// button comes up — modal, like the platform's — and talks to the views registered
// for a type the pasteboard offers (NSDragSession::registerForDraggedTypes), through
// the messages their classes list:
//
// destination (argument: the session's NSDraggingInfo)
//   draggingEntered:          NSDragOperation(id)  when the pointer comes over it
//   draggingUpdated:          NSDragOperation(id)  when it moves over it (optional)
//   draggingExited:           void(id)             when it leaves, or at a refused drop
//   prepareForDragOperation:  BOOL(id)             at the drop (missing: YES)
//   performDragOperation:     BOOL(id)             then (missing: NO)
//   concludeDragOperation:    void(id)             after a performed drop
// source
//   draggingSourceOperationMaskForLocal:  NSDragOperation(BOOL) at the start (missing:
//                                         every operation)
//   draggedImage:endedAt:operation:       void(id image, NSPoint screen, NSDragOperation)
//                                         at the end, in every case
// The operation a destination answers is limited to the source's mask; none means it
// refuses. A message that throws is logged and counts as a refusal. Main thread only.
#pragma once

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

class NSArray;
class NSEvent;
class NSImage;
class NSPasteboard;
class NSView;
class NSWindow;

using NSDragOperation = NSUInteger;
inline constexpr NSDragOperation NSDragOperationNone = 0;
inline constexpr NSDragOperation NSDragOperationCopy = 1;
inline constexpr NSDragOperation NSDragOperationLink = 2;
inline constexpr NSDragOperation NSDragOperationGeneric = 4;
inline constexpr NSDragOperation NSDragOperationPrivate = 8;
inline constexpr NSDragOperation NSDragOperationMove = 16;
inline constexpr NSDragOperation NSDragOperationDelete = 32;
inline constexpr NSDragOperation NSDragOperationEvery = ~NSDragOperation{0};

// What a destination learns of the drag (the platform's NSDraggingInfo protocol).
class NSDraggingInfo : public NSSubclass<NSDraggingInfo, NSObject> {
public:
    id draggingSource() const noexcept { return mSource; }
    NSPasteboard* draggingPasteboard() const noexcept { return mPasteboard; }
    NSDragOperation draggingSourceOperationMask() const noexcept { return mSourceMask; }
    // The pointer in the destination window's coordinates.
    NSPoint draggingLocation() const noexcept { return mLocation; }
    NSWindow* draggingDestinationWindow() const noexcept { return mDestinationWindow; }
    NSImage* draggedImage() const noexcept { return mImage; }
    NSInteger draggingSequenceNumber() const noexcept { return mSequenceNumber; }

protected:
    void dealloc() override;

private:
    friend class NSDragSession;
    id mSource = nil;                 // retained for the session
    NSPasteboard* mPasteboard = nil;  // process-wide
    NSImage* mImage = nil;            // retained
    NSWindow* mDestinationWindow = nil;
    NSPoint mLocation{};
    NSDragOperation mSourceMask = NSDragOperationNone;
    NSInteger mSequenceNumber = 0;
};

class NSDragSession {
public:
    // The platform's registerForDraggedTypes: and unregisterDraggedTypes of NSView.
    // Registrations are kept by view until unregistered.
    static void registerForDraggedTypes(NSView* view, NSArray* types);
    static void unregisterDraggedTypes(NSView* view);
    // Autoreleased; empty for a view that registered nothing.
    static NSArray* registeredDraggedTypes(NSView* view);

    // Runs a drag from view (its window's mouse events until the button comes up)
    // and answers the operation performed (none for a refused or cancelled drop).
    // imageLocation is in view's coordinates; offset and slideBack are accepted and
    // not used. A headless window's drag ends where its queued events end (nothing
    // is waited for); with none left before the button comes up the drag is
    // cancelled. A drag started while another runs is refused.
    static NSDragOperation dragImage(NSView* view, NSImage* image, NSPoint imageLocation, NSSize offset,
                                     NSEvent* event, NSPasteboard* pasteboard, id source, BOOL slideBack);
    static BOOL isDragging() noexcept;
};
