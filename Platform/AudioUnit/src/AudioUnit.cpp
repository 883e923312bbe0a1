// The audio-unit call layer: packs each call's arguments into a parameter block
// and hands it to the instance's entry.
#include <AudioUnit/AudioUnit.h>
#include <AudioUnit/AudioUnitCarbonView.h>

#include <initializer_list>
#include <new>

namespace {

// Words go into params in argument order, so the entry finds the first argument at params[0]. The
// block lives on this stack frame, so it and its address are good only until the entry returns.
OSStatus Call(ComponentInstance instance, SInt16 selector, std::initializer_list<ComponentParamWord> words) {
    ComponentParameters params{};
    params.what = selector;
    UInt32 count = 0;
    for (ComponentParamWord word : words) params.params[count++] = word;
    // The size counts only the words filled in, not the whole array: three arguments give three
    // times sizeof(ComponentParamWord), and a call without arguments gives 0.
    params.paramSize = static_cast<UInt8>(count * sizeof(ComponentParamWord));
    return CallComponentDispatch(instance, &params);
}

// Turns each argument into one word with ComponentParamFrom and passes the list to Call. The
// compile-time check on the argument count is what keeps the unchecked index in Call inside the
// params array.
template <typename... Args> OSStatus CallWith(ComponentInstance instance, SInt16 selector, Args... args) {
    static_assert(sizeof...(Args) <= kComponentParametersMaxWords);
    return Call(instance, selector, {ComponentParamFrom(args)...});
}

} // namespace

// Creates an instance record and sends it the open call. The caller receives the instance only if
// the entry answers noErr; on each error after the argument check *outInstance stays null.
OSStatus OpenAComponentWithEntry(ComponentRoutine entry, const ComponentDescription* desc,
                                 ComponentInstance* outInstance) {
    if (!entry || !outInstance) return kAudio_ParamError;
    *outInstance = nullptr;
    auto* record = new (std::nothrow) ComponentInstanceRecord{};
    if (!record) return memFullErr;
    // The entry must be in place before the open call, because CallComponentDispatch answers
    // badComponentInstance without it.
    record->entry = entry;
    if (desc) record->description = *desc;
    // The record is passed twice: as the instance to dispatch on and as the first parameter word.
    // From that word the entry learns its own instance and can attach its state with
    // SetComponentInstanceStorage.
    const OSStatus status = CallWith(record, kComponentOpenSelect, record);
    if (status != noErr) {
        // A failed open deletes the record without sending a close call, so the entry has to undo
        // its own partial work before it returns the error.
        delete record;
        return status;
    }
    *outInstance = record;
    return noErr;
}

// Sends the close call and then deletes the record even when the entry reports an error. The
// status is informative only: the instance must not be used again after this returns, unless it
// was null.
OSStatus CloseComponent(ComponentInstance instance) {
    if (!instance) return kAudio_ParamError;
    const OSStatus status = CallWith(instance, kComponentCloseSelect);
    delete instance;
    return status;
}

void* GetComponentInstanceStorage(ComponentInstance instance) { return instance ? instance->storage : nullptr; }

void SetComponentInstanceStorage(ComponentInstance instance, void* storage) {
    if (instance) instance->storage = storage;
}

// Copies the description stored at open time; the entry is not asked.
OSStatus GetComponentInstanceDescription(ComponentInstance instance, ComponentDescription* outDesc) {
    if (!instance || !outDesc) return kAudio_ParamError;
    *outDesc = instance->description;
    return noErr;
}

// The single point through which the wrappers in this layer reach an entry. A null instance is
// answered here with kAudio_ParamError, which is why the wrappers below do not test for it.
OSStatus CallComponentDispatch(ComponentInstance instance, ComponentParameters* params) {
    if (!instance || !params) return kAudio_ParamError;
    if (!instance->entry) return badComponentInstance;
    // Storage is read afresh for each call, so a pointer set during the open call reaches the
    // entry as its second argument from the next call on.
    return instance->entry(params, instance->storage);
}

