/*
 * Passes an action to the shared application, answering NO at once for a null selector.
 */
#include "NSActionDispatch.h"

#include <AppKit/NSApplication.h>

namespace AppKitWidgetsDetail {

BOOL SendAction(SEL action, id target, id sender)
{
    if (!action) return NO;
    return NSApplication::sharedApplication()->sendAction(action, target, sender);
}

} // namespace AppKitWidgetsDetail
