// The editor bundle's class registration entry: the host's bundle loader calls it
// once, when it loads the bundle, so that the interface files and the view factory
// can find the bundle's classes by name.
#include "TaVo_BundleClasses.h"

#include <Foundation/NSBundle.h>

extern "C" __attribute__((visibility("default"))) void NSBundleRegisterClasses()
{
    TaVo_BundleClasses::registerAll();
}