OSStatus CallComponentVersion(ComponentInstance instance) { return CallWith(instance, kComponentVersionSelect); }

// The selector asked about travels as a parameter word, while the call itself goes out under
// kComponentCanDoSelect. The entry's answer is returned unchanged.
OSStatus CallComponentCanDo(ComponentInstance instance, SInt16 selector) {
    return CallWith(instance, kComponentCanDoSelect, selector);
}

OSStatus AudioUnitInitialize(AudioUnit unit) { return CallWith(unit, kAudioUnitInitializeSelect); }

OSStatus AudioUnitUninitialize(AudioUnit unit) { return CallWith(unit, kAudioUnitUninitializeSelect); }

OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                  AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable) {
    return CallWith(unit, kAudioUnitGetPropertyInfoSelect, inID, inScope, inElement, outDataSize, outWritable);
}

// Pointers travel as words, so the entry works directly on the caller's outData and ioDataSize;
// nothing is copied or checked on the way.
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize) {
    return CallWith(unit, kAudioUnitGetPropertySelect, inID, inScope, inElement, outData, ioDataSize);
}

OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize) {
    return CallWith(unit, kAudioUnitSetPropertySelect, inID, inScope, inElement, inData, inDataSize);
}

OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID inID,
                                      AudioUnitPropertyListenerProc inProc, void* inProcUserData) {
    return CallWith(unit, kAudioUnitAddPropertyListenerSelect, inID, inProc, inProcUserData);
}

// Passes both the procedure and its user data, so the entry can tell apart two registrations of
// one procedure that differ only in user data.
OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID inID,
                                                     AudioUnitPropertyListenerProc inProc, void* inProcUserData) {
    return CallWith(unit, kAudioUnitRemovePropertyListenerWithUserDataSelect, inID, inProc, inProcUserData);
}

OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue) {
    return CallWith(unit, kAudioUnitGetParameterSelect, inID, inScope, inElement, outValue);
}

// The entry sees ID, scope, element, value and frame offset at params[0] to params[4], in that
// order.
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue,
                               UInt32 inBufferOffsetInFrames) {
    return CallWith(unit, kAudioUnitSetParameterSelect, inID, inScope, inElement, inValue, inBufferOffsetInFrames);
}

// Five words reach the entry, from the action flags at params[0] to the buffer list at params[4].
// The call is synchronous and this layer allocates nothing on the heap for it.
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                         AudioBufferList* ioData) {
    return CallWith(unit, kAudioUnitRenderSelect, ioActionFlags, inTimeStamp, inOutputBusNumber, inNumberFrames,
                    ioData);
}

OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope inScope, AudioUnitElement inElement) {
    return CallWith(unit, kAudioUnitResetSelect, inScope, inElement);
}

// Status and the two data values go as separate words, not packed into one.
OSStatus MusicDeviceMIDIEvent(MusicDeviceComponent unit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame) {
    return CallWith(unit, kMusicDeviceMIDIEventSelect, inStatus, inData1, inData2, inOffsetSampleFrame);
}

// The view is the instance being called; the audio unit it is to show is only the first parameter
// word. The two are separate component instances, each with its own entry and storage.
OSStatus AudioUnitCarbonViewCreate(AudioUnitCarbonView inView, AudioUnit inAudioUnit, WindowRef inWindow,
                                   ControlRef inParentControl, const Float32Point* inLocation,
                                   const Float32Point* inSize, ControlRef* outControl) {
    return CallWith(inView, kAudioUnitCarbonViewCreateSelect, inAudioUnit, inWindow, inParentControl, inLocation,
                    inSize, outControl);
}

OSStatus AudioUnitCarbonViewSetEventListener(AudioUnitCarbonView inView, AudioUnitCarbonViewEventListener inCallback,
                                             void* inUserData) {
    return CallWith(inView, kAudioUnitCarbonViewSetEventListenerSelect, inCallback, inUserData);
}
