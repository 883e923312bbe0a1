// The core classes' own calls that the widgets answer: drags through NSView, the
// field editor through NSWindow, sheets through NSApplication and NSWindow, and
// interface files naming widget classes.
#include <AppKit/NSApplication.h>
#include <AppKit/NSDragging.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSPasteboard.h>
#include <AppKit/NSSheets.h>
#include <AppKit/NSTextField.h>
#include <AppKit/NSTextView.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>
#include <AppKit/TkEventDriver.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view that drags its number out through NSView's own drag call and takes
// numbers dropped on it, counting the mouse events the window routes to it.
class NumberView : public NSSubclass<NumberView, NSView> {
public:
    // The dragging messages arrive by selector and need an entry here. The mouse methods are
    // virtual overrides and need none.
    static NSClassTable<NumberView> classTable()
    {
        return {.methods = {{"draggedImage:endedAt:operation:", &NumberView::draggedImage},
                            {"draggingEntered:", &NumberView::draggingEntered},
                            {"performDragOperation:", &NumberView::performDragOperation}}};
    }
    void mouseDown(NSEvent*) override { ++downs; }
    void mouseDragged(NSEvent* event) override
    {
        // Counted before the early return, so drag events that start nothing are seen too.
        ++dragEvents;
        if (startsDrags == 0) return;
        // Used up before the drag begins, so each unit starts one drag however many drag events
        // follow.
        --startsDrags;
        NSPasteboard* pasteboard = NSPasteboard::pasteboardWithName(NSDragPboard);
        // Declaring the types clears what an earlier drag left on the shared pasteboard, and has
        // to come before the string is set for that type.
        pasteboard->declareTypes(NSArray::arrayWithObject(NSStringPboardType), this);
        pasteboard->setString(NSString::stringWithFormat("%d", number), NSStringPboardType);
        // The event's location is in window coordinates, which a nil view stands for, and
        // dragImage wants it in this view's own. The call runs the whole drag and returns when it
        // is over, so the tests can check the outcome right after the mouse move that led here.
        dragImage(nil, convertPointFromView(event->locationInWindow(), nil), NSMakeSize(0, 0), event, pasteboard,
                  this, YES);
    }
    void mouseUp(NSEvent*) override { ++ups; }
    void draggedImage(id, NSPoint, NSDragOperation operation) { endedWith.push_back(operation); }
    NSDragOperation draggingEntered(id sender)
    {
        // A view refuses its own number. Both views are registered for strings, so without this
        // the source could drop on itself.
        return static_cast<NSDraggingInfo*>(sender)->draggingSource() == this ? NSDragOperationNone
                                                                                : NSDragOperationCopy;
    }
    BOOL performDragOperation(id sender)
    {
        NSString* text =
            static_cast<NSDraggingInfo*>(sender)->draggingPasteboard()->stringForType(NSStringPboardType);
        if (text) dropped.push_back(text->intValue());
        // Reports a drop as performed only if there was a string to take; without one nothing is
        // recorded.
        return text != nil;
    }

    int number = 0;
    // How many drags this view may still start; at zero it only counts events.
    int startsDrags = 0;
    int downs = 0, dragEvents = 0, ups = 0;
    std::vector<int> dropped;
    std::vector<NSDragOperation> endedWith;
};

// The caller owns the window returned. A window releases itself when closed unless told otherwise,
// so close() is normally what gives that reference back.
NSWindow* MakeWindow(NSRect rect)
{
    return static_cast<NSWindow*>(
        NSWindow::alloc()->initWithContentRect(rect, NSTitledWindowMask, NSBackingStoreBuffered, NO));
}

class ViewDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplicationLoad();
        window = MakeWindow(NSMakeRect(100, 100, 300, 100));
        NSView* content = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 300, 100));
        window->setContentView(content);
        // The window holds its content view now, so the reference from alloc is given up.
        content->release();
        for (int i = 0; i < 2; ++i) {
            // The first view covers x 10 to 90 and the second 160 to 240, both y 10 to 90. The
            // tests rely on this: (30, 50) and (40, 50) lie in the first view, (200, 50) in the
            // second.
            views[i] = static_cast<NumberView*>(NumberView::alloc()->initWithFrame(NSMakeRect(10 + 150 * i, 10, 80, 80)));
            views[i]->number = 7 + i;
            views[i]->registerForDraggedTypes(NSArray::arrayWithObject(NSStringPboardType));
            content->addSubview(views[i]);
            // Leaves the superview with the last reference, which the test that removes a view
            // counts on to have it deallocated.
            views[i]->release();
        }
        window->makeKeyAndOrderFront(nil);
        // Events left over from showing the window or from an earlier test would otherwise be read
        // by the drag session as the user's moves.
        NSApplication::sharedApplication()->discardEventsMatchingMask(NSAnyEventMask, nil);
    }
    void TearDown() override { window->close(); }
    // What the user does once the drag has begun: the session reads it from the queue.
    void queue(NSEventType type, NSPoint point)
    {
        // NO appends to the end of the queue, so the events are read in the order they were
        // queued.
        NSApplication::sharedApplication()->postEvent(
            NSEvent::mouseEventWithType(type, point, 0, 2.0, window->windowNumber(), nil, 0, 1, 1.0f), NO);
    }

    NSAutoreleaseScope pool;
    NSWindow* window = nil;
    NumberView* views[2] = {nil, nil};
};

