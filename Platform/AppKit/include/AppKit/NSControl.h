// A view that shows a value and reports changes to a target with an action. The
// value lives in the control's cell (made from cellClass at initialisation); the
// value accessors are virtual so that a control may keep the value itself.
//
// Declaring a control:
//
//     class TaVo_BaseControl : public NSSubclass<TaVo_BaseControl, NSControl> {
//     public:
//         Class cellClass() override { return NSActionCell::classObject(); }
//         TaVo_BaseControl* initWithFrame(NSRect frame) override;
//         TaVo_BaseControl* initWithCoder(NSCoder* coder) override;
//         void mouseDown(NSEvent* event) override;
//         ...
//     };
//
// and reporting a change: sendAction(action(), target()).
//
// A control's own mouse handling (used when a subclass leaves mouseDown: to the
// superclass): an enabled control highlights its cell while the button is down
// and sends its action when the button comes up inside it.
#pragma once

#include <AppKit/NSView.h>

class NSCell;
class NSString;

class NSControl : public NSSubclass<NSControl, NSView> {
public:
    // The platform's class method: the cell class of new controls of the class.
    virtual Class cellClass();

    NSControl* initWithFrame(NSRect frameRect) override;
    // Besides the view's: "cellClass" (the name of the cell's class: cellClass() or
    // a subclass of it; the cell is made with initWithCoder: on the same coder),
    // "tag", "enabled", "stringValue", "doubleValue", "integerValue" (see NSNib.h).
    // Target and action are connections of the file.
    NSControl* initWithCoder(NSCoder* coder) override;

    NSCell* cell() const noexcept { return mCell; }
    // Retains the cell and makes the control its control view.
    void setCell(NSCell* cell);

    virtual id target();
    virtual void setTarget(id target);
    virtual SEL action();
    virtual void setAction(SEL action);
    NSInteger tag() override;
    virtual void setTag(NSInteger tag);
    virtual BOOL isEnabled();
    virtual void setEnabled(BOOL enabled);

    // Setters mark the control for display.
    virtual NSString* stringValue();
    virtual void setStringValue(NSString* string);
    virtual double doubleValue();
    virtual void setDoubleValue(double value);
    virtual float floatValue();
    virtual void setFloatValue(float value);
    virtual int intValue();
    virtual void setIntValue(int value);
    virtual NSInteger integerValue();
    virtual void setIntegerValue(NSInteger value);
    // Takes the value of sender (a control or cell) as one's own.
    void takeFloatValueFrom(id sender);

    // sendAction:to: — through NSApplication's dispatch with the control as
    // sender; NO without an action.
    virtual BOOL sendAction(SEL action, id target);

    BOOL acceptsFirstResponder() override;
    void drawRect(NSRect dirtyRect) override;
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;

    static NSClassTable<NSControl> classTable();

protected:
    void dealloc() override;

private:
    // NO when the interface file names a cell class the control cannot use or the
    // cell's initialiser fails.
    bool makeCell(NSCoder* coder);

    NSCell* mCell = nil; // retained
    id mTarget = nil;    // not retained; used when the cell keeps none
    SEL mAction = nullptr;
    NSInteger mTag = 0;
    bool mTracking = false;
};
