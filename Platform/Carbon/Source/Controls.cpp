// Controls: the root control of each window and the user panes in it.
#include "WindowRecord.h"

#include <algorithm>
#include <set>

namespace {

// Holds each control from MakeControl until DestroyControl. Like the handler map it is not
// deleted, so it can still be consulted during process exit.
std::set<ControlRef>& LiveControls()
{
    static auto* controls = new std::set<ControlRef>();
    return *controls;
}

// Walks up the parent links from the control. A control counts as containing itself, which
// EmbedControl relies on.
bool Contains(ControlRef container, ControlRef control)
{
    for (ControlRef c = control; c; c = c->parent)
        if (c == container) return true;
    return false;
}

void Unlink(ControlRef control)
{
    // A control without a parent, such as a root, is in no child list, so only its own link is
    // cleared.
    if (ControlRef parent = control->parent) std::erase(parent->children, control);
    control->parent = nullptr;
}

} // namespace

namespace CarbonDetail {

// Looks only at the pointer value, so a reference to a destroyed control can be tested without
// touching its memory.
bool IsLiveControl(ControlRef control) { return control && LiveControls().contains(control); }

ControlRef MakeControl(WindowRef owner, ControlRef parent, const Rect& bounds, UInt32 features)
{
    auto* control = new OpaqueControlRef();
    control->owner = owner;
    control->parent = parent;
    control->bounds = bounds;
    control->features = features;
    // The parent's child list and the child's parent link are kept in step here, in Unlink and in
    // EmbedControl; a change to one needs the other.
    if (parent) parent->children.push_back(control);
    LiveControls().insert(control);
    return control;
}

void DestroyControl(ControlRef control)
{
    // Iterates over a copy because each child unlinks itself from this control's list while it is
    // destroyed.
    for (ControlRef child : std::vector<ControlRef>(control->children)) DestroyControl(child);
    Unlink(control);
    // Clears the window's focus so that it does not keep pointing at the deleted control. Children
    // were handled the same way in the recursion above.
    if (control->owner && control->owner->focus == control) control->owner->focus = nullptr;
    LiveControls().erase(control);
    delete control;
}

} // namespace CarbonDetail

using CarbonDetail::IsLiveControl;

OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl)
{
    if (!outControl) return paramErr;
    *outControl = nullptr;
    if (!IsValidWindowPtr(inWindow)) return errInvalidWindowRef;
    *outControl = inWindow->root;
    return noErr;
}

OSStatus CreateUserPaneControl(WindowRef inWindow, const Rect* inBoundsRect, UInt32 inFeatures,
                               ControlRef* outControl)
{
    if (!outControl) return paramErr;
    *outControl = nullptr;
    if (!IsValidWindowPtr(inWindow)) return errInvalidWindowRef;
    if (!inBoundsRect) return paramErr;
    *outControl = CarbonDetail::MakeControl(inWindow, inWindow->root, *inBoundsRect, inFeatures);
    return noErr;
}

OSStatus EmbedControl(ControlRef inControl, ControlRef inContainer)
{
    if (!IsLiveControl(inControl) || !IsLiveControl(inContainer)) return errInvalidControl;
    // Both controls must belong to the same window, and the container must have the embedding
    // feature bit.
    if (inControl->owner != inContainer->owner || !(inContainer->features & kControlSupportsEmbedding))
        return errControlIsNotEmbedder;
    // Refuses to put a control into itself or into one of its own descendants. With B inside A,
    // embedding A in B would make a loop of parent links, and the walk in Contains might not end.
    if (Contains(inControl, inContainer)) return paramErr;
    if (inControl->parent == inContainer) return noErr;
    // Must come before the new parent is set, because Unlink uses the old parent link to find the
    // list to leave and then clears it.
    Unlink(inControl);
    inControl->parent = inContainer;
    inContainer->children.push_back(inControl);
    return noErr;
}

// Destroys the control with everything embedded in it. A control without a parent is left alone,
// so a root cannot be disposed of through this call.
void DisposeControl(ControlRef inControl)
{
    if (!IsLiveControl(inControl) || !inControl->parent) return;
    CarbonDetail::DestroyControl(inControl);
}

Boolean IsValidControlHandle(ControlRef inControl) { return IsLiveControl(inControl); }

// A control that is not live gives an all-zero rectangle rather than an error; only a null
// outBounds returns null.
Rect* GetControlBounds(ControlRef inControl, Rect* outBounds)
{
    if (!outBounds) return nullptr;
    *outBounds = IsLiveControl(inControl) ? inControl->bounds : Rect{};
    return outBounds;
}

WindowRef GetControlOwner(ControlRef inControl) { return IsLiveControl(inControl) ? inControl->owner : nullptr; }

OSStatus GetSuperControl(ControlRef inControl, ControlRef* outParent)
{
    if (!outParent) return paramErr;
    *outParent = nullptr;
    if (!IsLiveControl(inControl)) return errInvalidControl;
    *outParent = inControl->parent;
    return noErr;
}

EventTargetRef GetControlEventTarget(ControlRef inControl)
{
    // The target is part of the control itself, so the returned pointer ends with the control.
    return IsLiveControl(inControl) ? &inControl->target : nullptr;
}

OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, SInt16 inPart)
{
    if (!IsValidWindowPtr(inWindow)) return errInvalidWindowRef;
    // Either no part or no control clears the focus. Otherwise the part is not stored: focus is
    // recorded per control.
    if (inPart == kControlNoPart || !inControl) {
        inWindow->focus = nullptr;
        return noErr;
    }
    // Keeps window->focus pointing to a live control of that same window, which DestroyControl
    // depends on when it clears the focus through the owner.
    if (!IsLiveControl(inControl) || inControl->owner != inWindow) return errInvalidControl;
    inWindow->focus = inControl;
    return noErr;
}

// Returns noErr with a null control when nothing has the focus, so callers must test the result as
// well as the status.
OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl)
{
    if (!outControl) return paramErr;
    *outControl = nullptr;
    if (!IsValidWindowPtr(inWindow)) return errInvalidWindowRef;
    *outControl = inWindow->focus;
    return noErr;
}

OSStatus ClearKeyboardFocus(WindowRef inWindow) { return SetKeyboardFocus(inWindow, nullptr, kControlNoPart); }
