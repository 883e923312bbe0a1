#include <Foundation/NSAutoreleasePool.h>

#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>

#include <algorithm>

namespace {
// The open pools of this thread, innermost last.
thread_local std::vector<NSAutoreleasePool*> tPools;
} // namespace

NSAutoreleasePool* NSAutoreleasePool::init()
{
    tPools.push_back(this);
    mPushed = true;
    return this;
}

void NSAutoreleasePool::drainObjects()
{
    // Objects released here may autorelease others into this pool while it drains.
    while (!mObjects.empty()) {
        std::vector<id> batch;
        batch.swap(mObjects);
        for (id object : batch) object->release();
    }
}

void NSAutoreleasePool::release()
{
    if (mPushed) {
        auto self = std::find(tPools.begin(), tPools.end(), this);
        if (self != tPools.end()) {
            while (tPools.back() != this) tPools.back()->release(); // inner pools left open
            drainObjects();
            tPools.pop_back();
        } else {
            drainObjects(); // released on another thread than its own: drain what it holds
        }
    }
    NSObject::release();
}

NSAutoreleasePool* NSAutoreleasePool::retain()
{
    NSException::raise(NSInvalidArgumentException, "Autorelease pools cannot be retained");
}

NSAutoreleasePool* NSAutoreleasePool::autorelease()
{
    NSException::raise(NSInvalidArgumentException, "Autorelease pools cannot be autoreleased");
}

void NSAutoreleasePool::addObject(id object)
{
    if (!object) return;
    if (tPools.empty()) {
        NSLog("*** %s %p autoreleased with no pool in place - just leaking", object->getClass()->name().c_str(),
              static_cast<void*>(object));
        return;
    }
    tPools.back()->mObjects.push_back(object);
}

NSUInteger NSAutoreleasePool::depth() { return tPools.size(); }
