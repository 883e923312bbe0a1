/*
 * Runs a drag from start to drop inside one blocking call, and keeps the table of views that
 * accept drops. dragImage takes mouse events from the application itself; for each one
 * DestinationAt finds the view under the pointer, and the views involved get their enter, update
 * and exit messages. When the button comes up, the last operation agreed on decides between a drop
 * and an exit. Messages to source and destination go through Ask and Tell, so a missing method or
 * an exception does not stop the drag. One drag can run at a time.
 */
#include <AppKit/NSDragging.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSImage.h>
#include <AppKit/NSPasteboard.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSDate.h>
#include <Foundation/NSException.h>
#include <Foundation/NSString.h>

#include <unordered_map>

namespace {

// Registered views and their types (retained arrays). Main thread only.
std::unordered_map<NSView*, NSArray*>& Registrations()
{
    // Never deleted, so views that unregister while the process exits still find the table.
    static auto* registrations = new std::unordered_map<NSView*, NSArray*>();
    return *registrations;
}

// Set for the whole of dragImage, so a drag started from one of its callbacks is refused.
bool gDragging = false;
NSInteger gSequence = 0;

bool Accepts(NSView* view, NSPasteboard* pasteboard)
{
    auto found = Registrations().find(view);
    return found != Registrations().end() && pasteboard->availableTypeFromArray(found->second) != nil;
}

// The deepest view under a screen point that takes what the pasteboard offers, and
// its window; the key window is looked at first.
NSView* DestinationAt(NSPoint screen, NSPasteboard* pasteboard, NSWindow*& window, NSPoint& location)
{
    std::vector<NSWindow*> windows;
    NSApplication* app = NSApplication::sharedApplication();
    if (app->keyWindow()) windows.push_back(app->keyWindow());
    NSArray* all = app->windows();
    // The other windows follow from the end of the array to its start; the key window is left out
    // here as it is already first.
    for (auto it = all->end(); it != all->begin();) {
        auto* candidate = static_cast<NSWindow*>(*--it);
        if (candidate != app->keyWindow()) windows.push_back(candidate);
    }
    for (NSWindow* candidate : windows) {
        if (!candidate->isVisible() || !candidate->contentView()) continue;
        const NSRect frame = candidate->frame();
        const NSPoint point{screen.x - frame.origin.x, screen.y - frame.origin.y};
        // The left and bottom edges belong to the window, the right and top ones do not: in a
        // width of 100, x may be 0 up to just below 100.
        if (point.x < 0 || point.y < 0 || point.x >= frame.size.width || point.y >= frame.size.height) continue;
        // Set before the view is known: the first visible window under the point settles the
        // search, so when none of its views accepts, windows further down the list are not tried.
        window = candidate;
        location = point;
        // Starts at the deepest view hit and climbs, so a registered container receives drops over
        // its unregistered children.
        for (NSView* view = candidate->contentView()->hitTest(point); view; view = view->superview())
            if (Accepts(view, pasteboard)) return view;
        return nil;
    }
    window = nil;
    location = screen;
    return nil;
}

// Sends a message that has an answer. refused is the result when the receiver is nil, lacks the
// method or throws; each caller picks the value that suits its question.
template <class R, class... A> R Ask(id receiver, const char* selector, R refused, A... args)
{
    const SEL message = sel(selector);
    if (!receiver || !receiver->respondsToSelector(message)) return refused;
    R answer = refused;
    NSCatchAndLog(selector, [&] { answer = NSSendMessage<R(A...)>(receiver, message, args...); });
    return answer;
}

// The counterpart of Ask for messages whose answer does not matter.
template <class... A> void Tell(id receiver, const char* selector, A... args)
{
    const SEL message = sel(selector);
    if (!receiver || !receiver->respondsToSelector(message)) return;
    NSCatchAndLog(selector, [&] { NSSendMessage<void(A...)>(receiver, message, args...); });
}

} // namespace

void NSDraggingInfo::dealloc()
{
    // Source and image were retained by dragImage; the pasteboard was not, so it is not released
    // here.
    if (mSource) mSource->release();
    if (mImage) mImage->release();
    super::dealloc();
}

void NSDragSession::registerForDraggedTypes(NSView* view, NSArray* types)
{
    if (!view) return;
    // A new registration replaces the old one, and nil types just end it. The table does not
    // retain the view, so the entry has to be removed before the view goes away.
    unregisterDraggedTypes(view);
    if (types) Registrations().emplace(view, static_cast<NSArray*>(types->copy()));
}

void NSDragSession::unregisterDraggedTypes(NSView* view)
{
    auto found = Registrations().find(view);
    if (found == Registrations().end()) return;
    found->second->release();
    Registrations().erase(found);
}

NSArray* NSDragSession::registeredDraggedTypes(NSView* view)
{
    auto found = Registrations().find(view);
    // The caller gets an array of its own, which stays usable after the registration changes.
    return found == Registrations().end() ? NSArray::array() : NSArray::arrayWithArray(found->second);
}

BOOL NSDragSession::isDragging() noexcept { return gDragging; }

