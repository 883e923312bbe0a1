// The buttons, the segment switch, the selectors, the pad trigger button and the check
// and up-down buttons, findable by name for the interface files.
#include "TaVo_BundleClasses.h"
#include "TaVo_CheckButton.h"
#include "TaVo_CheckButtonCell.h"
#include "TaVo_FramedSelector.h"
#include "TaVo_GridSelector.h"
#include "TaVo_OnOffButton.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_PowerButton.h"
#include "TaVo_PushButton.h"
#include "TaVo_SoloButton.h"
#include "TaVo_Switch.h"
#include "TaVo_TargetButton.h"
#include "TaVo_UpDownButton.h"

const TaVo_BundleClasses::Group kButtonClasses(
    "buttons", NSRegisterClasses<TaVo_OnOffButton, TaVo_PowerButton, TaVo_SoloButton, TaVo_PushButton, TaVo_TargetButton, TaVo_Switch, TaVo_FramedSelector, TaVo_GridSelector, TaVo_PadTriggerButton, TaVo_CheckButton, TaVo_CheckButtonCell, TaVo_UpDownButton>);
