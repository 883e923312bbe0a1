// The process-wide instance of one of the editor's look objects (the style, the image
// manager): made at first use with the class's alloc and init, never destroyed; the
// class's allocWithZone: answers a new object only while none exists. Main thread
// only (debug builds check).
#pragma once

#include "TaVo_MainThread.h"

#include <Foundation/NSObject.h>

template <class T> class TaVo_SharedInstance {
public:
    // The instance, made now when there is none yet.
    static T* get(const char* className)
    {
        TaVo_AssertMainThread(className);
        if (!sInstance) T::alloc()->init();
        return sInstance;
    }
    // For the class's allocWithZone:: the new instance, or nil once one exists.
    static T* make(const char* className)
    {
        TaVo_AssertMainThread(className);
        if (sInstance) return nil;
        sInstance = new T();
        return sInstance;
    }

private:
    static inline T* sInstance = nil;
};
