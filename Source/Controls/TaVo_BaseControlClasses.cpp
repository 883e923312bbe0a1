// The foundation of the control library: the base control, the look objects, the
// gradients and the rounded paths.
#include "TaVo_BaseControl.h"
#include "TaVo_BundleClasses.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_Gradient.h"
#include "TaVo_ImageManager.h"
#include "TaVo_Rect.h"

const TaVo_BundleClasses::Group kBaseControlClasses(
    "base", NSRegisterClasses<TaVo_BaseControl, TaVo_GUIStyle, TaVo_ImageManager, TaVo_Gradient, TaVo_Rect>);
