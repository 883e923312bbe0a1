// Registers the widget classes by name, so that interface files can make them
// ("NSTextField", "NSPopUpButton", ...). Done when the library that holds them
// loads; calling it again changes nothing.
#pragma once

void NSRegisterWidgetClasses();
