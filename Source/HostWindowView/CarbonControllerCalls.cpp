/*
 * Wraps the panel controller's life in plain functions: one creates it and hands out an owned
 * reference, two show and hide its panel, and one gives the reference up.
 */
#include "CarbonControllerCalls.h"

#include <Foundation/NSAutoreleasePool.h>

TaVo_CarbonController* CreateCarbonController(TaVo_WindowCallBack callBack, AudioUnit unit, WindowRef window)
{
    NSAutoreleaseScope pool;
    TaVo_CarbonController* controller = TaVo_CarbonController::alloc()->initWithAU(unit);
    if (!controller) return nullptr;
    controller->setCallBack(callBack);
    // Puts the editor view into the panel; initWithAU used the unit only to find the bundle.
    controller->setAU(unit);
    controller->setWindowRef(window);
    return controller;
}

OSStatus ShowCocoaWindow(TaVo_CarbonController* controller)
{
    NSAutoreleaseScope pool;
    if (controller) controller->showWindow();
    return noErr;
}

OSStatus HideCocoaWindow(TaVo_CarbonController* controller)
{
    NSAutoreleaseScope pool;
    if (controller) controller->hideWindow();
    return noErr;
}

OSStatus ReleaseCarbonController(TaVo_CarbonController* controller)
{
    NSAutoreleaseScope pool;
    NSRelease(controller);
    return noErr;
}

SInt32 DummyWindowCallBack(SInt32) { return 0; }
