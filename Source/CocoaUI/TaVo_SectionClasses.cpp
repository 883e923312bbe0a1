// The section controllers of the edited pad and the section presets, as interface
// files name them.
#include "PV_PresetController.h"
#include "RK_DistortionPresetController.h"
#include "RK_EnvPresetController.h"
#include "TaVo_BassDrumController.h"
#include "TaVo_BundleClasses.h"
#include "TaVo_DistortionController.h"
#include "TaVo_ElectroHiHatController.h"
#include "TaVo_Env1Controller.h"
#include "TaVo_FilterController.h"
#include "TaVo_LFO1Controller.h"
#include "TaVo_ModelController.h"
#include "TaVo_WoodDrumController.h"

#include <Foundation/NSBundle.h>

// The template arguments hand over the class types themselves, so a controller added here also
// needs its header included above; one left out of the list is not registered by this group. The
// group is a namespace-scope constant, so its constructor runs during static initialisation, ahead
// of ordinary code.
const TaVo_BundleClasses::Group kSectionClasses(
    "sections",
    NSRegisterClasses<TaVo_Env1Controller, TaVo_LFO1Controller, TaVo_DistortionController, TaVo_FilterController,
                      TaVo_ModelController, TaVo_BassDrumController, TaVo_WoodDrumController,
                      TaVo_ElectroHiHatController, PV_PresetController, RK_EnvPresetController,
                      RK_DistortionPresetController>);
