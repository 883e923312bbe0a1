/*
 * Builds exception objects from a name, a reason and user info, and throws them wrapped in the C++
 * type NSRaisedException. The raise functions with a format build the reason text, create the
 * exception and hand their owned reference to the wrapper, which releases it on destruction.
 * Copying a wrapper takes a further reference, so the exception lives while a wrapper still holds
 * it. LogContainedException writes a caught exception to the log.
 */
#include <Foundation/NSException.h>

#include "NSFormat.h"

#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

NSString* const NSGenericException = "NSGenericException"_ns;
NSString* const NSInternalInconsistencyException = "NSInternalInconsistencyException"_ns;
NSString* const NSInvalidArgumentException = "NSInvalidArgumentException"_ns;
NSString* const NSRangeException = "NSRangeException"_ns;

NSException* NSException::exceptionWithName(NSString* name, NSString* reason, id userInfo)
{
    return NSAutorelease(alloc()->initWithName(name, reason, userInfo));
}

void NSException::raise(NSString* name, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string reason = NSFormat::FormatV(format, arguments);
    va_end(arguments);
    NSString* reasonString = NSString::alloc()->initWithUTF8String(reason.c_str());
    NSException* exception = alloc()->initWithName(name, reasonString, nil);
    // initWithName holds its own copy of the reason, so this reference must go before the throw
    // leaves the function.
    reasonString->release();
    throw NSRaisedException(exception);
}

void NSException::raise(NSString* name, NSString* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // A nil format gives an empty reason, not a failure while raising.
    std::string reason = NSFormat::FormatV(format ? format->UTF8String() : "", arguments);
    va_end(arguments);
    NSString* reasonString = NSString::alloc()->initWithUTF8String(reason.c_str());
    NSException* exception = alloc()->initWithName(name, reasonString, nil);
    reasonString->release();
    throw NSRaisedException(exception);
}

NSException* NSException::initWithName(NSString* name, NSString* reason, id userInfo)
{
    if (!super::init()) return nil;
    // Copying fixes the text, so a mutable string changed later does not alter the exception.
    mName = name ? static_cast<NSString*>(name->copy()) : nil;
    mReason = reason ? static_cast<NSString*>(reason->copy()) : nil;
    mUserInfo = userInfo ? userInfo->retain() : nil;
    return this;
}

void NSException::raise()
{
    // The wrapper adopts a reference and releases it later. This retain supplies it, so the
    // caller's own reference stays intact.
    retain();
    throw NSRaisedException(this);
}

NSString* NSException::description() { return mReason ? mReason : "(null)"_ns; }

void NSException::dealloc()
{
    if (mName) mName->release();
    if (mReason) mReason->release();
    if (mUserInfo) mUserInfo->release();
    super::dealloc();
}

NSRaisedException::NSRaisedException(NSException* adopted) : mException(adopted)
{
    // Joins name and reason, as in "NSRangeException: index 5". Without a name the text starts
    // with "NSException", and without a reason it ends after the colon and space.
    mWhat = std::string(mException && mException->name() ? mException->name()->view() : "NSException") + ": " +
            std::string(mException && mException->reason() ? mException->reason()->view() : "");
}

NSRaisedException::NSRaisedException(const NSRaisedException& other) noexcept
    : std::exception(other), mException(other.mException), mWhat(other.mWhat)
{
    if (mException) mException->retain();
}

NSRaisedException& NSRaisedException::operator=(const NSRaisedException& other) noexcept
{
    if (this == &other) return *this;
    // Retain comes before release because both wrappers may hold the same exception, and releasing
    // first could destroy it.
    if (other.mException) other.mException->retain();
    if (mException) mException->release();
    mException = other.mException;
    mWhat = other.mWhat;
    return *this;
}

NSRaisedException::~NSRaisedException()
{
    if (mException) mException->release();
}

void NSRuntimeDetail::LogContainedException(const char* context, const char* name, const char* reason) noexcept
{
    try {
        if (reason)
            NSLog("*** Exception caught in %s: %s: %s", context ? context : "callback", name, reason);
        else
            NSLog("*** Exception caught in %s: %s", context ? context : "callback", name);
    } catch (...) {
        // Logging must not let anything escape a dispatcher.
    }
}
