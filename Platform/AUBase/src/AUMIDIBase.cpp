/*
 * Splits raw MIDI messages into typed handler calls. MIDIEvent separates status from channel and
 * passes the parts to HandleMidiEvent, which picks a note or controller handler;
 * HandleControlChange goes on to the two "off" controllers. The handlers at the ends of these
 * paths do nothing here and report noErr, so an ignored message is not an error.
 */
#include <AUBase/AUMIDIBase.h>

namespace {
constexpr UInt8 kNoteOff = 0x80;
constexpr UInt8 kNoteOn = 0x90;
constexpr UInt8 kControlChange = 0xB0;
constexpr UInt8 kSystemMessages = 0xF0;
} // namespace

OSStatus AUMIDIBase::MIDIEvent(UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame) {
    // The high nibble is the message kind and the low nibble the channel: 0x93 becomes status 0x90
    // on channel 3.
    const auto status = static_cast<UInt8>(inStatus & 0xF0);
    // Values below 0x80 are not status bytes, and 0xF0 messages carry no channel, so neither can
    // be dispatched.
    if (status < kNoteOff || status == kSystemMessages) return noErr;
    return HandleMidiEvent(status, static_cast<UInt8>(inStatus & 0x0F), static_cast<UInt8>(inData1 & 0x7F),
                           static_cast<UInt8>(inData2 & 0x7F), inOffsetSampleFrame);
}

OSStatus AUMIDIBase::HandleMidiEvent(UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2,
                                     UInt32 inStartFrame) {
    switch (inStatus) {
    case kNoteOn:
        // By MIDI convention a note-on with velocity 0 is a note-off.
        if (inData2 == 0) return HandleNoteOff(inChannel, inData1, 0, inStartFrame);
        return HandleNoteOn(inChannel, inData1, inData2, inStartFrame);
    case kNoteOff:
        return HandleNoteOff(inChannel, inData1, inData2, inStartFrame);
    case kControlChange:
        return HandleControlChange(inChannel, inData1, inData2, inStartFrame);
    default:
        return noErr;
    }
}

OSStatus AUMIDIBase::HandleNoteOn(UInt8, UInt8, UInt8, UInt32) { return noErr; }

OSStatus AUMIDIBase::HandleNoteOff(UInt8, UInt8, UInt8, UInt32) { return noErr; }

OSStatus AUMIDIBase::HandleControlChange(UInt8 inChannel, UInt8 inController, UInt8, UInt32) {
    switch (inController) {
    case kMidiController_AllSoundOff:
        return HandleAllSoundOff(inChannel);
    case kMidiController_AllNotesOff:
        return HandleAllNotesOff(inChannel);
    default:
        return noErr;
    }
}

OSStatus AUMIDIBase::HandleAllNotesOff(UInt8) { return noErr; }

OSStatus AUMIDIBase::HandleAllSoundOff(UInt8) { return noErr; }
