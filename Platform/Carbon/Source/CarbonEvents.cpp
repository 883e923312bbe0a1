// Events, handlers and targets.
#include "EventTarget.h"

#include <Foundation/NSException.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The handlers whose names were given out, by name: a name is valid while it is here.
std::map<EventHandlerRef, HandlerHold>& NamedHandlers()
{
    // Allocated once and not deleted, so the map is still usable by code that runs while the
    // process exits.
    static auto* handlers = new std::map<EventHandlerRef, HandlerHold>();
    return *handlers;
}

// Looks the name up by pointer value without dereferencing it, and gives null if it is not in the
// map. The returned hold keeps the handler alive for the caller even if its map entry is erased
// meanwhile.
HandlerHold FindNamed(EventHandlerRef name)
{
    auto& named = NamedHandlers();
    auto found = named.find(name);
    return found == named.end() ? nullptr : found->second;
}

std::string Describe(EventRef event)
{
    std::string text = "event handler for '";
    // Takes the class from the top byte down, so 0x77696E64 reads 'wind'. Bytes outside printable
    // ASCII become '?' to keep the log text readable.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((event->eventClass >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text + "' " + std::to_string(event->eventKind);
}

// Runs what is left of the chain, then the target's standard handler once.
OSStatus RunChain(OpaqueEventHandlerCallRef& call, EventRef event)
{
    // The position lives in the call, not in this loop, so a nested CallNextEventHandler moves it
    // too. With handlers A, B and C, A runs with next at 1; if A calls on and B and C decline,
    // next is 3 when A returns, and neither runs a second time.
    while (call.next < call.chain.size()) {
        HandlerHold handler = call.chain[call.next++];
        // A null target means the handler was removed, or its target destroyed, after the chain
        // was copied. The event types are tested only now, so types added by an earlier handler in
        // the same send count.
        if (!handler->target || !handler->Wants(event)) continue;
        OSStatus status = eventNotHandledErr;
        const std::string context = Describe(event);
        // If NSCatchAndLog returns false the handler counts as having declined, and the event
        // moves on to the next one.
        if (!NSCatchAndLog(context.c_str(), [&] { status = handler->proc(&call, event, handler->userData); }))
            status = eventNotHandledErr;
        if (status != eventNotHandledErr) return status;
    }
    if (call.standardDone) return eventNotHandledErr;
    // Set before the handler runs, so neither a nested call nor the outer loop, once it resumes,
    // can run the standard handler again in this send.
    call.standardDone = true;
    // The flag has to be tested first: a handler may have destroyed the target, and then
    // call.target must not be dereferenced.
    if (!*call.alive || !call.target->standardHandler) return eventNotHandledErr;
    // A copy: the standard handler may dispose of the target that holds it.
    OpaqueEventTargetRef::StandardHandler standard = call.target->standardHandler;
    OSStatus status = eventNotHandledErr;
    const std::string context = "standard " + Describe(event);
    if (!NSCatchAndLog(context.c_str(), [&] { status = standard(event); })) status = eventNotHandledErr;
    return status;
}

} // namespace

// Class and kind must both match one entry. A handler with an empty type list matches nothing
// until AddEventTypesToHandler gives it types.
bool OpaqueEventHandlerRef::Wants(EventRef event) const
{
    return std::any_of(types.begin(), types.end(), [event](const EventTypeSpec& spec) {
        return spec.eventClass == event->eventClass && spec.eventKind == event->eventKind;
    });
}

OpaqueEventTargetRef::OpaqueEventTargetRef() : alive(std::make_shared<bool>(true)) {}

OpaqueEventTargetRef::~OpaqueEventTargetRef()
{
    *alive = false;
    // Named handlers and chains in progress can outlive the target. Clearing their back pointer
    // makes RunChain skip them and keeps RemoveEventHandler from calling into a destroyed target.
    for (const HandlerHold& handler : handlers) handler->target = nullptr;
}

void OpaqueEventTargetRef::Install(const HandlerHold& handler)
{
    handler->target = this;
    handlers.push_back(handler);
}

void OpaqueEventTargetRef::Remove(OpaqueEventHandlerRef* handler)
{
    // Cleared before the erase, which may drop the last hold and free the handler. The null also
    // stops a send in progress from running it.
    handler->target = nullptr;
    std::erase_if(handlers, [handler](const HandlerHold& h) { return h.get() == handler; });
}

// Runs the handlers from newest to oldest on a copy of the list, so handlers may install or remove
// others during the send. One installed meanwhile first takes part in the next send.
OSStatus OpaqueEventTargetRef::Send(EventRef event)
{
    OpaqueEventHandlerCallRef call;
    call.chain.assign(handlers.rbegin(), handlers.rend());
    call.target = this;
    call.alive = alive;
    // Keeps the event alive through the whole chain even if a handler drops another reference to
    // it.
    RetainEvent(event);
    const OSStatus status = RunChain(call, event);
    ReleaseEvent(event);
    return status;
}

