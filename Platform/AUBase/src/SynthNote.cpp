/*
 * Holds the life cycle of one voice, from AttackNote through release or kill to Reset, which makes
 * it free again. State, group and the release and kill frames are atomic, so other threads can
 * read them while commands arrive. State changes go through compare-and-exchange loops, so a
 * command that comes too late cannot bring a freed note back. The instrument, its parameters and
 * the sample rate are reached through the group.
 */
#include <AUBase/AUInstrumentBase.h>
#include <AUBase/SynthNote.h>

#include <cmath>

SynthNote::~SynthNote() = default;

// Marks the note free and detaches it from its group and part; pitch, velocity and start frames
// keep their old values until the next AttackNote.
void SynthNote::Reset() {
    mState.store(kNoteState_Free, std::memory_order_release);
    mGroup.store(nullptr, std::memory_order_release);
    mPart = nullptr;
    mRelativeReleaseFrame.store(kNoFrame, std::memory_order_relaxed);
    mRelativeKillFrame.store(kNoFrame, std::memory_order_relaxed);
}

bool SynthNote::AttackNote(SynthPartElement* inPart, SynthGroupElement* inGroup, NoteInstanceID inNoteID,
                           UInt64 inAbsoluteSampleFrame, UInt32 inOffsetSampleFrame,
                           const MusicDeviceNoteParams& inParams) {
    mPart = inPart;
    mNoteID = inNoteID;
    mPitch = inParams.mPitch;
    mVelocity = inParams.mVelocity;
    mAbsoluteStartFrame = inAbsoluteSampleFrame;
    mRelativeStartFrame = inOffsetSampleFrame;
    mRelativeReleaseFrame.store(kNoFrame, std::memory_order_relaxed);
    mRelativeKillFrame.store(kNoFrame, std::memory_order_relaxed);
    mGroup.store(inGroup, std::memory_order_release);
    // Stored after the fields above with release order, so a thread that reads Attacked with
    // acquire order also sees the note's data.
    mState.store(kNoteState_Attacked, std::memory_order_release);
    return Attack(inParams);
}

void SynthNote::ChangeSoundingState(SynthNoteState state) {
    SynthNoteState current = mState.load(std::memory_order_acquire);
    // A failed exchange reloads current, so the test is repeated on the fresh state and the loop
    // ends once the note no longer sounds.
    while (current < kNumberOfSoundingNoteStates &&
           !mState.compare_exchange_weak(current, state, std::memory_order_acq_rel)) {
    }
}

void SynthNote::Kill(UInt32 inFrame) {
    // The frame is written before the state, so whoever sees the new state finds the frame set.
    mRelativeKillFrame.store(inFrame, std::memory_order_relaxed);
    ChangeSoundingState(kNoteState_FastReleased);
}

// Moves only forward: a note already released or fast-released keeps its state.
void SynthNote::Release(UInt32 inFrame) {
    mRelativeReleaseFrame.store(inFrame, std::memory_order_relaxed);
    SynthNoteState current = mState.load(std::memory_order_acquire);
    while (current < kNoteState_Released &&
           !mState.compare_exchange_weak(current, kNoteState_Released, std::memory_order_acq_rel)) {
    }
}

// Ends in the same state as Kill but records the frame as a release frame, not a kill frame.
void SynthNote::FastRelease(UInt32 inFrame) {
    mRelativeReleaseFrame.store(inFrame, std::memory_order_relaxed);
    ChangeSoundingState(kNoteState_FastReleased);
}

// The group decides how the note is freed; a note without a group resets itself.
void SynthNote::NoteEnded(UInt32 inFrame) {
    if (SynthGroupElement* group = GetGroup())
        group->NoteEnded(this, inFrame);
    else
        Reset();
}

// Equal temperament with pitch 69 at 440 Hz: 81 gives 880 and 57 gives 220. Fractional pitches
// work too.
Float64 SynthNote::Frequency() { return 440.0 * std::exp2((Float64(mPitch) - 69.0) / 12.0); }

AUInstrumentBase* SynthNote::GetAudioUnit() const {
    const SynthGroupElement* group = GetGroup();
    return group ? group->GetAUInstrument() : nullptr;
}

Float32 SynthNote::GetGlobalParameter(AudioUnitParameterID inParamID) const {
    AUInstrumentBase* instrument = GetAudioUnit();
    return instrument ? instrument->Globals()->GetParameter(inParamID) : 0.0f;
}

// Reads the rate of output 0, whichever bus the group plays on. The result is 0 for a note without
// a group, so check it before dividing.
Float64 SynthNote::SampleRate() const {
    AUInstrumentBase* instrument = GetAudioUnit();
    const AUOutputElement* output = instrument ? instrument->GetOutput(0) : nullptr;
    return output ? output->GetSampleRate() : 0.0;
}
