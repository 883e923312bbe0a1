// Delivers notifications to the observers registered for them, synchronously, on the
// posting thread, in the order the observers were added; posts from several threads
// are delivered one after the other. Observers are not retained: an observer removes
// itself (removeObserver:) before it goes away, and once that call has returned no
// delivery to it is under way on any thread. An observer's
// method takes the notification (void name(NSNotification*), listed in its class
// table); an exception it throws is logged and does not reach the poster or the
// other observers.
#pragma once

#include <Foundation/NSObject.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class NSDictionary;
class NSNotification;

class NSNotificationCenter : public NSSubclass<NSNotificationCenter, NSObject> {
public:
    // The process-wide center; it is never destroyed.
    static NSNotificationCenter* defaultCenter();

    // name nil: every notification; object nil: from any sender. The same observer,
    // selector, name and object added twice is called twice.
    void addObserver(id observer, SEL selector, NSString* name, id object);
    void removeObserver(id observer);
    // nil name or object: any.
    void removeObserver(id observer, NSString* name, id object);

    void postNotification(NSNotification* notification);
    void postNotificationName(NSString* name, id object);
    void postNotificationName(NSString* name, id object, NSDictionary* userInfo);

    NSNotificationCenter* retain() override;
    void release() override;
    NSNotificationCenter* autorelease() override;
    NSUInteger retainCount() const override;

protected:
    void dealloc() override;

private:
    struct Observation {
        id observer;
        SEL selector;
        NSString* name; // copied, or nil
        id object;      // not retained, compared by identity
        std::shared_ptr<std::atomic<bool>> live; // cleared on removal, seen by a post under way
    };

    bool mShared = false;
    std::recursive_mutex mMutex;
    std::vector<Observation> mObservations;
};
