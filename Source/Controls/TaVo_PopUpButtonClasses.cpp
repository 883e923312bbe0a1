// The editor's menus: the pop-up button, its cell and the variant with a switch.
#include "TaVo_BundleClasses.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_PopUpButtonCell.h"
#include "TaVo_PopUpButtonWithSwitch.h"

const TaVo_BundleClasses::Group kPopUpButtonClasses(
    "popups", NSRegisterClasses<TaVo_PopUpButton, TaVo_PopUpButtonCell, TaVo_PopUpButtonWithSwitch>);
