/*
 * Adds the MIDI event selector to the component calls and leaves the rest to AUMIDIBase. StartNote
 * and StopNote report unimplemented until a derived class supplies them.
 */
#include <AUBase/MusicDeviceBase.h>

OSStatus MusicDeviceBase::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID*, UInt32,
                                    const MusicDeviceNoteParams&) {
    return kAudio_UnimplementedError;
}

OSStatus MusicDeviceBase::StopNote(MusicDeviceGroupID, NoteInstanceID, UInt32) { return kAudio_UnimplementedError; }

OSStatus MusicDeviceBase::DispatchComponentCall(const ComponentParameters& params) {
    if (params.what != kMusicDeviceMIDIEventSelect) return AUMIDIBase::DispatchComponentCall(params);
    // The four words are status, two data bytes and the frame offset, in that order.
    if (!HasWords(params, 4)) return kAudio_ParamError;
    return MIDIEvent(ComponentParamTo<UInt32>(params.params[0]), ComponentParamTo<UInt32>(params.params[1]),
                     ComponentParamTo<UInt32>(params.params[2]), ComponentParamTo<UInt32>(params.params[3]));
}

// Must name the same extra selector that DispatchComponentCall handles.
bool MusicDeviceBase::CanDo(SInt16 selector) const {
    return selector == kMusicDeviceMIDIEventSelect || AUMIDIBase::CanDo(selector);
}
