// The level meter.
#include "TaVo_BundleClasses.h"
#include "TaVo_Meter.h"

const TaVo_BundleClasses::Group kMeterClasses("meter", NSRegisterClasses<TaVo_Meter>);
