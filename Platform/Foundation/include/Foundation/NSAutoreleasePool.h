// Autorelease pools: a stack per thread. alloc/init pushes a pool, release (or
// drain) releases every object autoreleased into it since, innermost pool first;
// releasing an outer pool drains the inner ones still open. An object autoreleased
// while no pool is open on its thread is logged and leaked, as on the platform.
#pragma once

#include <Foundation/NSObject.h>

#include <vector>

class NSAutoreleasePool : public NSSubclass<NSAutoreleasePool, NSObject> {
public:
    NSAutoreleasePool* init() override;
    void release() override;
    void drain() { release(); }
    // A pool is never retained, autoreleased or copied: both raise
    // NSInvalidArgumentException.
    NSAutoreleasePool* retain() override;
    NSAutoreleasePool* autorelease() override;

    // Hands object to the innermost pool of the calling thread.
    static void addObject(id object);
    // Number of pools open on the calling thread.
    static NSUInteger depth();

private:
    void drainObjects();

    std::vector<id> mObjects;
    bool mPushed = false;
};

// A pool for the scope of a block of code.
class NSAutoreleaseScope {
public:
    NSAutoreleaseScope() : mPool(NSAutoreleasePool::alloc()->init()) {}
    ~NSAutoreleaseScope() { mPool->release(); }
    NSAutoreleaseScope(const NSAutoreleaseScope&) = delete;
    NSAutoreleaseScope& operator=(const NSAutoreleaseScope&) = delete;

private:
    NSAutoreleasePool* mPool;
};
