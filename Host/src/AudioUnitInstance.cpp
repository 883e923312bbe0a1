/*
 * Owns one open component instance and forwards calls to it. Open and OpenWithEntry open the
 * component through its entry function and hand back the object that closes it again in its
 * destructor. Most other methods pass their arguments on to the matching AudioUnit call and return
 * its status untouched, so errors are the caller's to handle. Initialize and Uninitialize also
 * keep mInitialized, which tells the destructor whether the unit must be uninitialized before it
 * is closed.
 */
#include <Host/AudioUnitInstance.h>

namespace Host {

// The instance is destroyed and cleared before the component opens, so a failed open leaves
// *outInstance null; an argument error leaves it as it was. Holding the bundle by value means that
// destroying an earlier instance cannot drop the last reference to it.
OSStatus AudioUnitInstance::Open(std::shared_ptr<ComponentBundle> bundle, const ComponentInfo& component,
                                 std::unique_ptr<AudioUnitInstance>* outInstance) {
    if (!outInstance || !component.entry) return kAudio_ParamError;
    outInstance->reset();
    AudioUnit unit = nullptr;
    const OSStatus status = OpenAComponentWithEntry(component.entry, &component.description, &unit);
    if (status != noErr) return status;
    outInstance->reset(new AudioUnitInstance(unit, std::move(bundle), component.description));
    return noErr;
}

// The same for an entry function that comes from no bundle. Nothing is held on its behalf, so the
// code behind entry must stay loaded until the instance is destroyed, because closing calls into
// it as well.
OSStatus AudioUnitInstance::OpenWithEntry(ComponentRoutine entry, const ComponentDescription& description,
                                          std::unique_ptr<AudioUnitInstance>* outInstance) {
    if (!outInstance || !entry) return kAudio_ParamError;
    outInstance->reset();
    AudioUnit unit = nullptr;
    const OSStatus status = OpenAComponentWithEntry(entry, &description, &unit);
    if (status != noErr) return status;
    outInstance->reset(new AudioUnitInstance(unit, nullptr, description));
    return noErr;
}

// Uninitializing comes first because the unit no longer exists after CloseComponent. Both statuses
// are dropped, since a destructor has no way to report them.
AudioUnitInstance::~AudioUnitInstance() {
    if (mInitialized) AudioUnitUninitialize(mUnit);
    CloseComponent(mUnit);
}

OSStatus AudioUnitInstance::Initialize() {
    const OSStatus status = AudioUnitInitialize(mUnit);
    // Set on success only: after a failed call the flag keeps its earlier value.
    if (status == noErr) mInitialized = true;
    return status;
}

OSStatus AudioUnitInstance::Uninitialize() {
    const OSStatus status = AudioUnitUninitialize(mUnit);
    // A failure keeps the flag set, so the destructor tries once more.
    if (status == noErr) mInitialized = false;
    return status;
}

OSStatus AudioUnitInstance::SetStreamFormat(const AudioStreamBasicDescription& format, AudioUnitScope scope,
                                            AudioUnitElement element) {
    return SetPropertyValue(kAudioUnitProperty_StreamFormat, format, scope, element);
}

OSStatus AudioUnitInstance::GetStreamFormat(AudioStreamBasicDescription* format, AudioUnitScope scope,
                                            AudioUnitElement element) const {
    if (!format) return kAudio_ParamError;
    return GetPropertyValue(kAudioUnitProperty_StreamFormat, format, scope, element);
}

OSStatus AudioUnitInstance::SetMaximumFramesPerSlice(UInt32 frames) {
    return SetPropertyValue(kAudioUnitProperty_MaximumFramesPerSlice, frames);
}

OSStatus AudioUnitInstance::GetMaximumFramesPerSlice(UInt32* frames) const {
    if (!frames) return kAudio_ParamError;
    return GetPropertyValue(kAudioUnitProperty_MaximumFramesPerSlice, frames);
}

// The value comes before scope and element here but after them in the API call, so keep the two
// orders apart when changing either. bufferOffset is the frame within the next block at which the
// value takes effect.
OSStatus AudioUnitInstance::SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value, AudioUnitScope scope,
                                         AudioUnitElement element, UInt32 bufferOffset) {
    return AudioUnitSetParameter(mUnit, id, scope, element, value, bufferOffset);
}

