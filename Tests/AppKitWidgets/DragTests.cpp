/*
 * Drives whole drags between two views in one window and checks which messages each side gets. A
 * test first queues the mouse events that come after the start, then presses and drags in the
 * first pad; the pad's mouseDragged fills the pasteboard and starts the session, which reads the
 * queue until the drag ends. The queue must therefore be filled before the drag begins. Each pad
 * can be both source and destination and logs what it is told, so the tests compare complete
 * sequences of calls.
 */
#include <AppKit/NSApplication.h>
#include <AppKit/NSDragging.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSPasteboard.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>
#include <AppKit/TkEventDriver.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSArray.h>
#include <Foundation/NSException.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A pad-like view: a drag from it carries a pad number as a string, and a drop on
// it reads one. It refuses drags that come from itself.
class PadView : public NSSubclass<PadView, NSView> {
public:
    static NSClassTable<PadView> classTable()
    {
        // The session reaches the pad through these selectors, so a changed name here means the
        // message no longer arrives. The first two belong to the source of a drag, the rest to a
        // destination.
        return {.methods = {{"draggingSourceOperationMaskForLocal:", &PadView::draggingSourceOperationMaskForLocal},
                            {"draggedImage:endedAt:operation:", &PadView::draggedImage},
                            {"draggingEntered:", &PadView::draggingEntered},
                            {"draggingExited:", &PadView::draggingExited},
                            {"prepareForDragOperation:", &PadView::prepareForDragOperation},
                            {"performDragOperation:", &PadView::performDragOperation},
                            {"concludeDragOperation:", &PadView::concludeDragOperation}}};
    }
    PadView* initWithFrame(NSRect frame) override
    {
        if (!super::initWithFrame(frame)) return nil;
        // Without this registration the session would not offer drags to the pad.
        NSDragSession::registerForDraggedTypes(this, NSArray::arrayWithObject(NSStringPboardType));
        return this;
    }
    // The pasteboard is filled before the session starts, because the destination reads it while
    // dragImage is still running. That call returns only when the drag is over, with the operation
    // that was agreed.
    void mouseDragged(NSEvent* event) override
    {
        NSPasteboard* pasteboard = NSPasteboard::pasteboardWithName(NSDragPboard);
        pasteboard->declareTypes(NSArray::arrayWithObject(NSStringPboardType), this);
        // Pad 1 puts "1001" on the pasteboard, so a dropped number shows which pad it came from.
        pasteboard->setString(NSString::stringWithFormat("%d", 1000 + padID), NSStringPboardType);
        dragResult = NSDragSession::dragImage(this, nil, convertPointFromView(event->locationInWindow(), nil),
                                              NSMakeSize(0, 0), event, pasteboard, this, YES);
        ++drags;
    }
    NSDragOperation draggingSourceOperationMaskForLocal(BOOL isLocal)
    {
        // Within the application only copy is allowed; elsewhere nothing is.
        return isLocal ? NSDragOperationCopy : NSDragOperationNone;
    }
    // Called for refused and cancelled drags too, with NSDragOperationNone, so there is one entry
    // for each drag.
    void draggedImage(id, NSPoint, NSDragOperation operation) { endedWith.push_back(operation); }
    NSDragOperation draggingEntered(id sender)
    {
        auto* info = static_cast<NSDraggingInfo*>(sender);
        // Logged before the decision, so a refused drag still shows as "entered".
        events.push_back("entered");
        if (info->draggingSource() == this) return NSDragOperationNone;
        // An offer only: the result is what this and the source's mask have in common, here copy.
        return refuse ? NSDragOperationNone : NSDragOperationCopy | NSDragOperationMove;
    }
    void draggingExited(id) { events.push_back("exited"); }
    BOOL prepareForDragOperation(id) { events.push_back("prepare"); return YES; }
    BOOL performDragOperation(id sender)
    {
        events.push_back("perform");
        // Thrown after "perform" is logged, so the log shows that the drop got this far.
        if (throwOnPerform) NSException::raise(NSInternalInconsistencyException, "%s", "drop failed");
        auto* info = static_cast<NSDraggingInfo*>(sender);
        NSString* text = info->draggingPasteboard()->stringForType(NSStringPboardType);
        // A pasteboard without a string refuses the drop and leaves dropped and dropLocation as
        // they were.
        if (!text) return NO;
        dropped.push_back(text->intValue());
        dropLocation = info->draggingLocation();
        return YES;
    }
    void concludeDragOperation(id) { events.push_back("conclude"); }

