// The calls between the host-window view and its panel controller. Each runs inside
// an autorelease pool of its own; a null controller is ignored. Main thread only.
#pragma once

#include "TaVo_CarbonController.h"

// A controller for the unit, called back after hides, for the host's window; null
// when the controller could not be made (the reason is logged).
TaVo_CarbonController* CreateCarbonController(TaVo_WindowCallBack callBack, AudioUnit unit, WindowRef window);
OSStatus ShowCocoaWindow(TaVo_CarbonController* controller);
OSStatus HideCocoaWindow(TaVo_CarbonController* controller);
OSStatus ReleaseCarbonController(TaVo_CarbonController* controller);
SInt32 DummyWindowCallBack(SInt32 value);
