// The editor's own classes that interface files and hosts name.
#include "TaVo_AccentController.h"
#include "TaVo_BundleClasses.h"
#include "TaVo_ContainerViews.h"
#include "TaVo_ControllerClasses.h"
#include "TaVo_PadController.h"
#include "TaVo_PreferenceController.h"
#include "Tarvokinelle_View.h"
#include "Tarvokinelle_ViewFactory.h"

#include <Foundation/NSBundle.h>

// Registers these classes as one group named "editor". The list is fixed at compile time, so a
// class that should belong to the group has to be added as a template argument. Section
// controllers such as TaVo_DistortionController are not in it.
const TaVo_BundleClasses::Group kEditorClasses(
    "editor",
    NSRegisterClasses<Tarvokinelle_ViewFactory, Tarvokinelle_View, TaVo_PreferenceController, TaVo_ControllerClass,
                      TaVo_PadController, TaVo_AccentController,
                      TaVo_EditorView, TaVo_SetupView, TaVo_Env1TabView, TaVo_Env2TabView, TaVo_LFO1TabView,
                      TaVo_LFO2TabView, TaVo_FilterTabView, TaVo_DistortionTabView, TaVo_BassDrumView,
                      TaVo_WoodDrumView, TaVo_ElectroHiHatView, TaVo_PadMainView, TaVo_PadTriggerView>);
