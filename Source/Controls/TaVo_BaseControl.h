// The common superclass of the editor's custom controls: the two shared look objects,
// an inactive (greyed) state, and the automation gesture a control sets just before
// it sends its action, so that the controller receiving it can tell the audio unit
// whether a change opens, continues or closes a user gesture.
//
// A subclass follows the two-step initialisation: its initWithFrame: and
// initWithCoder: call the base's and, when that answered the control, its own
// initCustomControl (defaults, viewRect from the bounds), which as a rule ends in
// its initDrawing (outline paths, the layers' needs-render flag).
//
// Value controls (sliders, number fields, pictures) send: code 1 at a press, 0 per
// drag step, 2 at the release; a wheel step opens a wheel gesture (1 for its first
// step, 0 after) that lasts until the pointer leaves the control, the control leaves
// its window or the window stops being key, which each close it with code 2 and one
// more action. Option at a press resets to the neutral value; the command key scales
// drags by kFineModeFactor and makes wheel steps kFineWheelStep.
//
// Main thread only, like every view.
#pragma once

#include "AutomationGesture.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"

#include <AppKit/AppKit.h>

class TaVo_BaseControl : public NSSubclass<TaVo_BaseControl, NSControl> {
public:
    static NSClassTable<TaVo_BaseControl> classTable();

    Class cellClass() override { return NSActionCell::classObject(); }
    TaVo_BaseControl* initWithFrame(NSRect frame) override;
    TaVo_BaseControl* initWithCoder(NSCoder* coder) override;
    // The shared style and image manager, active, no gesture.
    void initBaseControl();

    BOOL isInactive() const noexcept { return mIsInactive; }
    // Stores the flag and marks the control for redisplay, changed or not.
    virtual void setIsInactive(BOOL flag);

    AutomationGesture getAutomationGesture() const noexcept { return automationGesture; }
    // 0 closes an open wheel gesture; 1 reads as 0 while a wheel gesture is open (its
    // begin has gone out) and closes it; 2 and above are stored and close it.
    void setAutomationGesture(AutomationGesture code);
    // Code 0; an open wheel gesture stays open.
    void resetAutomationGesture();
    // Code 1 for the first wheel step of a gesture, 0 for the following ones.
    void beginMouseWheelGesture();
    // Closes an open wheel gesture: code 2 and one action. Nothing when none is open.
    void endMouseWheelGesture();

    // The toolkit's: the control adds nothing to an archive.
    void encodeWithCoder(NSCoder* coder) override;

    // An open wheel gesture ends when the control leaves its window or the window
    // stops being key: the host never keeps a gesture open.
    void viewWillMoveToWindow(NSWindow* newWindow) override;
    void windowDidResignKey(NSNotification* notification);

    static constexpr float kFineModeFactor = 0.15f; // drags with the command key
    static constexpr float kWheelStep = 0.01f;      // per unit of wheel delta
    static constexpr float kFineWheelStep = 0.001f; // the same with the command key

protected:
    void dealloc() override;

    // Sets the gesture code, then sends the control's action to its target.
    void sendActionWithGesture(AutomationGesture code);
    // sendAction:to: with the control's own action and target.
    BOOL sendOwnAction();
    // acceptsFirstMouse: of the controls that act on the first click into an inactive
    // window: brings the event's window to the front as key window, answers YES.
    BOOL acceptFirstMouse(NSEvent* event);
    // The window makes the control first responder; nothing outside a window.
    void becomeFirstResponderOfWindow();
    // Hover tracking: removes the rectangle of tag (when above 0) and adds one over
    // the visible rectangle with the control as owner, no user data, not assumed
    // inside; tag takes the new one (0 outside a window).
    void replaceTrackingRect(NSTrackingRectTag& tag);
    // Removes the rectangle of tag when above 0; tag becomes 0.
    void clearTrackingTag(NSTrackingRectTag& tag);

    // The event's location in the control's coordinates.
    NSPoint locationOf(NSEvent* event) const;
    static BOOL optionKeyHeld(NSEvent* event);
    static BOOL commandKeyHeld(NSEvent* event);
    static BOOL shiftKeyHeld(NSEvent* event);
    // kFineModeFactor with the command key held, else 1.
    static float dragFactor(NSEvent* event);
    // kFineWheelStep with the command key held, else kWheelStep.
    static float wheelStep(NSEvent* event);
    // The graphics port of the current context; null when there is none.
    static CGContextRef currentPort();

    TaVo_GUIStyle* style = nil;               // shared, not retained
    TaVo_ImageManager* imageManager = nil;    // shared, not retained
    BOOL mIsInactive = NO;
    BOOL mouseWheelGesture = NO;              // a wheel gesture is open
    AutomationGesture automationGesture = kGestureValueChange;
    NSInteger modifierKey = 0;                // set by the check button's click; read by nothing

private:
    void watchWindow(NSWindow* window);

    NSWindow* mWatchedWindow = nil; // the window whose resigning key is heard; not retained
};
