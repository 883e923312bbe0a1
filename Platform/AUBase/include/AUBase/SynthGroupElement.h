// A group (MIDI channel) of an instrument: the notes started in it. Every
// operation here runs on the render thread.
#pragma once

#include <AUBase/AUElement.h>
#include <AudioUnit/MusicDevice.h>

class AUInstrumentBase;
class SynthNote;

class SynthGroupElement : public AUElement {
public:
    SynthGroupElement(AUInstrumentBase* audioUnit, MusicDeviceGroupID groupID);

    MusicDeviceGroupID GroupID() const { return mGroupID; }
    AUInstrumentBase* GetAUInstrument() const { return mInstrument; }
    // The output bus the group's notes are handed.
    UInt32 GetOutputBus() const { return 0; }

    // Releases the earliest-started held note with this identifier.
    void NoteOff(NoteInstanceID inNoteID, UInt32 inFrame);
    // Releases every held note.
    void AllNotesOff(UInt32 inFrame);
    // Kills every sounding note.
    void AllSoundOff(UInt32 inFrame);
    // Kills every sounding note at frame 0 and frees it.
    void Reset();
    void NoteEnded(SynthNote* inNote, UInt32 inFrame);
    // Renders every sounding note of the group; the first non-zero status ends it.
    OSStatus Render(UInt32 inNumberFrames);
    UInt32 CountSoundingNotes() const;

private:
    AUInstrumentBase* mInstrument;
    MusicDeviceGroupID mGroupID;
};
