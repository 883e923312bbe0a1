/*
 * Carries a name, an object and user info from poster to observers. The name is copied, so later
 * edits to a mutable string do not show, while the other two are retained until dealloc.
 */
#include <Foundation/NSNotification.h>

#include <Foundation/NSDictionary.h>
#include <Foundation/NSString.h>

NSNotification* NSNotification::notificationWithName(NSString* name, id object, NSDictionary* userInfo)
{
    return NSAutorelease(alloc()->initWithName(name, object, userInfo));
}

NSNotification* NSNotification::initWithName(NSString* name, id object, NSDictionary* userInfo)
{
    if (!super::init()) return nil;
    mName = name ? static_cast<NSString*>(name->copy()) : nil;
    mObject = NSRetain(object);
    mUserInfo = NSRetain(userInfo);
    return this;
}

void NSNotification::dealloc()
{
    NSRelease(mName);
    NSRelease(mObject);
    NSRelease(mUserInfo);
    super::dealloc();
}
