// MIDI for audio units: splits a channel message into its handler. Handlers run on
// the thread that delivers the MIDI (hosts: the render thread, just before render).
#pragma once

#include <AUBase/AUBase.h>

class AUMIDIBase : public AUBase {
public:
    using AUBase::AUBase;

    // One channel message; data bytes are taken as 7-bit. Status bytes below 0x80
    // and system messages are ignored.
    OSStatus MIDIEvent(UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame);

    virtual OSStatus HandleMidiEvent(UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2,
                                     UInt32 inStartFrame);
    // Note-on with velocity 0 arrives as note-off.
    virtual OSStatus HandleNoteOn(UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame);
    virtual OSStatus HandleNoteOff(UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame);
    // Controller 120 is all sound off, 123 all notes off, each for the channel.
    virtual OSStatus HandleControlChange(UInt8 inChannel, UInt8 inController, UInt8 inValue, UInt32 inStartFrame);
    virtual OSStatus HandleAllNotesOff(UInt8 inChannel);
    virtual OSStatus HandleAllSoundOff(UInt8 inChannel);

    static constexpr UInt8 kMidiController_AllSoundOff = 120;
    static constexpr UInt8 kMidiController_AllNotesOff = 123;
};
