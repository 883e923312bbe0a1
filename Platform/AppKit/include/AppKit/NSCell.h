// The value, state and look of a control (or of one part of it). A cell holds one
// value, a string or a number: setting either replaces the other, and each getter
// converts (a string reads as its leading number, a number as its shortest
// decimal text). Cells are not views: their control view draws them.
#pragma once

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

class NSCoder;
class NSImage;
class NSString;
class NSView;

// The state of a cell that shows one (a check box, a toggle), also of menu items.
using NSCellStateValue = NSInteger;
inline constexpr NSCellStateValue NSOffState = 0;
inline constexpr NSCellStateValue NSOnState = 1;
inline constexpr NSCellStateValue NSMixedState = -1;

class NSCell : public NSSubclass<NSCell, NSObject> {
public:
    NSCell* init() override; // a text cell with an empty string
    virtual NSCell* initTextCell(NSString* string);
    virtual NSCell* initImageCell(NSImage* image);
    // The cell of a control made from an interface file, with the control's coder (a
    // text cell with an empty string; subclasses read their own settings). A control
    // sets itself as the cell's control view before either initialiser runs, so that
    // a cell may take its geometry from the control's bounds.
    virtual NSCell* initWithCoder(NSCoder* coder);

    NSString* stringValue() const; // autoreleased, never nil
    virtual void setStringValue(NSString* string);
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    int intValue() const { return static_cast<int>(integerValue()); }
    NSInteger integerValue() const;
    virtual void setDoubleValue(double value);
    void setFloatValue(float value) { setDoubleValue(value); }
    void setIntValue(int value) { setIntegerValue(value); }
    virtual void setIntegerValue(NSInteger value);

    NSString* title() const { return stringValue(); }
    void setTitle(NSString* title) { setStringValue(title); }
    NSImage* image() const noexcept { return mImage; }
    void setImage(NSImage* image); // retained

    NSCellStateValue state() const noexcept { return mState; }
    // Any other value than off and mixed counts as on.
    void setState(NSCellStateValue state) noexcept;
    BOOL isEnabled() const noexcept { return mEnabled; }
    void setEnabled(BOOL enabled) noexcept { mEnabled = enabled; }
    BOOL isHighlighted() const noexcept { return mHighlighted; }
    // The toolkit's tracking (a control's press, a pop-up's menu) highlights the cell
    // through this; a subclass may follow it.
    virtual void setHighlighted(BOOL highlighted) { mHighlighted = highlighted; }
    virtual BOOL acceptsFirstResponder() { return mEnabled; }

    // The view the cell draws in (set by its control; not retained).
    NSView* controlView() const noexcept { return mControlView; }
    void setControlView(NSView* view) noexcept { mControlView = view; }

    // Target/action live in NSActionCell; plain cells have none.
    virtual id target() const { return nil; }
    virtual void setTarget(id) {}
    virtual SEL action() const { return nullptr; }
    virtual void setAction(SEL) {}
    virtual NSInteger tag() const { return -1; }
    virtual void setTag(NSInteger) {}

    // Drawing in the current graphics context: the frame (nothing for a plain cell),
    // then the interior (the string value in the control's coordinates).
    virtual void drawWithFrame(NSRect cellFrame, NSView* controlView);
    virtual void drawInteriorWithFrame(NSRect cellFrame, NSView* controlView);

    id copyWithZone(NSZone* zone) override;

protected:
    void dealloc() override;

private:
    NSString* mString = nil; // retained; nil while the value is a number
    double mNumber = 0;
    NSImage* mImage = nil;   // retained
    NSCellStateValue mState = NSOffState;
    bool mEnabled = true;
    bool mHighlighted = false;
    NSView* mControlView = nil;
};
