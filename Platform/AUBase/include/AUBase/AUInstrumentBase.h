// The instrument base: a voice pool, groups (one per MIDI channel) and parts, note
// starts and stops, and the render of the sounding voices.
//
// Threads: StartNote, StopNote and the all-notes-off / all-sound-off handlers act at
// once when called on the render thread (the thread of the latest render call) and
// otherwise go into a bounded lock-free queue that PerformEvents carries out at the
// events' frames at the start of the next render.
#pragma once

#include <AUBase/MusicDeviceBase.h>
#include <AUBase/SynthEventQueue.h>
#include <AUBase/SynthGroupElement.h>
#include <AUBase/SynthNote.h>
#include <AUBase/SynthPartElement.h>

class AUInstrumentBase : public MusicDeviceBase {
public:
    // Events a burst from other threads can queue before the next render.
    static constexpr UInt32 kEventQueueLength = SynthEventQueue::kCapacity;

    AUInstrumentBase(ComponentInstance instance, UInt32 numInputs, UInt32 numOutputs, UInt32 numGroups = 16,
                     UInt32 numParts = 0);
    ~AUInstrumentBase() override;

    std::unique_ptr<AUElement> CreateElement(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus Initialize() override;
    void Cleanup() override;
    // Global scope: every sounding note is killed at frame 0 and freed.
    OSStatus Reset(AudioUnitScope inScope, AudioUnitElement inElement) override;
    // PerformEvents, the output buffers cleared, every group rendered, the sample
    // count advanced.
    OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                    UInt32 inNumberFrames) override;

    // The voice pool: inNumNotes voices, inNoteSize bytes apart from inNotes (the size
    // of the derived voice class); at most inMaxActiveNotes sound at once. The voices
    // are reset to free. Call from Initialize, never while rendering.
    void SetNotes(UInt32 inNumNotes, UInt32 inMaxActiveNotes, SynthNote* inNotes, UInt32 inNoteSize);
    UInt32 GetNumNotes() const { return mNumNotes; }
    SynthNote* GetNote(UInt32 index) const;

    // Starts a note in the group inGroupID (the MIDI channel): a free voice, or the
    // sounding voice with the lowest Amplitude (the earliest-started among equals),
    // attacked at inOffsetSampleFrame. The note's identifier is its pitch truncated.
    // kAudioUnitErr_InvalidElement for a group the instrument lacks;
    // kAudioUnitErr_CannotDoInCurrentContext when queued from another thread and the
    // queue is full (the event is dropped).
    OSStatus StartNote(MusicDeviceInstrumentID inInstrument, MusicDeviceGroupID inGroupID,
                       NoteInstanceID* outNoteInstanceID, UInt32 inOffsetSampleFrame,
                       const MusicDeviceNoteParams& inParams) override;
    // Releases the note of that identifier in the group.
    OSStatus StopNote(MusicDeviceGroupID inGroupID, NoteInstanceID inNoteInstanceID,
                      UInt32 inOffsetSampleFrame) override;
    // Render thread: carries out the queued events at their frames (clamped into the
    // block being rendered).
    OSStatus PerformEvents(const AudioTimeStamp& inTimeStamp);

    OSStatus HandleNoteOn(UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame) override;
    OSStatus HandleNoteOff(UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame) override;
    OSStatus HandleAllNotesOff(UInt8 inChannel) override;
    OSStatus HandleAllSoundOff(UInt8 inChannel) override;

    // Null for a group the instrument lacks.
    SynthGroupElement* GetGroupElement(MusicDeviceGroupID inGroupID);
    // Frames rendered since construction; Render adds each block's frames.
    UInt64 GetAbsoluteSampleFrame() const { return mAbsoluteSampleFrame.load(std::memory_order_relaxed); }

protected:
    std::atomic<UInt64> mAbsoluteSampleFrame{0};

private:
    OSStatus PerformEvent(const SynthEvent& event, UInt32 frame);
    OSStatus StartNoteNow(SynthGroupElement& group, NoteInstanceID noteID, UInt32 frame, Float32 pitch,
                          Float32 velocity);
    SynthNote* TakeVoice(UInt32 frame);
    OSStatus QueueOrPerform(const SynthEvent& event);

    SynthEventQueue mEventQueue;
    std::byte* mNotes = nullptr;
    UInt32 mNumNotes = 0;
    UInt32 mMaxActiveNotes = 0;
    UInt32 mNoteSize = 0;
};
