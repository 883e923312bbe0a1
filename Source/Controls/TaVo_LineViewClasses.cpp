// The segment editor and the velocity-curve control built on it.
#include "TaVo_BundleClasses.h"
#include "TaVo_LineView.h"
#include "TaVo_VelocityCurveView.h"

const TaVo_BundleClasses::Group kLineViewClasses("line views",
                                                 NSRegisterClasses<TaVo_LineView, TaVo_VelocityCurveView>);
