// A rectangle of a window that draws itself and takes events. Its frame is its
// rectangle in its superview's coordinates; its bounds are its own coordinates over
// the same area (the bounds size follows the frame size unless set apart, which
// scales). A flipped view has its origin at the top left and y growing downward;
// others at the bottom left, y upward. All geometry is in double precision.
//
// The superview retains its subviews; removeFromSuperview releases. A view is drawn
// only through its window: setNeedsDisplay marks an area, and one display pass per
// turn of the run loop (or an explicit display) calls drawRect: once for each view
// that meets the marked areas, back to front, with the current NSGraphicsContext
// set up for the view (its coordinates, flipped or not, clipped to its visible part).
//
// Declaring a view of one's own:
//
//     class TaVo_PadMainView : public NSSubclass<TaVo_PadMainView, NSView> {
//     public:
//         TaVo_PadMainView* initWithFrame(NSRect frame) override;
//         TaVo_PadMainView* initWithCoder(NSCoder* coder) override;
//         void drawRect(NSRect dirtyRect) override;
//         BOOL isFlipped() override { return YES; }
//     };
#pragma once

#include <AppKit/NSEvent.h>
#include <AppKit/NSResponder.h>

#include <Foundation/NSGeometry.h>

#include <vector>

class NSArray;
class NSCoder;
class NSImage;
class NSPasteboard;
class NSWindow;

class NSView : public NSSubclass<NSView, NSResponder> {
public:
    // initWithFrame: with the zero rectangle.
    NSView* init() override;
    virtual NSView* initWithFrame(NSRect frameRect);
    // From an interface file: "frame" (the frame rectangle) and "hidden" (see NSNib.h).
    virtual NSView* initWithCoder(NSCoder* coder);

    NSRect frame() const noexcept { return mFrame; }
    virtual void setFrame(NSRect frameRect);
    virtual void setFrameOrigin(NSPoint origin);
    virtual void setFrameSize(NSSize size);
    NSRect bounds() const noexcept { return mBounds; }
    virtual void setBounds(NSRect boundsRect);
    virtual void setBoundsOrigin(NSPoint origin);
    virtual void setBoundsSize(NSSize size);

    virtual BOOL isFlipped() { return NO; }
    // Whether the display pass clips drawRect: to the area being drawn. The pass here
    // always clips to the marked part of the view's visible area, whatever the view
    // answers; drawing outside it is never seen.
    virtual BOOL wantsDefaultClipping() { return YES; }
    // An opaque view paints every pixel of its bounds; nothing relies on it here.
    virtual BOOL isOpaque() { return NO; }
    BOOL isHidden() const noexcept { return mHidden; }
    virtual void setHidden(BOOL hidden);
    BOOL isHiddenOrHasHiddenAncestor() const noexcept;

    // Hierarchy.
    NSView* superview() const noexcept { return mSuperview; }
    // Autoreleased snapshot, back to front.
    NSArray* subviews() const;
    const std::vector<NSView*>& subviewList() const noexcept { return mSubviews; }
    // Adds on top of the others; a view that has another superview leaves it first.
    void addSubview(NSView* view);
    void replaceSubview(NSView* oldView, NSView* newView);
    // Releases the superview's reference (the view may be destroyed by it).
    virtual void removeFromSuperview();
    BOOL isDescendantOf(NSView* view) const noexcept;
    NSWindow* window() const noexcept { return mWindow; }
    // Sent just before and after the view (with its subviews) enters or leaves a
    // window, and before and after it changes superview.
    virtual void viewWillMoveToWindow(NSWindow* newWindow);
    virtual void viewDidMoveToWindow() {}
    virtual void viewWillMoveToSuperview(NSView* newSuperview);
    virtual void viewDidMoveToSuperview() {}