    int padID = 0;
    bool refuse = false;
    bool throwOnPerform = false;
    int drags = 0;
    // Starts at a value no test expects, so a drag that never ran cannot pass for one that ended
    // with no operation.
    NSDragOperation dragResult = 99;
    std::vector<std::string> events;
    std::vector<int> dropped;
    std::vector<NSDragOperation> endedWith;
    NSPoint dropLocation{};
};

class DragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplicationLoad();
        window = static_cast<NSWindow*>(NSWindow::alloc()->initWithContentRect(
            NSMakeRect(100, 100, 300, 100), NSTitledWindowMask, NSBackingStoreBuffered, NO));
        NSView* content = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 300, 100));
        window->setContentView(content);
        content->release();
        for (int i = 0; i < 2; ++i) {
            // The pads cover x 10 to 90 and 160 to 240, both y 10 to 90. The points in the tests
            // are window points chosen from these ranges.
            pads[i] = static_cast<PadView*>(PadView::alloc()->initWithFrame(NSMakeRect(10 + 150 * i, 10, 80, 80)));
            pads[i]->padID = i + 1;
            content->addSubview(pads[i]);
            // The content view holds the pad now; the pointers in the array are borrowed.
            pads[i]->release();
        }
        window->makeKeyAndOrderFront(nil);
        // Done last, so events caused by showing the window do not mix with those a test queues.
        NSApplication::sharedApplication()->discardEventsMatchingMask(NSAnyEventMask, nil);
    }
    void TearDown() override
    {
        // The session's registrations are removed while the pads still exist, before the window
        // closes.
        for (PadView* pad : pads) NSDragSession::unregisterDraggedTypes(pad);
        window->close();
    }
    // Queues what the user does once the drag has begun: the session reads it.
    void queue(NSEventType type, NSPoint point)
    {
        NSEvent* event = NSEvent::mouseEventWithType(type, point, 0, 2.0, window->windowNumber(), nil, 0, 1, 1.0f);
        // NO puts the event at the end, so events are read in the order they were queued.
        NSApplication::sharedApplication()->postEvent(event, NO);
    }
    // The press is inside pad 1 and the move to x 60 stays there, so pad 1 becomes the source. The
    // session runs inside dragTo, so when this returns the drag is over and its results can be
    // checked.
    void startDragFromFirstPad()
    {
        TkEventDriver user(window);
        user.mouseDown(NSMakePoint(30, 50));
        user.dragTo(NSMakePoint(60, 50));
    }

    NSAutoreleaseScope pool;
    NSWindow* window = nil;
    PadView* pads[2] = {nil, nil};
};

TEST_F(DragTest, ADropOnAnotherViewDeliversThePasteboardString)
{
    queue(NSLeftMouseDragged, NSMakePoint(120, 50)); // between the pads
    queue(NSLeftMouseDragged, NSMakePoint(190, 50));
    // Moving on within the same pad must not log a second "entered".
    queue(NSLeftMouseDragged, NSMakePoint(195, 55));
    queue(NSLeftMouseUp, NSMakePoint(195, 55));
    startDragFromFirstPad();

    EXPECT_EQ(pads[0]->drags, 1);
    EXPECT_EQ(pads[1]->events, (std::vector<std::string>{"entered", "prepare", "perform", "conclude"}));
    EXPECT_EQ(pads[1]->dropped, (std::vector<int>{1001}));
    // The place of the drop is that of the release, in window points, and not where the pad was
    // entered.
    EXPECT_EQ(pads[1]->dropLocation.x, 195);
    EXPECT_EQ(pads[1]->dropLocation.y, 55);
    // The destination offered copy and move; the source allows copy only.
    EXPECT_EQ(pads[0]->dragResult, NSDragOperationCopy);
    EXPECT_EQ(pads[0]->endedWith, (std::vector<NSDragOperation>{NSDragOperationCopy}));
    // The session must be closed again, or the next drag would start in the middle of this one.
    EXPECT_FALSE(NSDragSession::isDragging());
}

