/*
 * Turns note requests into voices and renders them in blocks. Each request becomes a SynthEvent:
 * on the render thread it is performed at once, on other threads it waits in a queue that Render
 * empties at the start of the next block. Starting a note takes a voice from the array given to
 * SetNotes, stealing one if needed, and attaches it to a group, which later handles its release
 * and rendering. SetNotes therefore has to come before the first note, since without voices each
 * start fails.
 */
#include <AUBase/AUInstrumentBase.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The note identifier of a pitch: its integer part, 0 for what is not a note.
NoteInstanceID NoteIDFromPitch(Float32 pitch) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught along
    // with negative pitches.
    if (!(pitch >= 0.0f)) return 0;
    // This is the largest float below 2^32, and converting anything bigger to 32 bits would be
    // undefined. Ordinary pitches lose their fraction: 60.5 gives 60.
    if (pitch >= 4294967040.0f) return 0xFFFFFF00u;
    return static_cast<NoteInstanceID>(pitch);
}

} // namespace

AUInstrumentBase::AUInstrumentBase(ComponentInstance instance, UInt32 numInputs, UInt32 numOutputs,
                                   UInt32 numGroups, UInt32 numParts)
    : MusicDeviceBase(instance, numInputs, numOutputs, numGroups, numParts) {}

AUInstrumentBase::~AUInstrumentBase() = default;

// Other methods cast group and part elements with static_cast, without a check, so an override
// must keep returning these types or ones derived from them.
std::unique_ptr<AUElement> AUInstrumentBase::CreateElement(AudioUnitScope scope, AudioUnitElement element) {
    switch (scope) {
    case kAudioUnitScope_Group:
        return std::make_unique<SynthGroupElement>(this, element);
    case kAudioUnitScope_Part:
        return std::make_unique<SynthPartElement>(this, element);
    default:
        return MusicDeviceBase::CreateElement(scope, element);
    }
}

OSStatus AUInstrumentBase::Initialize() { return MusicDeviceBase::Initialize(); }

void AUInstrumentBase::Cleanup() { MusicDeviceBase::Cleanup(); }

OSStatus AUInstrumentBase::Reset(AudioUnitScope inScope, AudioUnitElement inElement) {
    // Only a global reset reaches the groups here; other scopes go straight to the base class.
    if (inScope == kAudioUnitScope_Global) {
        for (UInt32 i = 0; i < Groups().GetNumberOfElements(); ++i)
            static_cast<SynthGroupElement*>(Groups().GetElement(i))->Reset();
    }
    return MusicDeviceBase::Reset(inScope, inElement);
}

OSStatus AUInstrumentBase::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp& inTimeStamp,
                                  UInt32 inNumberFrames) {
    // Events come first, so a note queued before this block is already attached when the groups
    // render below.
    PerformEvents(inTimeStamp);
    for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i) {
        // Each output is zeroed before the groups run, so one that no group writes to is silent.
        AudioBufferList& buffers = GetOutput(i)->PrepareBuffer(inNumberFrames);
        for (UInt32 b = 0; b < buffers.mNumberBuffers; ++b)
            std::memset(buffers.mBuffers[b].mData, 0, buffers.mBuffers[b].mDataByteSize);
    }
    for (UInt32 i = 0; i < Groups().GetNumberOfElements(); ++i) {
        const OSStatus status = static_cast<SynthGroupElement*>(Groups().GetElement(i))->Render(inNumberFrames);
        if (status != noErr) return status;
    }
    // Advanced after the groups have rendered, so during a block the counter still holds the
    // block's first frame, which StartNoteNow relies on.
    mAbsoluteSampleFrame.fetch_add(inNumberFrames, std::memory_order_relaxed);
    return noErr;
}

void AUInstrumentBase::SetNotes(UInt32 inNumNotes, UInt32 inMaxActiveNotes, SynthNote* inNotes, UInt32 inNoteSize) {
    // Without a usable array the count drops to zero, which makes GetNote return null for any
    // index.
    if (!inNotes || inNoteSize < sizeof(SynthNote)) inNumNotes = 0;
    // The array is not copied and nothing here frees it, so it must outlive its use by this
    // object.
    mNotes = reinterpret_cast<std::byte*>(inNotes);
    mNumNotes = inNumNotes;
    mNoteSize = inNoteSize;
    // The limit cannot exceed the voices present: asking for 32 with 16 notes gives 16.
    mMaxActiveNotes = std::min(inMaxActiveNotes, inNumNotes);
    for (UInt32 i = 0; i < mNumNotes; ++i) GetNote(i)->Reset();
}