    // Drawing.
    virtual void drawRect(NSRect dirtyRect);
    void setNeedsDisplay(BOOL flag);
    void setNeedsDisplayInRect(NSRect invalidRect);
    BOOL needsDisplay() const noexcept { return mNeedsDisplay; }
    // Draws the view and what lies above it at once (through the window's pass).
    void display();
    void displayIfNeeded();
    // The part of the bounds not clipped away by the superviews and the window.
    NSRect visibleRect() const;

    // Coordinate conversion; a nil view means the window's coordinates. The views
    // must share a window (or both be in no window).
    NSPoint convertPointFromView(NSPoint point, NSView* view) const;
    NSPoint convertPointToView(NSPoint point, NSView* view) const;
    NSSize convertSizeFromView(NSSize size, NSView* view) const;
    NSSize convertSizeToView(NSSize size, NSView* view) const;
    NSRect convertRectFromView(NSRect rect, NSView* view) const;
    NSRect convertRectToView(NSRect rect, NSView* view) const;
    // mouse:inRect: — whether a point in the view's coordinates lies in rect, with
    // the edges counted as the platform counts them for the view's orientation.
    BOOL mouse(NSPoint point, NSRect rect);

    // Events. hitTest: takes a point in the superview's coordinates and answers the
    // deepest visible view under it (subviews on top first), or nil.
    virtual NSView* hitTest(NSPoint point);
    // Whether a click into a window that is not key also acts on the view.
    virtual BOOL acceptsFirstMouse(NSEvent* event);
    BOOL performKeyEquivalent(NSEvent* event) override; // offers it to the subviews

    // Tracking rectangles (rect in the view's coordinates, kept in the window):
    // owner gets mouseEntered: and mouseExited: with the tag as trackingNumber and
    // userData, exits before entries, also during drags. assumeInside gives the
    // starting state. 0 when the view is in no window.
    NSTrackingRectTag addTrackingRect(NSRect rect, id owner, void* userData, BOOL assumeInside);
    void removeTrackingRect(NSTrackingRectTag tag);
    // Sent by the window before it looks at the pointer when the view's rectangles
    // may have changed (entering a window, moving, resizing, showing); views set up
    // their tracking rectangles here.
    virtual void resetCursorRects() {}
    void discardCursorRects() {}

    // Drag and drop (NSDragging.h): the pasteboard types the view takes as a
    // destination, kept until unregistered or the view goes away; a drag started from
    // mouseDragged: that runs until the button comes up. The drag takes the button's
    // up: the view gets no mouseUp: for it, only the source's draggedImage:endedAt:
    // operation:.
    void registerForDraggedTypes(NSArray* newTypes);
    void unregisterDraggedTypes();
    NSArray* registeredDraggedTypes() const; // autoreleased
    void dragImage(NSImage* image, NSPoint imageLocation, NSSize initialOffset, NSEvent* event,
                   NSPasteboard* pasteboard, id sourceObject, BOOL slideBack);

    virtual NSInteger tag() { return -1; }
    NSView* viewWithTag(NSInteger tag);

    static NSClassTable<NSView> classTable();

protected:
    void dealloc() override;

private:
    friend class NSWindow;
    struct Mapping { // to the superview (or window): x' = ax x + bx, y' = ay y + by
        double ax = 1, bx = 0, ay = 1, by = 0;
    };
    Mapping mappingToSuperview();
    Mapping mappingToWindow();
    NSPoint toWindow(NSPoint point);
    NSPoint fromWindow(NSPoint point);
    NSRect rectToWindow(NSRect rect);
    NSRect rectFromWindow(NSRect rect);
    void setWindowRecursively(NSWindow* window);
    void geometryChanged();
    void invalidateWholeView();
    void detachFromSuperview(bool release);
    void clearNeedsDisplayRecursively();

    NSRect mFrame{};
    NSRect mBounds{};
    bool mBoundsFollowFrame = true;
    bool mHidden = false;
    bool mNeedsDisplay = false;
    NSView* mSuperview = nil;           // not retained
    std::vector<NSView*> mSubviews;     // retained, back to front
    NSWindow* mWindow = nil;            // not retained
};