TEST_F(ViewDragTest, ADragStartedByTheViewDropsOnAViewRegisteredThroughItsOwnCall)
{
    EXPECT_EQ(views[1]->registeredDraggedTypes()->count(), 1u);
    views[0]->startsDrags = 1;
    // Taken before the press, so that a reference the window takes on the pressed view and fails
    // to give back would show at the end.
    const NSUInteger heldBefore = views[0]->retainCount();
    // Queued before the driver moves the mouse: dragTo leads into dragImage, which reads these
    // events before it returns, so there is no later moment to supply them.
    queue(NSLeftMouseDragged, NSMakePoint(200, 50));
    queue(NSLeftMouseUp, NSMakePoint(200, 50));
    TkEventDriver user(window);
    user.mouseDown(NSMakePoint(30, 50));
    user.dragTo(NSMakePoint(40, 50));

    EXPECT_EQ(views[1]->dropped, (std::vector<int>{7}));
    EXPECT_EQ(views[0]->endedWith, (std::vector<NSDragOperation>{NSDragOperationCopy}));
    // The drag took the button's up: the window no longer holds the pressed view.
    EXPECT_EQ(views[0]->ups, 0);
    EXPECT_EQ(views[0]->retainCount(), heldBefore);
}

TEST_F(ViewDragTest, AfterADragTheNextDragAndUpReachNoViewUntilANewPress)
{
    views[0]->startsDrags = 1;
    queue(NSLeftMouseUp, NSMakePoint(200, 50));
    TkEventDriver user(window);
    user.mouseDown(NSMakePoint(30, 50));
    user.dragTo(NSMakePoint(40, 50));
    // The one event that started the drag. The checks below mean something only if it arrived.
    ASSERT_EQ(views[0]->dragEvents, 1);

    // Stray events of the finished press (as a driver that missed the drag sends them).
    NSWindow* w = window;
    // Sent straight to the window, past the driver. The point (50, 50) lies inside the first view,
    // so its position alone would not keep the events from it.
    for (NSEventType type : {NSLeftMouseDragged, NSLeftMouseUp})
        w->sendEvent(NSEvent::mouseEventWithType(type, NSMakePoint(50, 50), 0, 3.0, w->windowNumber(), nil, 0, 1,
                                                 1.0f));
    EXPECT_EQ(views[0]->dragEvents, 1);
    EXPECT_EQ(views[0]->ups, 0);

    TkEventDriver again(window);
    again.click(NSMakePoint(30, 50));
    // One press before the drag and one from this click. The single up belongs to the click, since
    // the drag took the first one.
    EXPECT_EQ(views[0]->downs, 2);
    EXPECT_EQ(views[0]->ups, 1);
}

TEST_F(ViewDragTest, AViewThatUnregisteredTakesNoDrop)
{
    views[1]->unregisterDraggedTypes();
    EXPECT_EQ(views[1]->registeredDraggedTypes()->count(), 0u);
    views[0]->startsDrags = 1;
    // The same gesture as in the test where the drop succeeds, so the missing registration is the
    // only difference.
    queue(NSLeftMouseDragged, NSMakePoint(200, 50));
    queue(NSLeftMouseUp, NSMakePoint(200, 50));
    TkEventDriver user(window);
    user.mouseDown(NSMakePoint(30, 50));
    user.dragTo(NSMakePoint(40, 50));

    EXPECT_TRUE(views[1]->dropped.empty());
    // The source still hears that its drag ended, with no operation, even though nobody took the
    // drop.
    EXPECT_EQ(views[0]->endedWith, (std::vector<NSDragOperation>{NSDragOperationNone}));
}

TEST_F(ViewDragTest, AViewThatGoesAwayTakesItsRegistrationWithIt)
{
    NSView* gone = views[1];
    // Cleared before the view dies, so the fixture keeps no pointer to a freed object.
    views[1] = nil;
    gone->removeFromSuperview(); // the last reference: dealloc
    // The address is only a key here; a view made later at it must start unregistered.
    EXPECT_EQ(NSDragSession::registeredDraggedTypes(gone)->count(), 0u);
}

class WindowPartsTest : public ::testing::Test {
protected:
    void SetUp() override { NSApplicationLoad(); }
    NSAutoreleaseScope pool;
};

