// The inside of events, handlers and targets.
#pragma once

#include <Carbon/CarbonEvents.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct OpaqueEventRef {
    struct Parameter {
        EventParamType type;
        std::vector<unsigned char> bytes;
    };
    UInt32 eventClass = 0;
    UInt32 eventKind = 0;
    EventTime when = 0;
    EventAttributes attributes = 0;
    std::map<EventParamName, Parameter> parameters;
    int retainCount = 1;
};

// One installed handler. Its target holds it while it is installed, a send in
// progress while it runs the chain, and the name given out by InstallEventHandler
// until RemoveEventHandler, so that the name stays valid after the target has gone.
struct OpaqueEventHandlerRef {
    OpaqueEventTargetRef* target = nullptr; // null once removed or once the target has gone
    EventHandlerUPP proc = nullptr;
    void* userData = nullptr;
    std::vector<EventTypeSpec> types;

    bool Wants(EventRef event) const;
};
using HandlerHold = std::shared_ptr<OpaqueEventHandlerRef>;

// The handlers still to run in one send; the EventHandlerCallRef a handler receives.
struct OpaqueEventHandlerCallRef {
    std::vector<HandlerHold> chain; // newest first
    std::size_t next = 0;
    OpaqueEventTargetRef* target = nullptr; // valid while *alive
    std::shared_ptr<bool> alive;
    bool standardDone = false;
};

struct OpaqueEventTargetRef {
    // What the target does with an event no handler took (a window's standard
    // handler); eventNotHandledErr when it does nothing either.
    using StandardHandler = std::function<OSStatus(EventRef)>;

    OpaqueEventTargetRef();
    ~OpaqueEventTargetRef();
    OpaqueEventTargetRef(const OpaqueEventTargetRef&) = delete;
    OpaqueEventTargetRef& operator=(const OpaqueEventTargetRef&) = delete;

    void Install(const HandlerHold& handler);
    void Remove(OpaqueEventHandlerRef* handler);
    OSStatus Send(EventRef event);

    StandardHandler standardHandler;
    std::vector<HandlerHold> handlers; // installation order
    std::shared_ptr<bool> alive;       // false once the target is gone
};

namespace CarbonDetail {
// Makes an event of the class and kind whose direct object is the window or control,
// sends it to the target and releases it.
OSStatus SendSimpleEvent(EventTargetRef target, UInt32 eventClass, UInt32 eventKind, EventParamType objectType,
                         const void* object);
} // namespace CarbonDetail