NSDragOperation NSDragSession::dragImage(NSView* view, NSImage* image, NSPoint imageLocation, NSSize, NSEvent* event,
                                         NSPasteboard* pasteboard, id source, BOOL)
{
    NSWindow* sourceWindow = view ? view->window() : nil;
    // Refused before anything is retained or marked, so this return has nothing to undo.
    if (gDragging || !sourceWindow || !pasteboard) return NSDragOperationNone;
    gDragging = true;

    auto* info = static_cast<NSDraggingInfo*>(NSDraggingInfo::alloc()->init());
    if (source) source->retain();
    info->mSource = source;
    info->mPasteboard = pasteboard;
    info->mImage = image;
    if (image) image->retain();
    info->mSequenceNumber = ++gSequence;
    // A source that does not state its operations permits every one.
    info->mSourceMask = Ask<NSDragOperation>(source, "draggingSourceOperationMaskForLocal:", NSDragOperationEvery, YES);
    // Keeps the view alive while callbacks run, since it is needed again after the drop.
    view->retain();

    const NSRect sourceFrame = sourceWindow->frame();
    NSPoint screen = event ? event->locationInWindow() : view->convertPointToView(imageLocation, nil);
    // Window coordinates become screen coordinates by adding the window's origin: (20, 30) in a
    // window at (100, 200) is (120, 230). This is also the end point reported if no event arrives.
    screen = {screen.x + sourceFrame.origin.x, screen.y + sourceFrame.origin.y};
    NSView* destination = nil;
    NSDragOperation operation = NSDragOperationNone;

    auto moveTo = [&](NSPoint point) {
        screen = point;
        NSWindow* window = nil;
        NSPoint location{};
        NSView* under = DestinationAt(screen, pasteboard, window, location);
        info->mDestinationWindow = window;
        info->mLocation = location;
        // The old destination hears of the exit before the new one hears of the entry. The current
        // one is kept retained, because a callback may remove it from its window.
        if (under != destination) {
            if (destination) {
                Tell<id>(destination, "draggingExited:", info);
                destination->release();
            }
            destination = under;
            // Cleared so that an operation agreed with the old view cannot carry over to the new
            // one.
            operation = NSDragOperationNone;
            if (destination) {
                destination->retain();
                // Both sides must agree: a view answering copy to a source that permits only link
                // yields NSDragOperationNone, and no drop happens there.
                operation = Ask<NSDragOperation>(destination, "draggingEntered:", NSDragOperationNone, id(info)) &
                            info->mSourceMask;
            }
        } else if (destination && destination->respondsToSelector(sel("draggingUpdated:"))) {
            // A view without draggingUpdated: keeps the operation it gave on entry.
            operation = Ask<NSDragOperation>(destination, "draggingUpdated:", NSDragOperationNone, id(info)) &
                        info->mSourceMask;
        }
    };

    // The drag owns the mouse until the button comes up. Headless windows get their
    // events queued beforehand: only what is pending is taken.
    NSDate* until = sourceWindow->isX11Window() ? NSDate::distantFuture() : nil;
    bool dropped = false;
    NSApplication* app = NSApplication::sharedApplication();
    for (;;) {
        NSEvent* next = app->nextEventMatchingMask(NSLeftMouseDraggedMask | NSLeftMouseUpMask, until, nil, YES);
        // No event means the queue ran dry before the button came up; dropped stays false and the
        // drag ends as cancelled.
        if (!next) break;
        NSWindow* eventWindow = next->window() ? next->window() : sourceWindow;
        const NSRect frame = eventWindow->frame();
        // Also done for the button's release, so the drop goes to the view at the release point
        // and not to the one before it.
        moveTo({next->locationInWindow().x + frame.origin.x, next->locationInWindow().y + frame.origin.y});
        if (next->type() == NSLeftMouseUp) {
            dropped = true;
            break;
        }
    }

    NSDragOperation result = NSDragOperationNone;
    if (destination) {
        // The order matters: prepare may veto, and perform does the work only after that. A view
        // without prepareForDragOperation: consents, while one without performDragOperation:
        // cannot take the drop.
        if (dropped && operation != NSDragOperationNone &&
            Ask<BOOL>(destination, "prepareForDragOperation:", YES, id(info)) &&
            Ask<BOOL>(destination, "performDragOperation:", NO, id(info))) {
            result = operation;
            Tell<id>(destination, "concludeDragOperation:", info);
        } else {
            Tell<id>(destination, "draggingExited:", info);
        }
        destination->release();
    }
    // The source hears of the end in every case, with NSDragOperationNone when nothing was
    // dropped.
    Tell<id, NSPoint, NSDragOperation>(source, "draggedImage:endedAt:operation:", static_cast<id>(image),
                                       screen, result);
    // The press belongs to the drag now: its up (taken here, or coming later after a
    // cancelled drag) is no mouseUp: of the view.
    if (NSWindow* window = view->window()) window->endMouseDownTracking();
    view->release();
    info->release();
    // Cleared last, after the callbacks above, so none of them can start a nested drag.
    gDragging = false;
    return result;
}