TEST_F(DragTest, TheSourceRefusesItselfAndALeftDestinationIsTold)
{
    queue(NSLeftMouseDragged, NSMakePoint(40, 50)); // still over the source
    queue(NSLeftMouseDragged, NSMakePoint(190, 50));
    // Right of pad 2, which ends at x 240, and above its top at y 90.
    queue(NSLeftMouseDragged, NSMakePoint(280, 95)); // off both pads
    queue(NSLeftMouseUp, NSMakePoint(280, 95));
    startDragFromFirstPad();

    // The source pad is asked like any other view; it answers with no operation, yet is still told
    // when the drag leaves.
    EXPECT_EQ(pads[0]->events, (std::vector<std::string>{"entered", "exited"}));
    EXPECT_EQ(pads[1]->events, (std::vector<std::string>{"entered", "exited"}));
    EXPECT_TRUE(pads[1]->dropped.empty());
    EXPECT_EQ(pads[0]->endedWith, (std::vector<NSDragOperation>{NSDragOperationNone}));
}

TEST_F(DragTest, ARefusingDestinationGetsNoDrop)
{
    pads[1]->refuse = true;
    queue(NSLeftMouseDragged, NSMakePoint(190, 50));
    queue(NSLeftMouseUp, NSMakePoint(190, 50));
    startDragFromFirstPad();
    // The release over a refusing pad counts as leaving it: neither prepare nor perform is called.
    EXPECT_EQ(pads[1]->events, (std::vector<std::string>{"entered", "exited"}));
    EXPECT_EQ(pads[0]->dragResult, NSDragOperationNone);
}

TEST_F(DragTest, ADropThatThrowsIsContainedAndCountsAsRefused)
{
    pads[1]->throwOnPerform = true;
    queue(NSLeftMouseDragged, NSMakePoint(190, 50));
    queue(NSLeftMouseUp, NSMakePoint(190, 50));
    startDragFromFirstPad();
    // The exception does not reach the test. The pad gets "exited" in place of "conclude", as
    // after a refusal.
    EXPECT_EQ(pads[1]->events, (std::vector<std::string>{"entered", "prepare", "perform", "exited"}));
    EXPECT_EQ(pads[0]->endedWith, (std::vector<NSDragOperation>{NSDragOperationNone}));
}

TEST_F(DragTest, WithoutTheButtonComingUpTheDragIsCancelled)
{
    // No release is queued, so the session runs out of events while over pad 2 and has to end by
    // itself.
    queue(NSLeftMouseDragged, NSMakePoint(190, 50));
    startDragFromFirstPad();
    EXPECT_EQ(pads[1]->events, (std::vector<std::string>{"entered", "exited"}));
    EXPECT_TRUE(pads[1]->dropped.empty());
    EXPECT_EQ(pads[0]->endedWith, (std::vector<NSDragOperation>{NSDragOperationNone}));
}

TEST_F(DragTest, ViewsThatRegisteredNoMatchingTypeAreNotAsked)
{
    // Replaces the string type the pad registered when it was made; the count of 1 shows that the
    // types do not add up.
    NSDragSession::registerForDraggedTypes(pads[1], NSArray::arrayWithObject("NSFilenamesPboardType"_ns));
    EXPECT_EQ(NSDragSession::registeredDraggedTypes(pads[1])->count(), 1u);
    queue(NSLeftMouseDragged, NSMakePoint(190, 50));
    queue(NSLeftMouseUp, NSMakePoint(190, 50));
    startDragFromFirstPad();
    // Not even "entered" is logged: the types are compared before the view is asked.
    EXPECT_TRUE(pads[1]->events.empty());
    NSDragSession::unregisterDraggedTypes(pads[1]);
    // A view that is no longer registered gives an empty list and not nil.
    EXPECT_EQ(NSDragSession::registeredDraggedTypes(pads[1])->count(), 0u);
}

} // namespace
