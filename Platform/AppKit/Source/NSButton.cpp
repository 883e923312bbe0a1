/*
 * Turns clicks, key equivalents and coder values into changes of a button cell, which holds the
 * title, state, image and key equivalent. A press runs from mouseDown through mouseDragged to
 * mouseUp, tied together by mPressed. A release inside the bounds and a matching key both end in
 * performClick, which switches the state and sends the action. Without a fitting cell the setters
 * lose their value, and the getters answer with an empty string, null or the off state.
 */
#include <AppKit/NSButton.h>

#include <AppKit/NSCoder.h>
#include <AppKit/NSEvent.h>

#include <Foundation/NSString.h>

Class NSButton::cellClass()
{
    return NSButtonCell::classObject();
}

// Null when the control has no cell or one of another class, so callers test the result before
// using it.
NSButtonCell* NSButton::buttonCell()
{
    return dynamic_cast<NSButtonCell*>(cell());
}

NSButton* NSButton::initWithFrame(NSRect frameRect)
{
    if (!NSControl::initWithFrame(frameRect)) return nil;
    setTitle("Button"_ns);
    return this;
}

NSButton* NSButton::initWithCoder(NSCoder* coder)
{
    if (!NSControl::initWithCoder(coder)) return nil;
    if (coder->containsValueForKey("buttonType"_ns))
        setButtonType(static_cast<NSButtonType>(coder->decodeIntegerForKey("buttonType"_ns)));
    if (coder->containsValueForKey("title"_ns)) setTitle(static_cast<NSString*>(coder->decodeObjectForKey("title"_ns)));
    if (coder->containsValueForKey("state"_ns)) setState(coder->decodeIntegerForKey("state"_ns));
    if (coder->containsValueForKey("keyEquivalent"_ns))
        setKeyEquivalent(static_cast<NSString*>(coder->decodeObjectForKey("keyEquivalent"_ns)));
    return this;
}

NSString* NSButton::title()
{
    return cell() ? cell()->title() : NSString::string();
}

void NSButton::setTitle(NSString* title)
{
    if (cell()) cell()->setTitle(title);
    setNeedsDisplay(YES);
}

void NSButton::setButtonType(NSButtonType type)
{
    if (NSButtonCell* c = buttonCell()) c->setButtonType(type);
    setNeedsDisplay(YES);
}

NSCellStateValue NSButton::state()
{
    return cell() ? cell()->state() : NSOffState;
}

void NSButton::setState(NSCellStateValue state)
{
    if (cell()) cell()->setState(state);
    setNeedsDisplay(YES);
}

NSString* NSButton::keyEquivalent()
{
    NSButtonCell* c = buttonCell();
    return c ? c->keyEquivalent() : NSString::string();
}

void NSButton::setKeyEquivalent(NSString* key)
{
    if (NSButtonCell* c = buttonCell()) c->setKeyEquivalent(key);
}

void NSButton::setKeyEquivalentModifierMask(NSUInteger mask)
{
    if (NSButtonCell* c = buttonCell()) c->setKeyEquivalentModifierMask(mask);
}

NSImage* NSButton::image()
{
    return cell() ? cell()->image() : nullptr;
}

void NSButton::setImage(NSImage* image)
{
    if (cell()) cell()->setImage(image);
    setNeedsDisplay(YES);
}

void NSButton::performClick(id)
{
    if (!isEnabled()) return;
    NSButtonCell* c = buttonCell();
    // The state changes before the action goes out, so the target reads the new one. Off and mixed
    // both turn on; only on turns off.
    if (c && c->togglesState()) c->setState(c->state() == NSOnState ? NSOffState : NSOnState);
    setNeedsDisplay(YES);
    sendAction(action(), target());
}

void NSButton::mouseDown(NSEvent*)
{
    // A disabled button leaves mPressed unset, so the drag and release that follow do nothing.
    if (!isEnabled()) return;
    mPressed = true;
    if (cell()) cell()->setHighlighted(YES);
    setNeedsDisplay(YES);
}

void NSButton::mouseDragged(NSEvent* event)
{
    if (!mPressed || !cell()) return;
    BOOL inside = mouse(convertPointFromView(event->locationInWindow(), nil), bounds());
    // Redraws only when the pointer crosses the edge, not on each move.
    if (inside != cell()->isHighlighted()) {
        cell()->setHighlighted(inside);
        setNeedsDisplay(YES);
    }
}

void NSButton::mouseUp(NSEvent* event)
{
    if (!mPressed) return;
    mPressed = false;
    if (cell()) cell()->setHighlighted(NO);
    setNeedsDisplay(YES);
    // Comes last, when the press is over and the highlight gone, since the action can run
    // arbitrary code. A release outside the bounds cancels the click.
    if (mouse(convertPointFromView(event->locationInWindow(), nil), bounds())) performClick(this);
}

BOOL NSButton::performKeyEquivalent(NSEvent* event)
{
    NSButtonCell* c = buttonCell();
    if (!c || !isEnabled() || isHiddenOrHasHiddenAncestor()) return NO;
    NSString* key = c->keyEquivalent();
    // An empty key equivalent means the button has none, so it must not match an event without
    // characters.
    if (key->length() == 0) return NO;
    constexpr NSUInteger kRelevant = NSShiftKeyMask | NSControlKeyMask | NSAlternateKeyMask | NSCommandKeyMask;
    // Just these four modifiers count, and they must match exactly: with Command as the mask,
    // Command-Shift is refused, while other flags on the event are ignored.
    if ((event->modifierFlags() & kRelevant) != (c->keyEquivalentModifierMask() & kRelevant)) return NO;
    if (!key->isEqualToString(event->charactersIgnoringModifiers())) return NO;
    performClick(this);
    return YES;
}

void NSButton::drawRect(NSRect dirtyRect)
{
    NSControl::drawRect(dirtyRect);
}

NSClassTable<NSButton> NSButton::classTable()
{
    return {.methods = {{"performClick:", &NSButton::performClick}}, .outlets = {}};
}
