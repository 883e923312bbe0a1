// The handler that failed assertions go to: it logs the failure naming the class,
// method (or function), file and line, then raises NSInternalInconsistencyException
// with the description as reason.
#pragma once

#include <Foundation/NSObject.h>

class NSAssertionHandler : public NSSubclass<NSAssertionHandler, NSObject> {
public:
    // The shared handler; it is never destroyed.
    static NSAssertionHandler* currentHandler();

    // Logs "*** Assertion failure in -[Class method], file:line" and raises.
    [[noreturn]] void handleFailureInMethod(SEL selector, id object, NSString* fileName, NSInteger line,
                                            const char* format, ...);
    [[noreturn]] void handleFailureInMethod(SEL selector, id object, NSString* fileName, NSInteger line,
                                            NSString* format, ...);
    // Logs "*** Assertion failure in function(), file:line" and raises.
    [[noreturn]] void handleFailureInFunction(NSString* functionName, NSString* fileName, NSInteger line,
                                              const char* format, ...);

    NSAssertionHandler* retain() override { return this; }
    void release() override {}
    NSAssertionHandler* autorelease() override { return this; }
    NSUInteger retainCount() const override { return 4294967295u; }
};
