/*
 * Applies note commands and rendering to the notes of one group. The notes live in the instrument
 * and are shared by its groups, so each loop walks the full list and picks out those whose group
 * is this one. The element holds no note list of its own; a note's group pointer and state decide
 * its membership.
 */
#include <AUBase/AUInstrumentBase.h>
#include <AUBase/SynthGroupElement.h>

SynthGroupElement::SynthGroupElement(AUInstrumentBase* audioUnit, MusicDeviceGroupID groupID)
    : AUElement(audioUnit), mInstrument(audioUnit), mGroupID(groupID) {}

void SynthGroupElement::NoteOff(NoteInstanceID inNoteID, UInt32 inFrame) {
    SynthNote* earliest = nullptr;
    for (UInt32 i = 0; i < mInstrument->GetNumNotes(); ++i) {
        SynthNote* note = mInstrument->GetNote(i);
        const SynthNoteState state = note->GetState();
        // The comparison relies on the order of the state enum: notes past Sostenutoed have
        // already had their note-off.
        if (note->GetGroup() != this || note->GetNoteID() != inNoteID || state > kNoteState_Sostenutoed) continue;
        // If the same ID was struck at frames 1000 and 5000, the first note-off releases the note
        // from 1000 and the next one the other.
        if (!earliest || note->GetAbsoluteStartFrame() < earliest->GetAbsoluteStartFrame()) earliest = note;
    }
    if (earliest) earliest->Release(inFrame);
}

void SynthGroupElement::AllNotesOff(UInt32 inFrame) {
    for (UInt32 i = 0; i < mInstrument->GetNumNotes(); ++i) {
        SynthNote* note = mInstrument->GetNote(i);
        if (note->GetGroup() == this && note->GetState() <= kNoteState_Sostenutoed) note->Release(inFrame);
    }
}

// Kills every sounding note of the group, including those already released, which AllNotesOff
// leaves to fade.
void SynthGroupElement::AllSoundOff(UInt32 inFrame) {
    for (UInt32 i = 0; i < mInstrument->GetNumNotes(); ++i) {
        SynthNote* note = mInstrument->GetNote(i);
        if (note->GetGroup() == this && note->IsSounding()) note->Kill(inFrame);
    }
}

void SynthGroupElement::Reset() {
    for (UInt32 i = 0; i < mInstrument->GetNumNotes(); ++i) {
        SynthNote* note = mInstrument->GetNote(i);
        if (note->GetGroup() != this) continue;
        if (note->IsSounding()) note->Kill(0);
        // The qualified name calls the base version directly, bypassing any override. It also
        // clears the group pointer, so the note leaves this group.
        note->SynthNote::Reset();
    }
}

void SynthGroupElement::NoteEnded(SynthNote* inNote, UInt32) {
    if (inNote) inNote->SynthNote::Reset();
}

OSStatus SynthGroupElement::Render(UInt32 inNumberFrames) {
    AUOutputElement* output = mInstrument->GetOutput(GetOutputBus());
    if (!output) return kAudioUnitErr_InvalidElement;
    // All notes of the group receive this same list, with the byte sizes it already has.
    AudioBufferList& buffers = output->GetBufferList();
    for (UInt32 i = 0; i < mInstrument->GetNumNotes(); ++i) {
        SynthNote* note = mInstrument->GetNote(i);
        if (note->GetGroup() != this || !note->IsSounding()) continue;
        // The first error ends the pass, and later notes are not rendered.
        if (const OSStatus status = note->Render(inNumberFrames, buffers)) return status;
    }
    return noErr;
}

UInt32 SynthGroupElement::CountSoundingNotes() const {
    UInt32 count = 0;
    for (UInt32 i = 0; i < mInstrument->GetNumNotes(); ++i) {
        const SynthNote* note = mInstrument->GetNote(i);
        if (note->GetGroup() == this && note->IsSounding()) ++count;
    }
    return count;
}
