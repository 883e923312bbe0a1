// Exceptions: an NSException names what went wrong (its name, one of the constants
// below) and why (its reason). raise throws it as a C++ exception of type
// NSRaisedException, which keeps the NSException alive while it travels.
//
// No exception may unwind out of an event handler, a timer, a notification or a
// listener callback: whatever dispatches those wraps each call in NSCatchAndLog,
// which logs the exception (NSLog) and carries on.
#pragma once

#include <Foundation/NSObject.h>

#include <exception>
#include <string>
#include <utility>

extern NSString* const NSGenericException;
extern NSString* const NSInternalInconsistencyException;
extern NSString* const NSInvalidArgumentException;
extern NSString* const NSRangeException;

class NSException : public NSSubclass<NSException, NSObject> {
public:
    // Autoreleased.
    static NSException* exceptionWithName(NSString* name, NSString* reason, id userInfo = nil);
    // Throws an exception whose reason is the printf-style format (with %@ for objects).
    [[noreturn]] static void raise(NSString* name, const char* format, ...);
    [[noreturn]] static void raise(NSString* name, NSString* format, ...);

    NSException* initWithName(NSString* name, NSString* reason, id userInfo);
    NSString* name() const noexcept { return mName; }
    NSString* reason() const noexcept { return mReason; }
    id userInfo() const noexcept { return mUserInfo; }
    // Throws the receiver.
    [[noreturn]] void raise();
    NSString* description() override; // the reason

protected:
    void dealloc() override;

private:
    NSString* mName = nil;
    NSString* mReason = nil;
    id mUserInfo = nil;
};

// The C++ exception that carries a raised NSException; copies share it.
class NSRaisedException : public std::exception {
public:
    // Takes over one reference to exception.
    explicit NSRaisedException(NSException* adopted);
    NSRaisedException(const NSRaisedException& other) noexcept;
    NSRaisedException& operator=(const NSRaisedException& other) noexcept;
    ~NSRaisedException() override;

    NSException* exception() const noexcept { return mException; }
    // "<name>: <reason>"
    const char* what() const noexcept override { return mWhat.c_str(); }

private:
    NSException* mException;
    std::string mWhat;
};

namespace NSRuntimeDetail {
void LogContainedException(const char* context, const char* name, const char* reason) noexcept;
}

// Calls f; an exception it throws is logged with the context ("timer", "mouseDown:",
// a callback's name) and goes no further. Answers whether f returned normally.
template <class F> bool NSCatchAndLog(const char* context, F&& f) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (const NSRaisedException& e) {
        NSRuntimeDetail::LogContainedException(context, e.what(), nullptr);
    } catch (const std::exception& e) {
        NSRuntimeDetail::LogContainedException(context, "C++ exception", e.what());
    } catch (...) {
        NSRuntimeDetail::LogContainedException(context, "unknown exception", nullptr);
    }
    return false;
}
