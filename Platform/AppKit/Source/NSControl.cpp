/*
 * Connects a view to the cell that holds its value and enabled flag and does its drawing. The
 * initialisers build the cell through makeCell before they set anything, since values go straight
 * to the cell and are lost without one. Target, action and tag are also kept in the control, for
 * use when the cell is not an action cell. The mouse methods share mTracking: a press sets it,
 * dragging updates the highlight, and a release inside the bounds sends the action.
 */
#include <AppKit/NSControl.h>

#include <AppKit/NSActionCell.h>
#include <AppKit/NSApplication.h>
#include <AppKit/NSCoder.h>
#include <AppKit/NSEvent.h>

#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

Class NSControl::cellClass()
{
    return NSActionCell::classObject();
}

// Returns false only when the coder names an unsuitable class or the cell's initialiser fails. A
// control class without a cell class still succeeds, with mCell left nil.
bool NSControl::makeCell(NSCoder* coder)
{
    Class cls = cellClass();
    if (coder && coder->containsValueForKey("cellClass"_ns)) {
        auto* name = dynamic_cast<NSString*>(coder->decodeObjectForKey("cellClass"_ns));
        Class named = name ? NSClassFromString(name) : Nil;
        // The named class must be cellClass or derive from it, because the control relies on that
        // cell's methods: an NSButton accepts NSButtonCell, for example, but not NSActionCell.
        if (!named || !cls || !named->isSubclassOfClass(cls)) {
            NSLog("AppKit: %s is not a cell class for %s", name ? name->UTF8String() : "(no name)",
                  getClass()->name().c_str());
            return false;
        }
        cls = named;
    }
    NSCell* cell = cls ? dynamic_cast<NSCell*>(cls->alloc()) : nil;
    if (!cell) return true; // a control without a cell
    // Set before the initialiser runs, so that the cell can already reach its control there.
    cell->setControlView(this);
    NSCell* made = coder ? cell->initWithCoder(coder) : cell->initTextCell(NSString::string());
    if (!made) return false;
    setCell(made);
    // setCell took its own reference, so the one from alloc goes.
    made->release();
    return true;
}

NSControl* NSControl::initWithFrame(NSRect frameRect)
{
    if (!NSView::initWithFrame(frameRect)) return nil;
    makeCell(nil);
    return this;
}

NSControl* NSControl::initWithCoder(NSCoder* coder)
{
    if (!NSView::initWithCoder(coder)) return nil;
    if (!makeCell(coder)) {
        // The caller gets nil and could not release the half-made control, so it is released here.
        release();
        return nil;
    }
    if (coder->containsValueForKey("tag"_ns)) setTag(coder->decodeIntegerForKey("tag"_ns));
    if (coder->containsValueForKey("enabled"_ns)) setEnabled(coder->decodeBoolForKey("enabled"_ns));
    // Each of the next three replaces the cell's value, so the last key present wins: a
    // stringValue of 3 with an integerValue of 7 leaves 7.
    if (coder->containsValueForKey("stringValue"_ns))
        setStringValue(static_cast<NSString*>(coder->decodeObjectForKey("stringValue"_ns)));
    if (coder->containsValueForKey("doubleValue"_ns)) setDoubleValue(coder->decodeDoubleForKey("doubleValue"_ns));
    if (coder->containsValueForKey("integerValue"_ns)) setIntegerValue(coder->decodeIntegerForKey("integerValue"_ns));
    return this;
}

void NSControl::dealloc()
{
    if (mCell) {
        // The cell may outlive the control if others hold it, so its pointer back is cleared
        // first.
        mCell->setControlView(nil);
        mCell->release();
    }
    NSView::dealloc();
}

void NSControl::setCell(NSCell* cell)
{
    if (cell == mCell) return;
    // Retained before the old cell is let go, in case the old one was what kept the new one alive.
    if (cell) cell->retain();
    if (mCell) {
        mCell->setControlView(nil);
        mCell->release();
    }
    mCell = cell;
    if (mCell) mCell->setControlView(this);
    setNeedsDisplay(YES);
}

// The cell keeps target, action and tag when it is an action cell.
id NSControl::target()
{
    return dynamic_cast<NSActionCell*>(mCell) ? mCell->target() : mTarget;
}

