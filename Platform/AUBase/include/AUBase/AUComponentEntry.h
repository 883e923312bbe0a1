// The component entry of an audio unit class T (constructed from its component
// instance). An instrument's exported entry is then one line:
//   extern "C" OSStatus MyEntry(ComponentParameters* p, void* s) { return AUComponentEntry<MyUnit>(p, s); }
#pragma once

#include <AUBase/ComponentBase.h>

#include <memory>

template <class T> OSStatus AUComponentEntry(ComponentParameters* params, void* storage) {
    if (!params) return kAudio_ParamError;
    if (params->what == kComponentOpenSelect) {
        if (params->paramSize < sizeof(ComponentParamWord)) return kAudio_ParamError;
        const auto instance = ComponentParamTo<ComponentInstance>(params->params[0]);
        if (!instance) return kAudio_ParamError;
        try {
            auto object = std::make_unique<T>(instance);
            object->PostConstructor();
            ComponentBase* base = object.release();
            SetComponentInstanceStorage(instance, base);
            return noErr;
        } catch (...) {
            return ComponentBase::StatusFromCurrentException();
        }
    }
    if (!storage) return badComponentInstance;
    return ComponentBase::ComponentEntryDispatch(params, static_cast<ComponentBase*>(storage));
}
