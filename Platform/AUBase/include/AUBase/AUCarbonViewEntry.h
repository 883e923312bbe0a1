// The component entry of a view component class T (an AUCarbonViewBase constructed from
// its component instance). The exported entry is then one line:
//   extern "C" OSStatus MyViewEntry(ComponentParameters* p, void* s) { return AUCarbonViewEntry<MyView>(p, s); }
#pragma once

#include <AUBase/AUCarbonViewBase.h>
#include <AUBase/AUComponentEntry.h>

#include <concepts>

template <class T>
    requires std::derived_from<T, AUCarbonViewBase>
OSStatus AUCarbonViewEntry(ComponentParameters* params, void* storage)
{
    return AUComponentEntry<T>(params, storage);
}
