/*
 * Keeps one Carbon event handler per target and routes its events to HandleEvent on this object. A
 * further request for a known target adds event types to the handler already there. The object's
 * address is the handlers' user data, so it must not move while they are installed.
 */
#include <AUBase/CarbonEventHandler.h>

CarbonEventHandler::~CarbonEventHandler()
{
    for (const auto& [target, handler] : mHandlers) RemoveEventHandler(handler);
}

OSStatus CarbonEventHandler::WantEventTypes(EventTargetRef inTarget, UInt32 inNumTypes, const EventTypeSpec* inList)
{
    if (!inTarget) return paramErr;
    auto found = mHandlers.find(inTarget);
    if (found != mHandlers.end()) {
        if (AddEventTypesToHandler(found->second, inNumTypes, inList) == noErr) return noErr;
        // The target that handler was installed on has gone, and a new one took its
        // address: start again there.
        RemoveEventHandler(found->second);
        mHandlers.erase(found);
    }
    EventHandlerRef handler = nullptr;
    const OSStatus status = InstallEventHandler(inTarget, NewEventHandlerUPP(TheEventHandler), inNumTypes, inList,
                                                this, &handler);
    // Recorded only on success, so the destructor removes only handlers that were installed.
    if (status == noErr) mHandlers[inTarget] = handler;
    return status;
}

OSStatus CarbonEventHandler::TheEventHandler(EventHandlerCallRef inHandlerRef, EventRef inEvent, void* inUserData)
{
    return static_cast<CarbonEventHandler*>(inUserData)->HandleEvent(inHandlerRef, inEvent);
}
