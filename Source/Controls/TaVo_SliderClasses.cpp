// The sliders: the bar slider, the pan and triangle sliders, the bubble slider, the XY
// controller and the dial.
#include "PV_CircularSlider.h"
#include "TaVo_BarSlider.h"
#include "TaVo_BubbleSlider.h"
#include "TaVo_BundleClasses.h"
#include "TaVo_SimpleSlider.h"
#include "TaVo_TriangleSlider.h"
#include "TaVo_XYController.h"

const TaVo_BundleClasses::Group kSliderClasses(
    "sliders", NSRegisterClasses<TaVo_BaseSlider, TaVo_BarSlider, TaVo_SimpleSlider, TaVo_TriangleSlider,
                                 TaVo_BubbleSlider, TaVo_XYController, PV_CircularSlider>);