SynthNote* AUInstrumentBase::GetNote(UInt32 index) const {
    // Steps by the size given to SetNotes, because a derived note may be larger than SynthNote.
    // With 200-byte notes, index 3 lies 600 bytes in.
    return index < mNumNotes ? reinterpret_cast<SynthNote*>(mNotes + std::size_t(index) * mNoteSize) : nullptr;
}

SynthGroupElement* AUInstrumentBase::GetGroupElement(MusicDeviceGroupID inGroupID) {
    return static_cast<SynthGroupElement*>(Groups().GetElement(inGroupID));
}

OSStatus AUInstrumentBase::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID inGroupID,
                                     NoteInstanceID* outNoteInstanceID, UInt32 inOffsetSampleFrame,
                                     const MusicDeviceNoteParams& inParams) {
    // Checked before queueing, because the status of a queued event is dropped when it is
    // performed and the caller would never learn of a bad group.
    if (!GetGroupElement(inGroupID)) return kAudioUnitErr_InvalidElement;
    SynthEvent event;
    event.type = SynthEvent::kStartNote;
    event.group = inGroupID;
    // The identifier comes from the pitch alone, so it is known before the note starts, and 60 and
    // 60.5 in one group share the identifier 60.
    event.noteID = NoteIDFromPitch(inParams.mPitch);
    event.frame = inOffsetSampleFrame;
    event.pitch = inParams.mPitch;
    event.velocity = inParams.mVelocity;
    if (outNoteInstanceID) *outNoteInstanceID = event.noteID;
    return QueueOrPerform(event);
}

OSStatus AUInstrumentBase::StopNote(MusicDeviceGroupID inGroupID, NoteInstanceID inNoteInstanceID,
                                    UInt32 inOffsetSampleFrame) {
    if (!GetGroupElement(inGroupID)) return kAudioUnitErr_InvalidElement;
    SynthEvent event;
    event.type = SynthEvent::kStopNote;
    event.group = inGroupID;
    event.noteID = inNoteInstanceID;
    event.frame = inOffsetSampleFrame;
    return QueueOrPerform(event);
}

OSStatus AUInstrumentBase::HandleNoteOn(UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame) {
    MusicDeviceNoteParams params{};
    params.argCount = 2;
    params.mPitch = inNoteNumber;
    params.mVelocity = inVelocity;
    // The MIDI channel serves as the group number.
    return StartNote(kMusicNoteEvent_UseGroupInstrument, inChannel, nullptr, inStartFrame, params);
}

OSStatus AUInstrumentBase::HandleNoteOff(UInt8 inChannel, UInt8 inNoteNumber, UInt8, UInt32 inStartFrame) {
    // The note number works as the identifier because a note-on for 60 was given the identifier 60
    // by NoteIDFromPitch.
    return StopNote(inChannel, inNoteNumber, inStartFrame);
}

OSStatus AUInstrumentBase::HandleAllNotesOff(UInt8 inChannel) {
    if (!GetGroupElement(inChannel)) return kAudioUnitErr_InvalidElement;
    SynthEvent event;
    event.type = SynthEvent::kAllNotesOff;
    event.group = inChannel;
    return QueueOrPerform(event);
}

OSStatus AUInstrumentBase::HandleAllSoundOff(UInt8 inChannel) {
    if (!GetGroupElement(inChannel)) return kAudioUnitErr_InvalidElement;
    SynthEvent event;
    event.type = SynthEvent::kAllSoundOff;
    event.group = inChannel;
    return QueueOrPerform(event);
}