OSStatus AudioUnitInstance::GetParameter(AudioUnitParameterID id, AudioUnitParameterValue* value, AudioUnitScope scope,
                                         AudioUnitElement element) const {
    return AudioUnitGetParameter(mUnit, id, scope, element, value);
}

// Asks for the size, makes room, then fetches. An id takes 4 bytes, so a reported size of 12 gives
// three ids. On failure the list comes back empty.
OSStatus AudioUnitInstance::GetParameterList(std::vector<AudioUnitParameterID>* ids, AudioUnitScope scope) const {
    if (!ids) return kAudio_ParamError;
    ids->clear();
    UInt32 size = 0;
    OSStatus status = AudioUnitGetPropertyInfo(mUnit, kAudioUnitProperty_ParameterList, scope, 0, &size, nullptr);
    if (status != noErr) return status;
    ids->resize(size / sizeof(AudioUnitParameterID));
    // A scope without parameters is a success, and there is no storage to fetch into.
    if (ids->empty()) return noErr;
    status = AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterList, scope, 0, ids->data(), &size);
    if (status != noErr) {
        // Otherwise the caller would see the zeros that resize put there as parameter ids.
        ids->clear();
        return status;
    }
    // The second call rewrites size to what it really wrote, so a shorter answer drops the unused
    // tail.
    ids->resize(size / sizeof(AudioUnitParameterID));
    return noErr;
}

OSStatus AudioUnitInstance::GetParameterInfo(AudioUnitParameterID id, AudioUnitParameterInfo* info,
                                             AudioUnitScope scope) const {
    if (!info) return kAudio_ParamError;
    *info = AudioUnitParameterInfo{};
    // This property is addressed by parameter: the id goes where other properties take an element.
    return GetPropertyValue(kAudioUnitProperty_ParameterInfo, info, scope, id);
}

OSStatus AudioUnitInstance::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                            UInt32* size, bool* writable) const {
    Boolean canWrite = 0;
    const OSStatus status = AudioUnitGetPropertyInfo(mUnit, id, scope, element, size, &canWrite);
    // Reads false when the query fails, so the caller can use it without looking at the status
    // first.
    if (writable) *writable = status == noErr && canWrite != 0;
    return status;
}

// size works both ways: the room in data on the way in, the bytes written on the way out.
OSStatus AudioUnitInstance::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                        void* data, UInt32* size) const {
    return AudioUnitGetProperty(mUnit, id, scope, element, data, size);
}

OSStatus AudioUnitInstance::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                        const void* data, UInt32 size) {
    return AudioUnitSetProperty(mUnit, id, scope, element, data, size);
}

OSStatus AudioUnitInstance::SaveState(CFRef<CFPropertyListRef>* state) const {
    if (!state) return kAudio_ParamError;
    CFPropertyListRef plist = nullptr;
    const OSStatus status = GetPropertyValue(kAudioUnitProperty_ClassInfo, &plist);
    state->Reset(plist); // owned whatever the status, so nothing leaks
    // After a failure the caller gets an empty reference, whatever the unit may have left in
    // plist.
    if (status != noErr) state->Reset();
    return status;
}

// The state is borrowed: it is neither retained nor released here, so the caller keeps its own
// reference.
OSStatus AudioUnitInstance::RestoreState(CFPropertyListRef state) {
    return SetPropertyValue(kAudioUnitProperty_ClassInfo, state);
}

// status is the whole MIDI status byte with the channel in its low four bits: 0x91 is a note-on
// for the second channel. The offset counts frames from the start of the next rendered block.
OSStatus AudioUnitInstance::MIDIEvent(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame) {
    return MusicDeviceMIDIEvent(mUnit, status, data1, data2, offsetSampleFrame);
}

// Clears what the unit remembers of past sound, such as ringing notes or delay tails. It leaves
// mInitialized alone, as the unit stays initialized.
OSStatus AudioUnitInstance::Reset(AudioUnitScope scope, AudioUnitElement element) {
    return AudioUnitReset(mUnit, scope, element);
}

} // namespace Host
