// How the widgets send an action: to the given target when it answers the selector,
// else (nil target) to the first object of the responder chain that answers it.
#pragma once

#include <Foundation/NSObject.h>

namespace AppKitWidgetsDetail {

// Answers whether some object received the action. Exceptions go to the caller.
BOOL SendAction(SEL action, id target, id sender);

} // namespace AppKitWidgetsDetail
