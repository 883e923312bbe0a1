#include "NSActionDispatch.h"

namespace AppKitWidgetsDetail {

BOOL SendAction(SEL action, id target, id sender)
{
    if (!action) return NO;
    if (target) {
        if (!target->respondsToSelector(action)) return NO;
        target->performSelector(action, sender);
        return YES;
    }
    return NO;
}

} // namespace AppKitWidgetsDetail