OSStatus AUInstrumentBase::QueueOrPerform(const SynthEvent& event) {
    if (IsRenderThread()) {
        // Called before the render it belongs to: the frame must fall in a block.
        const UInt32 maxFrames = GetMaxFramesPerSlice();
        return PerformEvent(event, std::min(event.frame, maxFrames > 0 ? maxFrames - 1 : 0));
    }
    // When the queue refuses the event it is lost, and the error tells the caller so.
    return mEventQueue.Push(event) ? noErr : kAudioUnitErr_CannotDoInCurrentContext;
}

OSStatus AUInstrumentBase::PerformEvents(const AudioTimeStamp&) {
    const UInt32 frames = GetRenderFrames();
    // Guards against an empty block, where 0 - 1 would wrap to a huge frame. Offsets past the
    // block are not postponed: frame 600 in a block of 512 is performed at 511.
    const UInt32 lastFrame = frames > 0 ? frames - 1 : 0;
    SynthEvent event;
    while (mEventQueue.Pop(event)) PerformEvent(event, std::min(event.frame, lastFrame));
    return noErr;
}

OSStatus AUInstrumentBase::PerformEvent(const SynthEvent& event, UInt32 frame) {
    SynthGroupElement* group = GetGroupElement(event.group);
    // Looked up again here, since a queued event is performed later than the check made when it
    // was requested.
    if (!group) return kAudioUnitErr_InvalidElement;
    switch (event.type) {
    case SynthEvent::kStartNote:
        return StartNoteNow(*group, event.noteID, frame, event.pitch, event.velocity);
    case SynthEvent::kStopNote:
        group->NoteOff(event.noteID, frame);
        return noErr;
    case SynthEvent::kAllNotesOff:
        group->AllNotesOff(frame);
        return noErr;
    case SynthEvent::kAllSoundOff:
        group->AllSoundOff(frame);
        return noErr;
    }
    return noErr;
}

SynthNote* AUInstrumentBase::TakeVoice(UInt32 frame) {
    UInt32 sounding = 0;
    SynthNote* freeNote = nullptr;
    for (UInt32 i = 0; i < mNumNotes; ++i) {
        SynthNote* note = GetNote(i);
        if (note->IsSounding())
            ++sounding;
        else if (!freeNote)
            freeNote = note;
    }
    // A free voice is not enough, as the limit counts too: with 16 voices and a limit of 8, a
    // ninth note steals although eight voices are idle.
    if (freeNote && sounding < mMaxActiveNotes) return freeNote;

    // Steal the quietest sounding note; among equals the one that started first.
    SynthNote* quietest = nullptr;
    Float32 quietestAmplitude = 0;
    for (UInt32 i = 0; i < mNumNotes; ++i) {
        SynthNote* note = GetNote(i);
        if (!note->IsSounding()) continue;
        const Float32 amplitude = note->Amplitude();
        if (!quietest || amplitude < quietestAmplitude ||
            (amplitude == quietestAmplitude && note->GetAbsoluteStartFrame() < quietest->GetAbsoluteStartFrame())) {
            quietest = note;
            quietestAmplitude = amplitude;
        }
    }
    if (quietest) {
        quietest->Kill(frame);
        // The qualified name runs SynthNote's own Reset even where a derived note overrides it.
        quietest->SynthNote::Reset();
    }
    // Null when nothing is sounding, for instance with a limit of zero; StartNoteNow turns that
    // into an error.
    return quietest;
}

OSStatus AUInstrumentBase::StartNoteNow(SynthGroupElement& group, NoteInstanceID noteID, UInt32 frame,
                                        Float32 pitch, Float32 velocity) {
    SynthNote* note = TakeVoice(frame);
    if (!note) return kAudioUnitErr_CannotDoInCurrentContext;
    MusicDeviceNoteParams params{};
    params.argCount = 2;
    params.mPitch = pitch;
    params.mVelocity = velocity;
    // Every note uses part 0, whichever group it belongs to.
    auto* part = static_cast<SynthPartElement*>(Parts().GetElement(0));
    // The note gets its start both as a running position and as an offset in the block: with the
    // counter at 4096 and frame 100, these are 4196 and 100. If the attack is declined the voice
    // is reset, and the call still returns noErr.
    if (!note->AttackNote(part, &group, noteID, GetAbsoluteSampleFrame() + frame, frame, params))
        note->SynthNote::Reset();
    return noErr;
}