void NSControl::setTarget(id target)
{
    mTarget = target;
    if (mCell) mCell->setTarget(target);
}

SEL NSControl::action()
{
    return dynamic_cast<NSActionCell*>(mCell) ? mCell->action() : mAction;
}

void NSControl::setAction(SEL action)
{
    mAction = action;
    if (mCell) mCell->setAction(action);
}

NSInteger NSControl::tag()
{
    return dynamic_cast<NSActionCell*>(mCell) ? mCell->tag() : mTag;
}

void NSControl::setTag(NSInteger tag)
{
    mTag = tag;
    if (mCell) mCell->setTag(tag);
}

// A control without a cell counts as enabled, and setEnabled cannot change that.
BOOL NSControl::isEnabled()
{
    return mCell ? mCell->isEnabled() : YES;
}

void NSControl::setEnabled(BOOL enabled)
{
    if (mCell) mCell->setEnabled(enabled);
    setNeedsDisplay(YES);
}

NSString* NSControl::stringValue()
{
    return mCell ? mCell->stringValue() : NSString::string();
}

void NSControl::setStringValue(NSString* string)
{
    if (mCell) mCell->setStringValue(string);
    setNeedsDisplay(YES);
}

double NSControl::doubleValue()
{
    return mCell ? mCell->doubleValue() : 0.0;
}

void NSControl::setDoubleValue(double value)
{
    if (mCell) mCell->setDoubleValue(value);
    setNeedsDisplay(YES);
}

float NSControl::floatValue()
{
    return static_cast<float>(doubleValue());
}

void NSControl::setFloatValue(float value)
{
    setDoubleValue(value);
}

int NSControl::intValue()
{
    return static_cast<int>(integerValue());
}

void NSControl::setIntValue(int value)
{
    setIntegerValue(value);
}

NSInteger NSControl::integerValue()
{
    return mCell ? mCell->integerValue() : 0;
}

void NSControl::setIntegerValue(NSInteger value)
{
    if (mCell) mCell->setIntegerValue(value);
    setNeedsDisplay(YES);
}

void NSControl::takeFloatValueFrom(id sender)
{
    // Senders that are neither control nor cell are ignored. The value passes through a float, so
    // digits beyond its precision are dropped.
    if (auto* control = dynamic_cast<NSControl*>(sender)) setFloatValue(control->floatValue());
    else if (auto* cell = dynamic_cast<NSCell*>(sender)) setFloatValue(cell->floatValue());
}

BOOL NSControl::sendAction(SEL action, id target)
{
    if (!action) return NO;
    return NSApplication::sharedApplication()->sendAction(action, target, this);
}

BOOL NSControl::acceptsFirstResponder()
{
    return mCell ? mCell->acceptsFirstResponder() : NO;
}

void NSControl::drawRect(NSRect)
{
    if (mCell) mCell->drawWithFrame(bounds(), this);
}

void NSControl::mouseDown(NSEvent*)
{
    // With mTracking unset, the later drag and release events are ignored too.
    if (!isEnabled()) return;
    mTracking = true;
    if (mCell) mCell->setHighlighted(YES);
    setNeedsDisplay(YES);
}

void NSControl::mouseDragged(NSEvent* event)
{
    if (!mTracking || !mCell) return;
    BOOL inside = mouse(convertPointFromView(event->locationInWindow(), nil), bounds());
    if (inside != mCell->isHighlighted()) {
        mCell->setHighlighted(inside);
        setNeedsDisplay(YES);
    }
}

void NSControl::mouseUp(NSEvent* event)
{
    if (!mTracking) return;
    // Tracking and highlight end before the action is sent, so the target's code finds the control
    // at rest. A release outside the bounds sends nothing.
    mTracking = false;
    if (mCell) mCell->setHighlighted(NO);
    setNeedsDisplay(YES);
    if (mouse(convertPointFromView(event->locationInWindow(), nil), bounds())) sendAction(action(), target());
}

NSClassTable<NSControl> NSControl::classTable()
{
    return {.methods = {{"takeFloatValueFrom:", &NSControl::takeFloatValueFrom}},
            .outlets = {}};
}
