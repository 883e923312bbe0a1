// An object that receives toolbox events: it asks for event types on targets and
// handles them in HandleEvent. One handler per target is installed, on the first
// request for that target; every handler it installed is removed when it goes, also
// after a target has gone first. Main thread only.
#pragma once

#include <Carbon/CarbonEvents.h>

#include <map>

class CarbonEventHandler {
public:
    CarbonEventHandler() = default;
    virtual ~CarbonEventHandler();
    CarbonEventHandler(const CarbonEventHandler&) = delete;
    CarbonEventHandler& operator=(const CarbonEventHandler&) = delete;

    // Adds the event types to those this object receives from the target.
    virtual OSStatus WantEventTypes(EventTargetRef inTarget, UInt32 inNumTypes, const EventTypeSpec* inList);
    // eventNotHandledErr passes the event on to the target's next handler.
    virtual OSStatus HandleEvent(EventHandlerCallRef inHandlerRef, EventRef inEvent) = 0;

private:
    static OSStatus TheEventHandler(EventHandlerCallRef inHandlerRef, EventRef inEvent, void* inUserData);

    std::map<EventTargetRef, EventHandlerRef> mHandlers;
};
