/*
 * Writes down what the toolkit sends to test views and controllers. Input events pass through one
 * helper that adds a line to the shared event log and keeps the event, while draws, cursor resets,
 * actions and closes go into fields of the object itself. Awake calls go to a second shared log,
 * which shows their order across views and controllers. Both logs last for the whole process, so a
 * test has to clear them before it relies on their content.
 */
#include "support/Recorders.h"

#include <AppKit/NSGraphicsContext.h>

#include <CoreGraphics/CGContext.h>

#include <string>

std::vector<std::string>& EventLog()
{
    // Built on the first call, and returned by reference so that callers can clear it as well as
    // read it.
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string>& AwakeLog()
{
    static std::vector<std::string> log;
    return log;
}

RecordingView* RecordingView::initWithFrame(NSRect frame)
{
    if (!NSView::initWithFrame(frame)) return nil;
    return this;
}

RecordingView* RecordingView::initWithCoder(NSCoder* coder)
{
    if (!NSView::initWithCoder(coder)) return nil;
    // The name is optional in the file; without it the view keeps its default, "view".
    if (coder->containsValueForKey("name"_ns)) name = static_cast<NSString*>(coder->decodeObjectForKey("name"_ns))->stdString();
    return this;
}

RecordingView* RecordingView::make(const char* name, NSRect frame)
{
    RecordingView* view = RecordingView::alloc()->initWithFrame(frame);
    view->name = name;
    return view;
}

RecordingView::~RecordingView()
{
    // Balances the retain that note() takes for each event it stores.
    for (NSEvent* event : events) event->release();
}

void RecordingView::note(const char* what, NSEvent* event)
{
    std::string line = name;
    line.append(" ").append(what);
    // Only enter and exit events carry a tracking number, so other types must not be asked for
    // one. A view B entering rectangle 3 gives "B mouseEntered 3".
    if (event && (event->type() == NSMouseEntered || event->type() == NSMouseExited))
        line.append(" ").append(std::to_string(event->trackingNumber()));
    EventLog().push_back(line);
    // Retained so that a test can inspect the event after the autorelease pool has let go of it.
    if (event) events.push_back(NSRetain(event));
}

void RecordingView::mouseDown(NSEvent* event)
{
    // Logged before the exception, so a test can see that the event arrived even when the handler
    // throws.
    note("mouseDown", event);
    if (throwInMouseDown) NSException::raise(NSInternalInconsistencyException, "mouseDown failed on purpose");
}
void RecordingView::mouseDragged(NSEvent* event) { note("mouseDragged", event); }
void RecordingView::mouseUp(NSEvent* event) { note("mouseUp", event); }
void RecordingView::rightMouseDown(NSEvent* event) { note("rightMouseDown", event); }
void RecordingView::rightMouseDragged(NSEvent* event) { note("rightMouseDragged", event); }
void RecordingView::rightMouseUp(NSEvent* event) { note("rightMouseUp", event); }
void RecordingView::mouseEntered(NSEvent* event) { note("mouseEntered", event); }
void RecordingView::mouseExited(NSEvent* event) { note("mouseExited", event); }
void RecordingView::scrollWheel(NSEvent* event) { note("scrollWheel", event); }

void RecordingView::keyDown(NSEvent* event)
{
    note("keyDown", event);
    if (passKeysOn) NSView::keyDown(event);
}

void RecordingView::drawRect(NSRect dirtyRect)
{
    // The bookkeeping comes before the deliberate exception, so a failed draw is still counted.
    ++drawCount;
    lastDirtyRect = dirtyRect;
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    hadContext = context != nil;
    contextWasFlipped = context && context->isFlipped();
    if (throwInDraw) NSException::raise(NSInternalInconsistencyException, "drawRect failed on purpose");
    if (fillRGB >= 0 && context) {
        CGContextRef port = context->graphicsPort();
        // Splits 0xRRGGBB into parts from 0 to 1: 0x20C040 gives 32/255, 192/255 and 64/255. Alpha
        // is 1, so the fill covers what was there.
        CGContextSetRGBFillColor(port, ((fillRGB >> 16) & 0xFF) / 255.0, ((fillRGB >> 8) & 0xFF) / 255.0,
                                 (fillRGB & 0xFF) / 255.0, 1.0);
        NSRect b = bounds();
        CGContextFillRect(port, CGRect{{b.origin.x, b.origin.y}, {b.size.width, b.size.height}});
    }
}

void RecordingView::resetCursorRects()
{
    ++resetCursorRectsCount;
    if (!trackSelf) return;
    // A tag of 0 means no rectangle yet. Removing the old one first keeps repeated resets from
    // piling up rectangles that would each report the same crossing.
    if (trackingTag > 0) removeTrackingRect(trackingTag);
    trackingTag = addTrackingRect(visibleRect(), this, nullptr, NO);
}

void RecordingView::awakeFromNib()
{
    AwakeLog().push_back("view:" + name);
}

NSClassTable<NibController> NibController::classTable()
{
    // These strings are what interface files and sel() use to reach the members, so renaming one
    // means changing those users too.
    return {.methods = {{"buttonPressed:", &NibController::buttonPressed},
                        {"otherAction:", &NibController::otherAction},
                        {"awakeFromNib", &NibController::awakeFromNib},
                        {"windowWillClose:", &NibController::windowWillClose}},
            .outlets = {{"button", &NibController::button},
                        {"view", &NibController::view},
                        {"window", &NibController::window},
                        {"panel", &NibController::panel},
                        {"helper", &NibController::helper}}};
}

void NibController::buttonPressed(id sender)
{
    // Kept without a retain, for comparing identity while the sender is alive.
    senders.push_back(sender);
}

void NibController::otherAction(id sender)
{
    senders.push_back(sender);
}

void NibController::awakeFromNib()
{
    ++awakeCount;
    // Shows that the loader connected the outlets before it sent awakeFromNib; the other order
    // would leave this false.
    outletsSetAtAwake = button != nil && view != nil;
    AwakeLog().push_back(name.empty() ? "controller" : "controller:" + name);
}

void NibController::windowWillClose(NSNotification* notification)
{
    // Counted before the nested close, so if that close did notify again, the count would rise
    // above one per close and a test would notice.
    ++willCloseCount;
    closedObject = notification->object();
    if (panel) panel->close(); // a close from inside is ignored
}
