// Events and the handlers that receive them.
//
// An event has a class and a kind ('wind' 72: close this window) and named, typed
// parameters. It is sent to an event target (a window's or a control's), where the
// handlers installed for its class and kind run newest first: a handler that answers
// eventNotHandledErr passes it to the next one, any other answer ends the send with
// that status. A handler may also run the rest of the chain itself with
// CallNextEventHandler, which then counts as the rest of the chain. After the
// handlers a window's standard handler (kWindowStandardHandlerAttribute) acts on what
// nobody handled: "close" disposes of the window, which sends "closed" first.
//
// A handler that throws is logged and counts as not handled, so the send goes on.
// Handlers installed or removed during a send take effect from the next one, except
// that a removed handler is not called. Disposing of the target inside one of its own
// handlers is allowed: the send finishes without it.
//
// Main thread only, like every call of the toolbox here.
#pragma once

#include <Carbon/CarbonTypes.h>

using EventTime = double; // seconds of the monotonic clock
using EventParamName = OSType;
using EventParamType = OSType;
using EventAttributes = UInt32;

struct EventTypeSpec {
    UInt32 eventClass;
    UInt32 eventKind;
};

using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void* inUserData);
using EventHandlerUPP = EventHandlerProcPtr;

enum : UInt32 {
    kEventClassControl = FourCC("cntl"),
    kEventClassWindow = FourCC("wind"),
    kEventClassScrollable = FourCC("scrl"),
};

enum : UInt32 {
    kEventWindowShown = 24,
    kEventWindowHidden = 25,
    kEventWindowClose = 72,  // a request: the standard handler disposes of the window
    kEventWindowClosed = 73, // the window is going: sent by DisposeWindow
    kEventControlClick = 13,
    kEventScrollableGetInfo = 1,
    kEventScrollableScrollTo = 10,
};

enum : EventParamName {
    kEventParamDirectObject = FourCC("----"), // the window or control the event is about
    kEventParamImageSize = FourCC("imsz"),    // HISize: the whole scrollable content
    kEventParamViewSize = FourCC("vwsz"),     // HISize: the part of it that shows
    kEventParamLineSize = FourCC("lnsz"),     // HISize: one scroll step
    kEventParamOrigin = FourCC("orgn"),       // HIPoint: the content point at the view's top left
};

enum : EventParamType {
    typeWildCard = FourCC("****"),
    typeWindowRef = FourCC("wind"),
    typeControlRef = FourCC("ctrl"),
    typeHIPoint = FourCC("hipt"),
    typeHISize = FourCC("hisz"),
};

enum : EventAttributes {
    kEventAttributeNone = 0,
    kEventAttributeUserEvent = 1,
};

EventTime GetCurrentEventTime();

// A new event with no parameters, owned by the caller (release with ReleaseEvent).
// The allocator is accepted and not used.
OSStatus CreateEvent(CFAllocatorRef inAllocator, UInt32 inClass, UInt32 inKind, EventTime inWhen,
                     EventAttributes inAttributes, EventRef* outEvent);
EventRef RetainEvent(EventRef inEvent);
void ReleaseEvent(EventRef inEvent);
UInt32 GetEventClass(EventRef inEvent);
UInt32 GetEventKind(EventRef inEvent);

// Stores a copy of the bytes under the name, replacing an earlier value.
OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType, ByteCount inSize,
                           const void* inData);
// Copies at most inBufferSize bytes of the value into outData (when not null) and
// reports its type and full size (either out pointer may be null).
// eventParameterNotFoundErr when the event has no such parameter, or one of another
// type than inDesiredType (typeWildCard takes any).
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData);

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr inProc);
void DisposeEventHandlerUPP(EventHandlerUPP inUPP);

// Installs a handler for the listed event types on the target. *outRef (when asked
// for) names it for AddEventTypesToHandler and RemoveEventHandler, and stays a valid
// name until RemoveEventHandler, even after the target has gone with its handlers:
// whoever asks for it removes it.
OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef);
// paramErr for a name that is not installed, or whose target has gone.
OSStatus AddEventTypesToHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes, const EventTypeSpec* inList);
// paramErr for a name that is not installed (or was removed already).
OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef);
// From inside a handler: runs the handlers after it (and the standard handler) and
// answers their status.
OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);
// eventNotHandledErr when no handler took the event.
OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget);
