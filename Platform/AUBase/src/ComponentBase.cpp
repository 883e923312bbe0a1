/*
 * Turns component calls into method calls on an object and C++ exceptions into status codes.
 * ComponentEntryDispatch checks its arguments, handles closing itself and sends other selectors to
 * DispatchComponentCall. Derived classes extend that method and CanDo together, so that the
 * selectors announced match those handled.
 */
#include <AUBase/ComponentBase.h>

#include <new>

ComponentBase::ComponentBase(ComponentInstance instance) : mComponentInstance(instance) {
    if (instance) mComponentDescription = instance->description;
}

ComponentBase::~ComponentBase() = default;

void ComponentBase::PostConstructor() {}

void ComponentBase::PreDestructor() {}

OSStatus ComponentBase::Version() { return 0; }

// Rethrows the exception being handled to find its type, so it must be called from within a catch
// block; with no active exception, throw ends the process.
OSStatus ComponentBase::StatusFromCurrentException() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    } catch (OSStatus status) {
        // Catch clauses do not convert between integer types, so a thrown 16-bit code needs its
        // own handler below.
        return status;
    } catch (SInt16 status) {
        return status;
    } catch (...) {
        return kAudioUnitErr_Unknown;
    }
}

OSStatus ComponentBase::ComponentEntryDispatch(ComponentParameters* params, ComponentBase* object) {
    if (!params) return kAudio_ParamError;
    if (!object) return badComponentInstance;
    try {
        if (params->what == kComponentCloseSelect) {
            // Runs while the object is still whole, before delete begins to take it apart.
            object->PreDestructor();
            delete object;
            return noErr;
        }
        return object->DispatchComponentCall(*params);
    } catch (...) {
        return StatusFromCurrentException();
    }
}

// Tells whether the caller supplied at least count parameter words; it must pass before
// params.params is read.
bool ComponentBase::HasWords(const ComponentParameters& params, UInt32 count) {
    return count <= kComponentParametersMaxWords && params.paramSize >= count * sizeof(ComponentParamWord);
}

OSStatus ComponentBase::DispatchComponentCall(const ComponentParameters& params) {
    switch (params.what) {
    case kComponentVersionSelect:
        return Version();
    case kComponentCanDoSelect:
        if (!HasWords(params, 1)) return kAudio_ParamError;
        // The answer travels in the status result: 1 for yes, 0 for no.
        return CanDo(ComponentParamTo<SInt16>(params.params[0])) ? 1 : 0;
    default:
        return badComponentSelector;
    }
}

bool ComponentBase::CanDo(SInt16 selector) const {
    switch (selector) {
    case kComponentOpenSelect:
    case kComponentCloseSelect:
    case kComponentCanDoSelect:
    case kComponentVersionSelect:
        return true;
    default:
        return false;
    }
}
