// Views, controls and controllers that write down what reaches them, for the
// toolkit tests.
#pragma once

#include <AppKit/AppKit.h>

#include <Foundation/Foundation.h>

#include <string>
#include <vector>

// Everything every recorder saw, in order: "A mouseDown", "B mouseEntered 3", ...
std::vector<std::string>& EventLog();

class RecordingView : public NSSubclass<RecordingView, NSView> {
public:
    RecordingView* initWithFrame(NSRect frame) override;
    RecordingView* initWithCoder(NSCoder* coder) override;
    static RecordingView* make(const char* name, NSRect frame); // owned by the caller

    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    void rightMouseDown(NSEvent* event) override;
    void rightMouseDragged(NSEvent* event) override;
    void rightMouseUp(NSEvent* event) override;
    void mouseEntered(NSEvent* event) override;
    void mouseExited(NSEvent* event) override;
    void scrollWheel(NSEvent* event) override;
    void keyDown(NSEvent* event) override;
    BOOL acceptsFirstResponder() override { return acceptsFocus; }
    BOOL resignFirstResponder() override { return agreesToResign; }
    BOOL acceptsFirstMouse(NSEvent*) override { return takesFirstMouse; }
    BOOL isFlipped() override { return flipped; }
    void drawRect(NSRect dirtyRect) override;
    void resetCursorRects() override;
    void awakeFromNib() override;

    std::string name = "view";
    bool acceptsFocus = false;
    bool agreesToResign = true;
    bool takesFirstMouse = false;
    bool flipped = false;
    bool passKeysOn = false;      // keyDown goes on along the chain
    bool trackSelf = false;       // resetCursorRects adds one rectangle over the bounds
    NSTrackingRectTag trackingTag = 0;
    int drawCount = 0;
    int resetCursorRectsCount = 0;
    NSRect lastDirtyRect{};
    bool contextWasFlipped = false;
    bool hadContext = false;
    // Fill drawn in drawRect: (0xRRGGBB), none when negative.
    long fillRGB = -1;
    bool throwInMouseDown = false;
    bool throwInDraw = false;
    std::vector<NSEvent*> events; // retained copies of what arrived
    ~RecordingView() override;

private:
    void note(const char* what, NSEvent* event);
};

// A controller of an interface file: outlets, an action, awake bookkeeping.
class NibController : public NSSubclass<NibController, NSObject> {
public:
    static NSClassTable<NibController> classTable();
    void buttonPressed(id sender);
    void otherAction(id sender);
    void awakeFromNib();
    void windowWillClose(NSNotification* notification);

    NSButton* button = nil;
    RecordingView* view = nil;
    NSWindow* window = nil;
    NSPanel* panel = nil;
    NSObject* helper = nil;
    std::string name;
    std::vector<id> senders;
    int awakeCount = 0;
    bool outletsSetAtAwake = false;
    int willCloseCount = 0;
    id closedObject = nil;
};

// A cell that notes what it could see of its control while it was made, and follows
// the toolkit's highlighting.
class GeometryCell : public NSSubclass<GeometryCell, NSButtonCell> {
public:
    GeometryCell* initTextCell(NSString* string) override
    {
        if (controlView()) boundsAtInit = controlView()->bounds();
        return static_cast<GeometryCell*>(super::initTextCell(string));
    }
    GeometryCell* initWithCoder(NSCoder* coder) override
    {
        fromFile = true;
        if (controlView()) boundsAtInit = controlView()->bounds();
        mark = dynamic_cast<NSString*>(coder->decodeObjectForKey("cellMark"_ns));
        if (mark) mark->retain();
        return static_cast<GeometryCell*>(super::initWithCoder(coder));
    }
    void setHighlighted(BOOL flag) override
    {
        highlights.push_back(flag);
        super::setHighlighted(flag);
    }
    ~GeometryCell() override { NSRelease(mark); }

    NSRect boundsAtInit{};
    bool fromFile = false;
    NSString* mark = nil;
    std::vector<bool> highlights;
};

class GeometryControl : public NSSubclass<GeometryControl, NSControl> {
public:
    Class cellClass() override { return GeometryCell::classObject(); }
};

// Awake order across a whole load: "controller", "view:<name>", ...
std::vector<std::string>& AwakeLog();
