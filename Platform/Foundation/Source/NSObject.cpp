/*
 * Supplies the root behavior of objects: reference counting, equality by address, class queries
 * and sending messages by selector. An object ends when release() drops the last reference and
 * calls dealloc(), which deletes it, while the constructor and destructor keep a process-wide
 * count of live objects in step. Class queries go through getClass() to the NSClass tables, and
 * performSelector() finds its method there, raising when it is missing or has another signature.
 */
#include <Foundation/NSObject.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSException.h>
#include <Foundation/NSPlatform.h>
#include <Foundation/NSString.h>

#include <cstdio>

namespace {
// Nothing else is published through this counter, so relaxed ordering is enough for its updates.
std::atomic<NSUInteger> gLiveObjects{0};
}

NSUInteger NSPlatform::LiveObjectCount() { return gLiveObjects.load(std::memory_order_relaxed); }

NSObject::NSObject() noexcept { gLiveObjects.fetch_add(1, std::memory_order_relaxed); }

NSObject::~NSObject()
{
    if (mCounted) gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void NSObject::excludeFromLiveCount() noexcept
{
    // The flag makes a second call harmless and also tells the destructor not to subtract again.
    // Without it an excluded object would leave the count twice, and the unsigned total could
    // wrap.
    if (!mCounted) return;
    mCounted = false;
    gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

Class NSObject::classObject()
{
    // The function-local static registers the class once, on first use, even when several threads
    // get here together.
    static const Class cls = NSRegisterClass(std::make_unique<NSClass>(
        "NSObject", Nil, typeid(NSObject), []() -> id { return new NSObject(); }, std::vector<NSMethod>{},
        std::vector<NSOutlet>{}));
    return cls;
}

Class NSObject::getClass() const { return classObject(); }

NSObject* NSObject::alloc() { return new NSObject(); }

NSObject* NSObject::init() { return this; }

NSObject* NSObject::retain()
{
    mRetainCount.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void NSObject::release()
{
    // fetch_sub returns the value before the subtraction, so 1 means this call dropped the last
    // reference. Acquire-release ordering lets the thread that runs dealloc() see what other
    // threads wrote before their own release.
    if (mRetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1) dealloc();
}

NSObject* NSObject::autorelease()
{
    NSAutoreleasePool::addObject(this);
    return this;
}

NSUInteger NSObject::retainCount() const { return mRetainCount.load(std::memory_order_relaxed); }

// An override frees its own resources first and calls this last, because the object no longer
// exists afterwards.
void NSObject::dealloc() { delete this; }

id NSObject::copyWithZone(NSZone*) { doesNotRecognizeSelector(sel("copyWithZone:")); }

id NSObject::mutableCopyWithZone(NSZone*) { doesNotRecognizeSelector(sel("mutableCopyWithZone:")); }

NSString* NSObject::className() const { return NSStringFromClass(getClass()); }

NSString* NSObject::description()
{
    return NSString::stringWithFormat("<%s: %p>", getClass()->name().c_str(), static_cast<const void*>(this));
}

BOOL NSObject::isEqual(id other) const { return other == this; }

// Goes by address just as isEqual() does. A class that overrides one needs to override both, so
// that equal objects keep equal hashes.
NSUInteger NSObject::hash() const { return reinterpret_cast<std::uintptr_t>(this); }

BOOL NSObject::isKindOfClass(Class cls) const { return getClass()->isSubclassOfClass(cls); }

BOOL NSObject::isMemberOfClass(Class cls) const { return getClass() == cls; }

BOOL NSObject::respondsToSelector(SEL selector) const { return getClass()->instancesRespondToSelector(selector); }

namespace {

template <class... A> id PerformWithObjects(id receiver, SEL selector, A... objects)
{
    const NSMethod* method = receiver->getClass()->methodForSelector(selector);
    // This call raises and does not return, so method is not null below.
    if (!method) receiver->doesNotRecognizeSelector(selector);
    // The stored function must match in argument count and result. The void form is tried first
    // and yields nil, then the form that returns an object; anything else raises.
    if (auto* call = method->invoker<void(id, A...)>()) {
        (*call)(receiver, objects...);
        return nil;
    }
    if (auto* call = method->invoker<id(id, A...)>()) return (*call)(receiver, objects...);
    NSRuntimeDetail::RaiseWrongSignature(receiver, selector);
}

} // namespace

id NSObject::performSelector(SEL selector) { return PerformWithObjects(this, selector); }

id NSObject::performSelector(SEL selector, id object) { return PerformWithObjects(this, selector, object); }

id NSObject::performSelector(SEL selector, id object1, id object2)
{
    return PerformWithObjects(this, selector, object1, object2);
}

void NSObject::doesNotRecognizeSelector(SEL selector) const
{
    NSException::raise(NSInvalidArgumentException, "-[%s %s]: unrecognized selector sent to instance %p",
                       getClass()->name().c_str(), sel_getName(selector), static_cast<const void*>(this));
}
