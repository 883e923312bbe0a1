// The root of every component object: holds the component instance it was opened
// as, and turns one parameter block into a call on the object.
#pragma once

#include <AudioUnit/AudioUnit.h>

class ComponentBase {
public:
    explicit ComponentBase(ComponentInstance instance);
    virtual ~ComponentBase();
    ComponentBase(const ComponentBase&) = delete;
    ComponentBase& operator=(const ComponentBase&) = delete;

    // Runs once after the constructor, where virtual calls reach the derived class.
    virtual void PostConstructor();
    // Runs once before the object is deleted by the close call, the last point where
    // virtual calls reach the derived class.
    virtual void PreDestructor();
    virtual OSStatus Version();

    ComponentInstance GetComponentInstance() const { return mComponentInstance; }
    // The description the instance was opened with.
    const ComponentDescription& GetComponentDescription() const { return mComponentDescription; }

    // One call on the object. Close runs PreDestructor and deletes it. An exception
    // leaving the call becomes a status: std::bad_alloc memFullErr, a thrown OSStatus
    // or SInt16 that code, anything else kAudioUnitErr_Unknown (-1).
    static OSStatus ComponentEntryDispatch(ComponentParameters* params, ComponentBase* object);
    // The status for the exception being handled; call only inside a catch block.
    static OSStatus StatusFromCurrentException() noexcept;

protected:
    // Selectors this class answers: version and can-do; every other one is
    // badComponentSelector. Subclasses answer theirs and pass the rest on.
    virtual OSStatus DispatchComponentCall(const ComponentParameters& params);
    virtual bool CanDo(SInt16 selector) const;
    // Whether the block carries at least count words.
    static bool HasWords(const ComponentParameters& params, UInt32 count);

private:
    ComponentInstance mComponentInstance;
    ComponentDescription mComponentDescription{};
};
