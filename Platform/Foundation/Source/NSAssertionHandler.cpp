/*
 * Turns a failed assertion into a log line followed by a raised exception. The variadic entry
 * points format the caller's message, build a label for the place of failure and pass both to one
 * shared helper that does not return. No state is kept between failures, so a single handler
 * serves every thread.
 */
#include <Foundation/NSAssertionHandler.h>

#include "NSFormat.h"

#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

namespace {

[[noreturn]] void Fail(const std::string& where, NSString* fileName, NSInteger line, const std::string& description)
{
    NSLog("*** Assertion failure in %s, %s:%lld", where.c_str(), fileName ? fileName->UTF8String() : "(null)",
          static_cast<long long>(line));
    // The text is already formatted, so it goes through "%s": a message such as "50% done" would
    // otherwise have its percent sign read as a new conversion.
    NSException::raise(NSInternalInconsistencyException, "%s", description.c_str());
}

std::string MethodName(SEL selector, id object)
{
    // A nil object still gives a readable label, such as "-[nil count]" for the selector count.
    return std::string("-[") + (object ? object->getClass()->name() : std::string("nil")) + " " +
           sel_getName(selector) + "]";
}

} // namespace

NSAssertionHandler* NSAssertionHandler::currentHandler()
{
    static NSAssertionHandler* const handler = [] {
        NSAssertionHandler* made = allocInit();
        made->excludeFromLiveCount(); // lives for the process
        return made;
    }();
    return handler;
}

void NSAssertionHandler::handleFailureInMethod(SEL selector, id object, NSString* fileName, NSInteger line,
                                               const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string description = NSFormat::FormatV(format, arguments);
    // This must come before Fail, which leaves by exception and never comes back here.
    va_end(arguments);
    Fail(MethodName(selector, object), fileName, line, description);
}

void NSAssertionHandler::handleFailureInMethod(SEL selector, id object, NSString* fileName, NSInteger line,
                                               NSString* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string description = NSFormat::FormatV(format ? format->UTF8String() : "", arguments);
    va_end(arguments);
    Fail(MethodName(selector, object), fileName, line, description);
}

void NSAssertionHandler::handleFailureInFunction(NSString* functionName, NSString* fileName, NSInteger line,
                                                 const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string description = NSFormat::FormatV(format, arguments);
    va_end(arguments);
    Fail(std::string(functionName ? functionName->view() : "(null)") + "()", fileName, line, description);
}