namespace CarbonDetail {

OSStatus SendSimpleEvent(EventTargetRef target, UInt32 eventClass, UInt32 eventKind, EventParamType objectType,
                         const void* object)
{
    EventRef event = nullptr;
    OSStatus status = CreateEvent(nullptr, eventClass, eventKind, GetCurrentEventTime(), kEventAttributeNone, &event);
    if (status != noErr) return status;
    // Stores the pointer value itself, not what it points to: the size is that of a pointer and
    // the data is the address of the local variable holding it.
    SetEventParameter(event, kEventParamDirectObject, objectType, sizeof(object), &object);
    status = SendEventToEventTarget(event, target);
    // Gives up the reference from CreateEvent. The event lives on only if a handler retained it.
    ReleaseEvent(event);
    return status;
}

} // namespace CarbonDetail

// Seconds on a steady clock, which does not jump when the system time is changed. Use differences
// between values; they are not dates.
EventTime GetCurrentEventTime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

OSStatus CreateEvent(CFAllocatorRef, UInt32 inClass, UInt32 inKind, EventTime inWhen, EventAttributes inAttributes,
                     EventRef* outEvent)
{
    if (!outEvent) return paramErr;
    // The new event starts with a retain count of 1, which belongs to the caller and is given up
    // with ReleaseEvent. The allocator argument is ignored.
    auto* event = new OpaqueEventRef();
    event->eventClass = inClass;
    event->eventKind = inKind;
    event->when = inWhen;
    event->attributes = inAttributes;
    *outEvent = event;
    return noErr;
}

EventRef RetainEvent(EventRef inEvent)
{
    if (inEvent) ++inEvent->retainCount;
    return inEvent;
}

void ReleaseEvent(EventRef inEvent)
{
    if (inEvent && --inEvent->retainCount == 0) delete inEvent;
}

UInt32 GetEventClass(EventRef inEvent) { return inEvent ? inEvent->eventClass : 0; }

UInt32 GetEventKind(EventRef inEvent) { return inEvent ? inEvent->eventKind : 0; }

OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType, ByteCount inSize,
                           const void* inData)
{
    if (!inEvent || (inSize > 0 && !inData)) return paramErr;
    const auto* bytes = static_cast<const unsigned char*>(inData);
    // Copies the bytes, so the caller's buffer may go away afterwards. A parameter already stored
    // under the name is replaced, type included; size 0 stores an empty value.
    inEvent->parameters[inName] = OpaqueEventRef::Parameter{inType, std::vector<unsigned char>(bytes, bytes + inSize)};
    return noErr;
}

OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData)
{
    if (!inEvent) return paramErr;
    auto found = inEvent->parameters.find(inName);
    if (found == inEvent->parameters.end()) return eventParameterNotFoundErr;
    const OpaqueEventRef::Parameter& parameter = found->second;
    // A type mismatch is reported like a missing parameter, with the output arguments untouched.
    // No conversion between types is attempted.
    if (inDesiredType != typeWildCard && inDesiredType != parameter.type) return eventParameterNotFoundErr;
    if (outActualType) *outActualType = parameter.type;
    if (outActualSize) *outActualSize = parameter.bytes.size();
    // Copies at most the buffer size but reports the full size above: an 8-byte value read into a
    // 4-byte buffer copies 4 bytes, reports 8 and still returns noErr. A null outData lets a
    // caller ask for the size first.
    if (outData) std::memcpy(outData, parameter.bytes.data(), std::min(inBufferSize, parameter.bytes.size()));
    return noErr;
}

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr inProc) { return inProc; }

// NewEventHandlerUPP returns the procedure pointer itself, so there is nothing to free, and
// installed handlers keep working after this call.
void DisposeEventHandlerUPP(EventHandlerUPP) {}

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef)
{
    if (outRef) *outRef = nullptr;
    if (!inTarget || !inHandler || (inNumTypes > 0 && !inList)) return paramErr;
    auto handler = std::make_shared<OpaqueEventHandlerRef>();
    handler->proc = inHandler;
    handler->userData = inUserData;
    handler->types.assign(inList, inList + inNumTypes);
    inTarget->Install(handler);
    // Only a handler whose reference is asked for gets a name. Without one the target keeps the
    // lasting hold, and the handler stays installed until the target is destroyed.
    if (outRef) {
        NamedHandlers()[handler.get()] = handler;
        *outRef = handler.get();
    }
    return noErr;
}

// Appends to the existing types. Duplicates do no harm, since Wants needs just one match. Fails
// once the handler's target has gone, even though the name is still known.
OSStatus AddEventTypesToHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes, const EventTypeSpec* inList)
{
    HandlerHold handler = FindNamed(inHandlerRef);
    if (!handler || !handler->target || (inNumTypes > 0 && !inList)) return paramErr;
    handler->types.insert(handler->types.end(), inList, inList + inNumTypes);
    return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef)
{
    HandlerHold handler = FindNamed(inHandlerRef);
    if (!handler) return paramErr;
    // The target may already be gone while the name remains. In that case only the name is left to
    // erase, and the call still succeeds.
    if (handler->target) handler->target->Remove(handler.get());
    NamedHandlers().erase(inHandlerRef);
    return noErr;
}

// Called from inside a handler to run the rest of the chain and then the standard handler. The
// call reference is a local of Send, so it must not be kept after the handler returns.
OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    if (!inCallRef || !inEvent) return paramErr;
    return RunChain(*inCallRef, inEvent);
}

OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget)
{
    if (!inEvent || !inTarget) return paramErr;
    return inTarget->Send(inEvent);
}
