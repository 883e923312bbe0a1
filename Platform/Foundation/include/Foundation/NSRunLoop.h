// The Foundation face of a thread's Core Foundation run loop. A run loop runs in one
// mode at a time and fires only the timers added for that mode (or for
// NSRunLoopCommonModes, which stands for every mode): while a modal panel runs the
// loop in NSModalPanelRunLoopMode, timers of NSDefaultRunLoopMode wait.
#pragma once

#include <Foundation/NSObject.h>

#include <CoreFoundation/CoreFoundation.h>

class NSDate;
class NSTimer;

extern NSString* const NSDefaultRunLoopMode;    // the same mode as kCFRunLoopDefaultMode
extern NSString* const NSRunLoopCommonModes;    // the same as kCFRunLoopCommonModes
extern NSString* const NSModalPanelRunLoopMode; // the mode modal panels and alerts run in

class NSRunLoop : public NSSubclass<NSRunLoop, NSObject> {
public:
    // The calling thread's run loop, and the main thread's. Run loop objects live for
    // the process and ignore release.
    static NSRunLoop* currentRunLoop();
    static NSRunLoop* mainRunLoop();

    CFRunLoopRef getCFRunLoop() const noexcept { return mRunLoop; }
    // The mode the loop runs in now; nil when it is not running.
    NSString* currentMode() const;

    // Schedules the timer in the mode (the run loop keeps it until it is invalidated).
    void addTimer(NSTimer* timer, NSString* mode);

    // Runs the loop once in the mode: returns after the first source or posted block
    // was handled, or at limitDate; timers fire meanwhile without ending the run. NO
    // when the mode has nothing (left) to wait for. Each run drains an autorelease
    // pool of its own.
    BOOL runMode(NSString* mode, NSDate* limitDate);
    // Runs the default mode until the date has passed (or nothing is left to wait for).
    void runUntilDate(NSDate* limitDate);

    NSRunLoop* retain() override { return this; }
    void release() override {}
    NSRunLoop* autorelease() override { return this; }
    NSUInteger retainCount() const override { return 4294967295u; }

    // For the registry only.
    explicit NSRunLoop(CFRunLoopRef runLoop = nullptr) noexcept : mRunLoop(runLoop) {}

private:
    static NSRunLoop* forCFRunLoop(CFRunLoopRef runLoop);

    CFRunLoopRef mRunLoop; // not owned: a thread's run loop lives as long as the thread
};
