// Music devices: the MIDI selector and the note calls.
#pragma once

#include <AUBase/AUMIDIBase.h>

// Adds two virtual note calls to the MIDI base and overrides both dispatch and the can-do query,
// which have to agree on their selectors. StopNote takes the group and the note ID that StartNote
// hands out.
class MusicDeviceBase : public AUMIDIBase {
public:
    using AUMIDIBase::AUMIDIBase;

    virtual OSStatus StartNote(MusicDeviceInstrumentID inInstrument, MusicDeviceGroupID inGroupID,
                               NoteInstanceID* outNoteInstanceID, UInt32 inOffsetSampleFrame,
                               const MusicDeviceNoteParams& inParams);
    virtual OSStatus StopNote(MusicDeviceGroupID inGroupID, NoteInstanceID inNoteInstanceID,
                              UInt32 inOffsetSampleFrame);

protected:
    OSStatus DispatchComponentCall(const ComponentParameters& params) override;
    bool CanDo(SInt16 selector) const override;
};
