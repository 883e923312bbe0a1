/*
 * Delivers notifications to registered observers, synchronously on the posting thread.
 * Registrations sit in mObservations under mMutex, and a post copies the matching ones and calls
 * them in registration order. Each registration shares an atomic live flag with its copies, so a
 * removal also reaches a post already under way. The default center ignores reference counting and
 * lasts for the process.
 */
#include <Foundation/NSNotificationCenter.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSException.h>
#include <Foundation/NSNotification.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <string>

NSNotificationCenter* NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter* const center = [] {
        NSNotificationCenter* made = allocInit();
        // From here on retain, release and autorelease do nothing for this object, so an
        // unbalanced release cannot destroy it.
        made->mShared = true;
        made->excludeFromLiveCount(); // lives for the process
        return made;
    }();
    return center;
}

NSNotificationCenter* NSNotificationCenter::retain()
{
    if (!mShared) super::retain();
    return this;
}

void NSNotificationCenter::release()
{
    if (!mShared) super::release();
}

NSNotificationCenter* NSNotificationCenter::autorelease()
{
    if (!mShared) super::autorelease();
    return this;
}

NSUInteger NSNotificationCenter::retainCount() const { return mShared ? 4294967295u : super::retainCount(); }

void NSNotificationCenter::dealloc()
{
    // Clearing the flags stops copies of these registrations from being called.
    for (Observation& observation : mObservations) {
        *observation.live = false;
        NSRelease(observation.name);
    }
    mObservations.clear();
    super::dealloc();
}

void NSNotificationCenter::addObserver(id observer, SEL selector, NSString* name, id object)
{
    if (!observer || !selector)
        NSException::raise(NSInvalidArgumentException, "*** -[NSNotificationCenter addObserver:selector:name:object:]: "
                                                       "observer and selector are required");
    // Checks the selector at registration, where the mistake is easy to find, not at some later
    // post.
    if (!observer->respondsToSelector(selector)) observer->doesNotRecognizeSelector(selector);
    std::lock_guard lock(mMutex);
    // The name is copied, but observer and object are not retained here. An observer must
    // therefore be removed before it is destroyed.
    mObservations.push_back({observer, selector, name ? static_cast<NSString*>(name->copy()) : nil, object,
                             std::make_shared<std::atomic<bool>>(true)});
}

// With nil for name and object, the filter matches every registration of this observer.
void NSNotificationCenter::removeObserver(id observer) { removeObserver(observer, nil, nil); }

void NSNotificationCenter::removeObserver(id observer, NSString* name, id object)
{
    std::vector<NSString*> names;
    {
        std::lock_guard lock(mMutex);
        std::erase_if(mObservations, [&](Observation& observation) {
            // A nil argument matches anything, but a given name does not match a registration made
            // without a name.
            bool match = observation.observer == observer &&
                         (!name || (observation.name && observation.name->isEqualToString(name))) &&
                         (!object || observation.object == object);
            if (match) {
                *observation.live = false;
                names.push_back(observation.name);
            }
            return match;
        });
    }
    // The names are released after the lock is gone, so no object is destroyed while it is held.
    for (NSString* removed : names) NSRelease(removed);
}

void NSNotificationCenter::postNotification(NSNotification* notification)
{
    if (!notification) return;
    NSString* name = notification->name();
    // The center stays locked while it delivers (observers may add and remove on this
    // thread): once removeObserver has returned on another thread, no call to that
    // observer is under way or still to come, so it may go away.
    std::lock_guard lock(mMutex);
    // Observers may change mObservations during delivery, which would break iterating it directly.
    // One added during this post is first called by the next. Only live, observer and selector may
    // be used from the copies later, as a removal releases the name.
    std::vector<Observation> calls;
    for (const Observation& observation : mObservations)
        if ((!observation.name || (name && observation.name->isEqualToString(name))) &&
            (!observation.object || observation.object == notification->object()))
            calls.push_back(observation);
    notification->retain(); // an observer may release the last other reference
    std::string context = std::string("notification ") + (name ? name->UTF8String() : "(null)");
    for (const Observation& observation : calls) {
        if (!*observation.live) continue; // removed by an earlier observer of this post
        // Objects autoreleased by one observer are freed before the next is called.
        NSAutoreleaseScope pool;
        NSCatchAndLog(context.c_str(), [&] { observation.observer->performSelector(observation.selector, notification); });
    }
    notification->release();
}

void NSNotificationCenter::postNotificationName(NSString* name, id object) { postNotificationName(name, object, nil); }

void NSNotificationCenter::postNotificationName(NSString* name, id object, NSDictionary* userInfo)
{
    // The notification is owned here and released after delivery, so posting needs no autorelease
    // pool of its own.
    NSNotification* notification = NSNotification::alloc()->initWithName(name, object, userInfo);
    postNotification(notification);
    notification->release();
}