TEST_F(WindowPartsTest, TheWindowsFieldEditorIsTheOneItsTextFieldsEditIn)
{
    NSWindow* window = MakeWindow(NSMakeRect(0, 0, 200, 60));
    // A second window shows that editors belong to one window each and are not shared.
    NSWindow* other = MakeWindow(NSMakeRect(0, 0, 200, 60));
    NSView* content = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 200, 60));
    window->setContentView(content);
    content->release();
    auto* field = static_cast<NSTextField*>(NSTextField::alloc()->initWithFrame(NSMakeRect(10, 10, 120, 22)));
    field->setEditable(YES);
    content->addSubview(field);
    field->release();
    window->makeKeyAndOrderFront(nil);

    // NO asks for an editor without making one, so the answer is null until the YES call below
    // creates it. After that, NO finds the same one, whichever client is named.
    EXPECT_EQ(window->fieldEditor(NO, field), nullptr);
    NSText* editor = window->fieldEditor(YES, field);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isFieldEditor());
    EXPECT_EQ(window->fieldEditor(NO, nil), editor);
    EXPECT_EQ(editor, NSTextView::fieldEditorForWindow(window, NO));
    NSText* otherEditor = other->fieldEditor(YES, nil);
    EXPECT_NE(otherEditor, editor);

    ASSERT_TRUE(window->makeFirstResponder(field));
    // Editing puts the shared editor inside the field as its subview.
    EXPECT_EQ(editor->superview(), field);

    // The window keeps its editor until it goes away, then lets it go.
    window->makeFirstResponder(nil);
    // An extra reference keeps the editor alive past the window's end, so its count can still be
    // read. Closing has to lower it by exactly one, the window's own share.
    editor->retain();
    const NSUInteger held = editor->retainCount();
    window->close();
    EXPECT_EQ(editor->retainCount(), held - 1);
    editor->release();
    other->close();
}

class SheetOwner : public NSSubclass<SheetOwner, NSObject> {
public:
    static NSClassTable<SheetOwner> classTable()
    {
        return {.methods = {{"sheetDidEnd:returnCode:contextInfo:", &SheetOwner::sheetDidEnd}}};
    }
    void sheetDidEnd(id sheet, NSInteger code, void* context)
    {
        // Kept as a list, so a second end message for the same sheet would show up.
        ended.push_back(sheet);
        endCode = code;
        endContext = context;
    }
    std::vector<id> ended;
    NSInteger endCode = 0;
    void* endContext = nullptr;
};

TEST_F(WindowPartsTest, ASheetBegunThroughTheApplicationIsTheWindowsAttachedSheet)
{
    NSWindow* document = MakeWindow(NSMakeRect(100, 100, 400, 300));
    NSWindow* sheet = MakeWindow(NSMakeRect(0, 0, 200, 100));
    NSWindow* second = MakeWindow(NSMakeRect(0, 0, 200, 100));
    // This sheet is begun twice and closed by hand, so closing must not release it; the explicit
    // release at the end balances alloc instead. The other two windows keep the default and go
    // with their close().
    sheet->setReleasedWhenClosed(NO);
    document->makeKeyAndOrderFront(nil);
    SheetOwner* owner = static_cast<SheetOwner*>(SheetOwner::alloc()->init());
    int context = 0;
    NSApplication* app = NSApplication::sharedApplication();

    app->beginSheet(sheet, document, owner, sel("sheetDidEnd:returnCode:contextInfo:"), &context);
    EXPECT_EQ(document->attachedSheet(), sheet);
    EXPECT_TRUE(sheet->isKeyWindow());
    // Top centre of the document window.
    EXPECT_DOUBLE_EQ(sheet->frame().origin.x, 200.0);
    // The sheet's top meets the document's top: 100 + 300 - 100 = 300.
    EXPECT_DOUBLE_EQ(sheet->frame().origin.y, 300.0);
    // One sheet at a time.
    app->beginSheet(second, document, owner, nil, nullptr);
    EXPECT_EQ(document->attachedSheet(), sheet);

    app->endSheet(sheet, 1);
    // Ending detaches the sheet at once and gives key status back to the document, though the
    // sheet has not been ordered out yet.
    EXPECT_EQ(document->attachedSheet(), nil);
    EXPECT_EQ(owner->ended, (std::vector<id>{sheet}));
    EXPECT_EQ(owner->endCode, 1);
    EXPECT_EQ(owner->endContext, &context);
    EXPECT_TRUE(document->isKeyWindow());
    // Ending again is no second end.
    app->endSheet(sheet);
    EXPECT_EQ(owner->ended.size(), 1u);

    // The same sheet can be begun again after it ended. Ended without a code this time, it reports
    // the default one.
    app->beginSheet(sheet, document, owner, sel("sheetDidEnd:returnCode:contextInfo:"), nullptr);
    app->endSheet(sheet);
    EXPECT_EQ(owner->endCode, NSRunStoppedResponse);

    sheet->orderOut(nil);
    sheet->close();
    sheet->release();
    second->close();
    document->close();
    owner->release();
}

// Registration runs when the library loads: run alone, this test is the first thing
// the program does with the widget classes.
TEST(WidgetClassesTest, AreKnownByNameAsSoonAsTheLibraryIsLoaded)
{
    // Looked up by string, because objc_getClass answers Nil for a name that was never registered;
    // interface files find their classes by name too.
    for (const char* name : {"NSTextField", "NSTextFieldCell", "NSPopUpButton", "NSPopUpButtonCell", "NSMenu",
                             "NSMenuItem", "NSTextView", "NSSavePanel", "NSOpenPanel"})
        EXPECT_NE(objc_getClass(name), Nil) << name;
}

} // namespace
