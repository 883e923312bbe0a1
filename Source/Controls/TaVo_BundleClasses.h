// The classes the editor bundle holds, registered group by group: each group of
// controls (and later the editor's own classes) lists its classes once, in its own
// source file, and the bundle's class registration entry registers every group that
// was linked in. A program that links the control library registers them the same
// way.
//
//     // In the group's own file, e.g. TaVo_SliderClasses.cpp:
//     const TaVo_BundleClasses::Group kSliderClasses(
//         "sliders", NSRegisterClasses<TaVo_BarSlider, TaVo_SimpleSlider, TaVo_TriangleSlider>);
#pragma once

#include <string>
#include <vector>

class TaVo_BundleClasses {
public:
    using Registration = void (*)();

    // Made at static initialisation, one per group: adds the group's registration.
    class Group {
    public:
        Group(const char* name, Registration registerClasses);
    };

    // Registers the classes of every group (asks for each class object); once is
    // enough, again changes nothing.
    static void registerAll();
    // The groups linked in, in the order they were added.
    static std::vector<std::string> groupNames();
};
