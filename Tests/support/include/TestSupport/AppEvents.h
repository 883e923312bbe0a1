// Pumps the application's events the way its run loop would, for the tests of windows
// on an X server, where input and exposure arrive from the server in their own time.
#pragma once

#include <AppKit/NSApplication.h>
#include <AppKit/NSEvent.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSDate.h>

#include <chrono>

// Takes and dispatches the next event, waiting up to 20 ms for one.
inline void PumpOneEvent()
{
    NSAutoreleaseScope scope;
    if (NSEvent* e = NSApp->nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.02), nil, YES))
        NSApp->sendEvent(e);
}

// Pumps events for a while, whatever arrives.
inline void PumpEvents(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) PumpOneEvent();
}

// Pumps events until done holds or the time is up; answers done.
template <class Done> bool PumpEventsUntil(Done done, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) PumpOneEvent();
    return done();
}
