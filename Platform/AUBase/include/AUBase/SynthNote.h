// A voice of an instrument. The instrument embeds its voices (a class derived from
// SynthNote) and hands them to AUInstrumentBase::SetNotes; the base attacks a free
// voice for each started note, renders it every block until it calls NoteEnded, and
// releases or kills it for note-offs, all-notes-off, all-sound-off and stealing.
//
// A subclass implements Attack, Render and Amplitude and may extend Release, Kill and
// FastRelease (calling the base's, which record the frame and the state).
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <atomic>

class AUInstrumentBase;
class SynthGroupElement;
class SynthPartElement;

// Note states. The held and released states run from attacked to released, then
// fast-released; all but free are sounding.
enum SynthNoteState : UInt32 {
    kNoteState_Attacked = 0,
    kNoteState_Sostenutoed = 1,
    kNoteState_ReleasedButSostenutoed = 2,
    kNoteState_ReleasedButSustained = 3,
    kNoteState_Released = 4,
    kNoteState_FastReleased = 5,
    kNoteState_Free = 6,
    kNumberOfActiveNoteStates = 5,   // attacked to released
    kNumberOfSoundingNoteStates = 6, // attacked to fast-released
    kNumberOfNoteStates = 7,
    kNoteState_Unset = kNumberOfNoteStates,
};

class SynthNote {
public:
    // A frame field that holds no frame (-1).
    static constexpr UInt32 kNoFrame = 0xFFFFFFFFu;

    SynthNote() = default;
    virtual ~SynthNote();
    SynthNote(const SynthNote&) = delete;
    SynthNote& operator=(const SynthNote&) = delete;

    // Free, no group, frames -1.
    virtual void Reset();
    // Render thread: takes the note's fields, sets it attacked and calls Attack. A
    // false result leaves the note free.
    virtual bool AttackNote(SynthPartElement* inPart, SynthGroupElement* inGroup, NoteInstanceID inNoteID,
                            UInt64 inAbsoluteSampleFrame, UInt32 inOffsetSampleFrame,
                            const MusicDeviceNoteParams& inParams);
    // Render thread, once per block while sounding: adds the note's sound for
    // inNumFrames. The buffer list is the group's output bus. Must not allocate.
    virtual OSStatus Render(UInt32 inNumFrames, AudioBufferList& inBufferList) = 0;
    virtual bool Attack(const MusicDeviceNoteParams& inParams) = 0;
    // Records the kill frame; the note goes fast-released (when still sounding).
    virtual void Kill(UInt32 inFrame);
    // Records the release frame; the note goes released (when held).
    virtual void Release(UInt32 inFrame);
    // Records the release frame; the note goes fast-released (when still sounding).
    virtual void FastRelease(UInt32 inFrame);
    // The note's current level; the base steals the note with the lowest.
    virtual Float32 Amplitude() = 0;
    // Render thread: the sound ended at inFrame of this block; the note is free again.
    virtual void NoteEnded(UInt32 inFrame);
    // 440 Hz × 2^((pitch − 69) / 12).
    virtual Float64 Frequency();

    // Readable from any thread.
    SynthNoteState GetState() const { return mState.load(std::memory_order_acquire); }
    bool IsSounding() const { return GetState() < kNumberOfSoundingNoteStates; }
    bool IsActive() const { return GetState() < kNumberOfActiveNoteStates; }
    bool IsFree() const { return GetState() >= kNoteState_Free; }

    SynthGroupElement* GetGroup() const { return mGroup.load(std::memory_order_acquire); }
    SynthPartElement* GetPart() const { return mPart; }
    // The instrument the note plays in, through its group; null while free.
    AUInstrumentBase* GetAudioUnit() const;
    // Global-scope parameter of the instrument (0 while free).
    Float32 GetGlobalParameter(AudioUnitParameterID inParamID) const;
    // Sample rate of the instrument's output bus 0 (0 while free).
    Float64 SampleRate() const;

    NoteInstanceID GetNoteID() const { return mNoteID; }
    Float32 GetPitch() const { return mPitch; }
    Float32 GetVelocity() const { return mVelocity; }
    UInt32 GetMidiKey() const { return mPitch > 0 ? static_cast<UInt32>(mPitch) : 0; }
    UInt32 GetMidiVelocity() const { return mVelocity > 0 ? static_cast<UInt32>(mVelocity) : 0; }
    UInt64 GetAbsoluteStartFrame() const { return mAbsoluteStartFrame; }
    // Frame within the block in which the note started.
    UInt32 GetRelativeStartFrame() const { return mRelativeStartFrame; }
    UInt32 GetRelativeReleaseFrame() const { return mRelativeReleaseFrame.load(std::memory_order_relaxed); }
    UInt32 GetRelativeKillFrame() const { return mRelativeKillFrame.load(std::memory_order_relaxed); }

protected:
    Float32 mPitch = 0;    // note number, fractional allowed
    Float32 mVelocity = 0; // 0 to 127
    UInt64 mAbsoluteStartFrame = 0;
    UInt32 mRelativeStartFrame = 0;

private:
    friend class SynthGroupElement;
    // Moves the state to `state` unless the note is free by then.
    void ChangeSoundingState(SynthNoteState state);

    std::atomic<SynthNoteState> mState{kNoteState_Free};
    std::atomic<SynthGroupElement*> mGroup{nullptr};
    SynthPartElement* mPart = nullptr;
    NoteInstanceID mNoteID = 0;
    std::atomic<UInt32> mRelativeReleaseFrame{kNoFrame};
    std::atomic<UInt32> mRelativeKillFrame{kNoFrame};
};
