/*
 * Keeps the gesture code that a control's receiver reads during the action, and provides the
 * event, tracking and drawing helpers subclasses share. Each send stores the code first and then
 * sends the action. Wheel steps have no release event, so mouseWheelGesture remembers that a begin
 * is outstanding until a press, an explicit close, a change of window or the loss of key status
 * ends it.
 */
#include "TaVo_BaseControl.h"

NSClassTable<TaVo_BaseControl> TaVo_BaseControl::classTable()
{
    return {.methods = {{"windowDidResignKey:", &TaVo_BaseControl::windowDidResignKey}}};
}

TaVo_BaseControl* TaVo_BaseControl::initWithFrame(NSRect frame)
{
    if (!NSControl::initWithFrame(frame)) return nil;
    initBaseControl();
    return this;
}

TaVo_BaseControl* TaVo_BaseControl::initWithCoder(NSCoder* coder)
{
    if (!NSControl::initWithCoder(coder)) return nil;
    initBaseControl();
    return this;
}

void TaVo_BaseControl::initBaseControl()
{
    imageManager = TaVo_ImageManager::sharedImageManager();
    style = TaVo_GUIStyle::sharedStyle();
    mIsInactive = NO;
    mouseWheelGesture = NO;
    resetAutomationGesture();
}

void TaVo_BaseControl::dealloc()
{
    // The notification center does not retain its observers, so the registration has to go before
    // the object does.
    watchWindow(nil);
    NSControl::dealloc();
}

void TaVo_BaseControl::setIsInactive(BOOL flag)
{
    mIsInactive = flag;
    setNeedsDisplay(YES);
}

void TaVo_BaseControl::setAutomationGesture(AutomationGesture code)
{
    // The flag is read before it is cleared below. A wheel step sends 1; a press that follows asks
    // for 1 but stores 0, and its release sends 2, so the receiver sees one begin and one end.
    automationGesture = code == kGestureBegin && mouseWheelGesture ? kGestureValueChange : code;
    mouseWheelGesture = NO;
}

void TaVo_BaseControl::resetAutomationGesture() { automationGesture = kGestureValueChange; }

void TaVo_BaseControl::beginMouseWheelGesture()
{
    // The old flag picks the code before it is raised: three wheel steps in a row give 1, 0, 0.
    automationGesture = mouseWheelGesture ? kGestureValueChange : kGestureBegin;
    mouseWheelGesture = YES;
}

void TaVo_BaseControl::endMouseWheelGesture()
{
    if (!mouseWheelGesture) return;
    // Cleared before the action goes out, so that a call back into this method from the receiver
    // finds nothing open and cannot send a second end.
    mouseWheelGesture = NO;
    automationGesture = kGestureEnd;
    sendOwnAction();
}

void TaVo_BaseControl::encodeWithCoder(NSCoder* coder) { NSControl::encodeWithCoder(coder); }

void TaVo_BaseControl::viewWillMoveToWindow(NSWindow* newWindow)
{
    NSControl::viewWillMoveToWindow(newWindow);
    if (newWindow == window()) return;
    // Closed first, while window() still answers the old window, so the end action leaves before
    // the control is detached.
    endMouseWheelGesture();
    watchWindow(newWindow);
}

void TaVo_BaseControl::windowDidResignKey(NSNotification*) { endMouseWheelGesture(); }

// Moves the observation from the old window to the new one; nil just stops it. Removing first
// keeps a control from being registered with two windows.
void TaVo_BaseControl::watchWindow(NSWindow* newWindow)
{
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    if (mWatchedWindow) center->removeObserver(this, NSWindowDidResignKeyNotification, mWatchedWindow);
    mWatchedWindow = newWindow;
    // The check matters because registering with a nil object would deliver this notification for
    // every window.
    if (mWatchedWindow)
        center->addObserver(this, sel("windowDidResignKey:"), NSWindowDidResignKeyNotification, mWatchedWindow);
}

void TaVo_BaseControl::sendActionWithGesture(AutomationGesture code)
{
    setAutomationGesture(code);
    sendOwnAction();
}

BOOL TaVo_BaseControl::sendOwnAction() { return sendAction(action(), target()); }

BOOL TaVo_BaseControl::acceptFirstMouse(NSEvent* event)
{
    if (NSWindow* eventWindow = event ? event->window() : nil) eventWindow->makeKeyAndOrderFront(nil);
    return YES;
}

void TaVo_BaseControl::becomeFirstResponderOfWindow()
{
    if (NSWindow* own = window()) own->makeFirstResponder(this);
}

void TaVo_BaseControl::replaceTrackingRect(NSTrackingRectTag& tag)
{
    clearTrackingTag(tag);
    tag = addTrackingRect(visibleRect(), this, nullptr, NO);
}

void TaVo_BaseControl::clearTrackingTag(NSTrackingRectTag& tag)
{
    // Tag 0 stands for no rectangle, so clearing twice does no harm.
    if (tag > 0) removeTrackingRect(tag);
    tag = 0;
}

NSPoint TaVo_BaseControl::locationOf(NSEvent* event) const
{
    return event ? convertPointFromView(event->locationInWindow(), nil) : NSZeroPoint;
}

BOOL TaVo_BaseControl::optionKeyHeld(NSEvent* event)
{
    return event && (event->modifierFlags() & NSAlternateKeyMask) != 0;
}

BOOL TaVo_BaseControl::commandKeyHeld(NSEvent* event)
{
    return event && (event->modifierFlags() & NSCommandKeyMask) != 0;
}

BOOL TaVo_BaseControl::shiftKeyHeld(NSEvent* event) { return event && (event->modifierFlags() & NSShiftKeyMask) != 0; }

float TaVo_BaseControl::dragFactor(NSEvent* event) { return commandKeyHeld(event) ? kFineModeFactor : 1.0f; }

float TaVo_BaseControl::wheelStep(NSEvent* event) { return commandKeyHeld(event) ? kFineWheelStep : kWheelStep; }

CGContextRef TaVo_BaseControl::currentPort()
{
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    return context ? context->graphicsPort() : nullptr;
}
