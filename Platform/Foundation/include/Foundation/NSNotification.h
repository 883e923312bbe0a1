#pragma once

#include <Foundation/NSObject.h>

class NSDictionary;

// A named event with the object it is about (a panel for "NSWindowWillCloseNotification",
// a text field for the end of editing) and optional extra information.
class NSNotification : public NSSubclass<NSNotification, NSObject> {
public:
    // Autoreleased.
    static NSNotification* notificationWithName(NSString* name, id object, NSDictionary* userInfo = nil);
    NSNotification* initWithName(NSString* name, id object, NSDictionary* userInfo);

    NSString* name() const noexcept { return mName; }
    id object() const noexcept { return mObject; }
    NSDictionary* userInfo() const noexcept { return mUserInfo; }

protected:
    void dealloc() override;

private:
    NSString* mName = nil;       // copied
    id mObject = nil;            // retained
    NSDictionary* mUserInfo = nil; // retained
};
