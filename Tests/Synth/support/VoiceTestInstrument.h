/*
 * Lets tests play percussion voices inside a working audio unit and look at both its output and
 * its insides. VoiceTestHost opens the component, sets its format and block size, initializes it,
 * then sends MIDI events and pulls blocks. Events reach HandleNoteOn, which starts voices; during
 * Render these take parameters and buffers from the instrument through PercussionNoteHost and
 * leave their sound on the pad buses, which are then summed. The buffers exist from Initialize on,
 * so rendering has to come after it. Tests reach the instrument itself through Instrument(), for
 * instance to set parameters or read padBus.
 */
#pragma once

// A small instrument on the audio-unit instrument base that plays eight
// PercussionNote voices the way the instrument does: pitch key + 128 x pad,
// a mono pad's sounding voices killed at a new note's frame, the pad bus
// cleared and the noise rendered before the voices, the pads summed into a
// mono output. It stands in for the instrument (its parameter store, tables,
// buffers and arena) and is driven through its component entry like a host
// drives the real one. Header-only so that only the suites that include it
// build it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include <AUBase/AUComponentEntry.h>
#include <AUBase/AUMonotimbralInstrumentBase.h>

#include "PercussionNote.h"
#include "PercussionNoteHost.h"
#include "PinkNoise.h"
#include "TaVo_BassDrumParamMap.h"
#include "TaVo_ElectroHiHatParamMap.h"
#include "TaVo_StdParamMap.h"
#include "TaVo_WoodDrumParamMap.h"
#include "VoiceRenderResources.h"
#include "WhiteNoise.h"

namespace voice_test {

inline constexpr ComponentDescription kTestInstrumentDescription{
    kAudioUnitType_MusicDevice, FourCC("tvpn"), FourCC("Test"), 0, 0};

class VoiceTestInstrument : public AUMonotimbralInstrumentBase, public PercussionNoteHost {
public:
    static constexpr uint32_t kPads = 3;
    // Three pads of 99 values take indices 0 to 296, which leaves one index for the velocity
    // curve.
    static constexpr uint32_t kParameters = 298;
    // A stored value of 0 at this index means mono; HandleNoteOn then cuts the pad's earlier
    // voices.
    static constexpr uint32_t kMonoPolyIndex = 7;

    explicit VoiceTestInstrument(ComponentInstance instance)
        : AUMonotimbralInstrumentBase(instance, 0, 1, 32, 0) {
        // The elements have to exist before Globals() can be used, and the indexed parameters
        // before a value is set.
        CreateElements();
        Globals()->UseIndexedParameters(kParameters);
        for (uint32_t p = 0; p < kPads; ++p) {
            for (uint32_t i = 0; i < kStandardParameterCount; ++i)
                SetPad(p, i, mStd.Preset(i));
            SetPad(p, kModelIndex, static_cast<float>(p));
            // Overwrites what the loop above stored. Parameter 1 is the key HandleNoteOn compares
            // with, so adding p gives the pads different keys.
            for (uint32_t i = 1; i <= 3; ++i)
                SetPad(p, i, mStd.Preset(i) + static_cast<float>(p));
            const PV_ParamSpecMap& map = Table(static_cast<int32_t>(p));
            // Model rows are stored as positions, not in their units: UnMap turns the preset into
            // a position and MapModelParameter goes back the other way.
            for (uint32_t row = 0; row < kModelParameterCount; ++row)
                SetPad(p, kStandardParameterCount + row, map.UnMap(row, map.Preset(row)));
        }
        Globals()->SetParameter(PercussionNote::kVelocityCurveParameter, 1.0f);
        for (PercussionNote& voice : mVoices)
            voice.SetHost(this);
    }

    OSStatus Initialize() override {
        AUMonotimbralInstrumentBase::Initialize();
        // The voices are passed with their size because the base steps through them as its own
        // note type.
        SetNotes(kVoiceCount, kVoiceCount, mVoices, sizeof(PercussionNote));
        // The buffers are sized here, not in the constructor, because the host may set the block
        // size up to initialization. A later Initialize sizes them again.
        mMaxFrames = GetMaxFramesPerSlice();
        const std::size_t n = mMaxFrames;
        mNoise.assign(kNoiseBlockCount * n, 0.0);
        mEnv2.assign(kPads * n, 0.0);
        // Two blocks per pad here, where the other pad buffers hold one.
        mLfo2.assign(2 * kPads * n, 0.0);
        mPadBus.assign(kPads * n, 0.0);
        mWide.assign(kWorkBlockCount * n, 0.0);
        mMix.assign(kMixScratchBytesPerFrame * n, std::byte{0});
        mArena.reset(static_cast<std::byte*>(
            ::operator new[](kModelArenaBytes, std::align_val_t(kModelSlotAlignment))));
        mScratch.reset(static_cast<std::byte*>(
            ::operator new[](kModelScratchBytes, std::align_val_t(kModelSlotAlignment))));
        const double rate = GetOutput(0)->GetSampleRate();
        mWhite.Init(rate);
        mPink.Init(rate);
        // A slot number of its own keeps a voice's model memory apart from that of the others.
        for (uint32_t i = 0; i < kVoiceCount; ++i)
            mVoices[i].SetArenaSlot(i);
        for (auto& bus : padBus)
            bus.reserve(n); // render copies into them without allocating
        return noErr;
    }

    void Cleanup() override {
        // Reset comes before the arena and scratch are freed, so that whatever it does to sounding
        // voices still finds their memory.
        Reset(kAudioUnitScope_Global, 0);
        mArena.reset();
        mScratch.reset();
    }

    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& stamp,
                    UInt32 frames) override {
        // The buses must be clear and the noise ready before the base class runs the voices.
        // Blocks lie mMaxFrames apart whatever the frame count: with a maximum of 512, pad 1
        // starts at sample 512 even when 64 frames are asked for.
        std::fill(mPadBus.begin(), mPadBus.end(), 0.0);
        mWhite.Render(mNoise.data() + 3 * std::size_t(mMaxFrames), &frames);
        mPink.Render(mNoise.data() + 4 * std::size_t(mMaxFrames), &frames);
        const OSStatus status = AUMonotimbralInstrumentBase::Render(flags, stamp, frames);
        // On an error padBus keeps the pads of the last good block.
        if (status != noErr)
            return status;
        AudioBufferList& list = GetOutput(0)->GetBufferList();
        auto* out = static_cast<Float32*>(list.mBuffers[0].mData);
        for (UInt32 i = 0; i < frames; ++i) {
            double sum = 0.0;
            for (uint32_t p = 0; p < kPads; ++p)
                sum += mPadBus[p * std::size_t(mMaxFrames) + i];
            // Adds to what the base class left in the output instead of replacing it.
            out[i] += static_cast<Float32>(sum);
        }
        for (uint32_t p = 0; p < kPads; ++p)
            padBus[p].assign(mPadBus.begin() + p * std::size_t(mMaxFrames),
                             mPadBus.begin() + p * std::size_t(mMaxFrames) + frames);
        return noErr;
    }

    // The instrument's note-on on the default zones (key 36 + pad): a mono
    // pad cuts its sounding voices at the new note's frame.
    OSStatus HandleNoteOn(UInt8 channel, UInt8 note, UInt8 velocity, UInt32 frame) override {
        // The loop does not stop at the first match, so pads set to the same key sound together. A
        // key that no pad has starts nothing and still returns noErr.
        for (uint32_t p = 0; p < kPads; ++p) {
            if (GetPadParameter(static_cast<int32_t>(p), 1) != static_cast<float>(note))
                continue;
            if (GetPadParameter(static_cast<int32_t>(p), kMonoPolyIndex) == 0.0f) {
                // The kill comes before StartNote, or it would also hit the voice that is about to
                // start.
                for (PercussionNote& voice : mVoices)
                    if (voice.IsActive() && voice.PadIndex() == static_cast<int16_t>(p))
                        voice.Kill(frame);
            }
            MusicDeviceNoteParams params{};
            params.argCount = 2;
            // The pad travels inside the pitch: key 37 on pad 1 becomes 37 + 128 = 165.
            // HandleNoteOff builds the same number, so a release finds the note of its own pad.
            params.mPitch = static_cast<Float32>(note + 128 * p);
            params.mVelocity = velocity;
            StartNote(kMusicNoteEvent_UseGroupInstrument, channel, nullptr, frame, params);
        }
        return noErr;
    }
    OSStatus HandleNoteOff(UInt8 channel, UInt8 note, UInt8, UInt32 frame) override {
        for (uint32_t p = 0; p < kPads; ++p)
            if (GetPadParameter(static_cast<int32_t>(p), 1) == static_cast<float>(note))
                StopNote(channel, note + 128 * p, frame);
        return noErr;
    }

    OSStatus Version() override { return 0x00010200; }
    // Returns the number of entries in the list, here one: no input and one output channel. The
    // caller may pass null to ask for the count alone.
    UInt32 SupportedNumChannels(const AUChannelInfo** outInfo) override {
        static constexpr AUChannelInfo kChannels[] = {{0, 1}};
        if (outInfo)
            *outInfo = kChannels;
        return 1;
    }

    void SetPad(uint32_t pad, uint32_t index, float value) {
        Globals()->SetParameter(pad * 99 + index, value);
    }
    void SetModel(uint32_t pad, uint32_t row, float value) {
        // The value is converted with the table of the model the pad has now, so choose the model
        // before setting its rows. Changing the model afterwards leaves the position as it is, and
        // it then reads differently.
        const PV_ParamSpecMap& map = Table(static_cast<int32_t>(GetPadParameter(pad, 0)));
        SetPad(pad, kStandardParameterCount + row, map.UnMap(row, value));
    }
    PercussionNote& Voice(uint32_t i) { return mVoices[i]; }
    uint32_t SoundingVoices() const {
        uint32_t count = 0;
        for (const PercussionNote& voice : mVoices)
            count += voice.IsSounding() ? 1 : 0;
        return count;
    }
    const std::byte* Arena() const { return mArena.get(); }
    uint32_t PadSoundingFlag(uint32_t pad) const { return mPadSounding[pad]; }
    void ClearPadSounding() { mPadSounding = {}; }

    // Model numbers other than 1 and 2 fall back to the bass drum table.
    const PV_ParamSpecMap& Table(int32_t model) const {
        if (model == 1)
            return mWood;
        if (model == 2)
            return mHiHat;
        return mBass;
    }

    // PercussionNoteHost
    float GetPadParameter(int32_t pad, uint32_t index) const noexcept override {
        // A pad or index out of range reads as 0 rather than reaching into another pad's values.
        if (pad < 0 || pad >= static_cast<int32_t>(kPads) || index >= kPadParameterCount)
            return 0.0f;
        // The cast is needed because this method is const and Globals() is not.
        return const_cast<VoiceTestInstrument*>(this)->Globals()->GetParameter(
            static_cast<uint32_t>(pad) * 99 + index);
    }
    float GetVelocityCurve() const noexcept override {
        return const_cast<VoiceTestInstrument*>(this)->Globals()->GetParameter(
            PercussionNote::kVelocityCurveParameter);
    }
    Range StandardParameterRange(uint32_t index) const noexcept override {
        return {mStd.Min(index), mStd.Max(index)};
    }
    float MapModelParameter(int32_t model, uint32_t row, float position) const noexcept override {
        return Table(model).Map(row, position);
    }
    // The pointers go stale when Initialize resizes the buffers or Cleanup frees the arena and
    // scratch, so fetch them anew after either. Before the first Initialize the arena and scratch
    // pointers are null.
    VoiceRenderResources GetVoiceRenderResources() const noexcept override {
        auto* self = const_cast<VoiceTestInstrument*>(this);
        VoiceRenderResources r;
        r.modelArena = mArena.get();
        r.modelScratch = mScratch.get();
        r.noiseBlocks = self->mNoise.data();
        r.env2Blocks = self->mEnv2.data();
        r.lfo2Blocks = self->mLfo2.data();
        r.padBusBlocks = self->mPadBus.data();
        r.wideScratch = self->mWide.data();
        r.mixScratch = self->mMix.data();
        return r;
    }
    uint32_t GetMaxFrames() const noexcept override { return mMaxFrames; }
    void SetPadSounding(int32_t pad) noexcept override {
        if (pad >= 0 && pad < static_cast<int32_t>(kPads))
            mPadSounding[static_cast<uint32_t>(pad)] = 1;
    }

    std::array<std::vector<double>, kPads> padBus; // each pad's block of the last render

private:
    // Memory from the aligned new[] has to go back through the matching aligned delete[], which
    // the default deleter of unique_ptr would not call.
    struct AlignedDelete {
        void operator()(std::byte* p) const {
            ::operator delete[](p, std::align_val_t(kModelSlotAlignment));
        }
    };

    TaVo_StdParamMap mStd;
    TaVo_BassDrumParamMap mBass;
    TaVo_WoodDrumParamMap mWood;
    TaVo_ElectroHiHatParamMap mHiHat;
    PercussionNote mVoices[kVoiceCount];
    uint32_t mMaxFrames = 0;
    std::vector<double> mNoise, mEnv2, mLfo2, mPadBus, mWide;
    std::vector<std::byte> mMix;
    std::unique_ptr<std::byte[], AlignedDelete> mArena;
    std::unique_ptr<std::byte[], AlignedDelete> mScratch;
    // A flag stays at 1 across blocks until ClearPadSounding, so a test can see that a pad sounded
    // at some time since.
    std::array<uint32_t, kPads> mPadSounding{};
    WhiteNoise mWhite;
    PinkNoise mPink;
};

inline OSStatus VoiceTestInstrumentEntry(ComponentParameters* params, void* storage) {
    return AUComponentEntry<VoiceTestInstrument>(params, storage);
}

// One instrument instance with a mono output, rendered into a buffer the
// host owns; the first render makes the calling thread the render thread.
class VoiceTestHost {
public:
    explicit VoiceTestHost(double sampleRate = 44100.0, UInt32 maxFrames = 512)
        : mSampleRate(sampleRate) {
        // The stream format and block size have to be set before AudioUnitInitialize, since the
        // instrument's Initialize reads both to size its buffers and start its noise sources.
        OpenAComponentWithEntry(VoiceTestInstrumentEntry, &kTestInstrumentDescription, &mUnit);
        const AudioStreamBasicDescription format =
            AUIOElement::MakeFloatFormat(sampleRate, 1, false);
        AudioUnitSetProperty(mUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0,
                             &format, sizeof(format));
        AudioUnitSetProperty(mUnit, kAudioUnitProperty_MaximumFramesPerSlice,
                             kAudioUnitScope_Global, 0, &maxFrames, sizeof(maxFrames));
        mSamples.assign(maxFrames, 0.0f);
        // An AudioBufferList ends in an array of variable length, so it is laid out in raw bytes
        // with room for one buffer.
        mList.assign(offsetof(AudioBufferList, mBuffers) + sizeof(AudioBuffer), std::byte{0});
        List().mNumberBuffers = 1;
        initialized = AudioUnitInitialize(mUnit) == noErr;
    }
    ~VoiceTestHost() {
        if (mUnit)
            CloseComponent(mUnit);
    }
    VoiceTestHost(const VoiceTestHost&) = delete;
    VoiceTestHost& operator=(const VoiceTestHost&) = delete;

    AudioUnit Unit() const { return mUnit; }
    VoiceTestInstrument& Instrument() const {
        // The component storage holds a ComponentBase pointer. Going through that type first lets
        // the compiler adjust the address for a class with several bases.
        return *static_cast<VoiceTestInstrument*>(
            static_cast<ComponentBase*>(GetComponentInstanceStorage(mUnit)));
    }
    OSStatus Render(UInt32 frames) {
        AudioBufferList& list = List();
        // The buffer fields are filled in again for each call because a render may change the
        // pointer and size in the list.
        list.mBuffers[0].mNumberChannels = 1;
        list.mBuffers[0].mData = mSamples.data();
        list.mBuffers[0].mDataByteSize = static_cast<UInt32>(mSamples.size() * sizeof(Float32));
        AudioTimeStamp stamp{};
        stamp.mSampleTime = mSampleTime;
        stamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        const OSStatus status = AudioUnitRender(mUnit, &flags, &stamp, 0, frames, &list);
        // Time moves on only after a good render, so a failed block can be tried again at the same
        // sample time.
        if (status == noErr)
            mSampleTime += frames;
        return status;
    }
    // Renders `seconds` more in blocks of `frames`, appending the output.
    void RenderSeconds(double seconds, std::vector<double>& out, UInt32 frames = 512) {
        // Whole blocks are appended, so the result can run past the time asked for: 0.1 s at 44100
        // Hz is 4410 samples, which takes nine blocks of 512 and gives 4608. A failed render ends
        // the loop early. Keep frames within the maximum given to the constructor, as mSamples
        // holds no more.
        const std::size_t total = out.size() + static_cast<std::size_t>(seconds * mSampleRate);
        while (out.size() < total && Render(frames) == noErr)
            out.insert(out.end(), mSamples.begin(), mSamples.begin() + frames);
    }
    OSStatus NoteOn(UInt32 note, UInt32 velocity, UInt32 frame = 0) {
        // 0x90 is note-on and 0x80 note-off, both on the first MIDI channel. The frame is an
        // offset into the next block rendered.
        return MusicDeviceMIDIEvent(mUnit, 0x90, note, velocity, frame);
    }
    OSStatus NoteOff(UInt32 note, UInt32 frame = 0) {
        return MusicDeviceMIDIEvent(mUnit, 0x80, note, 0, frame);
    }
    const std::vector<Float32>& Samples() const { return mSamples; }
    AudioBufferList& List() { return *reinterpret_cast<AudioBufferList*>(mList.data()); }

    // Holds whether AudioUnitInitialize succeeded; check it before rendering, as the constructor
    // does not report a failure otherwise.
    bool initialized = false;

private:
    AudioUnit mUnit = nullptr;
    double mSampleRate;
    std::vector<Float32> mSamples;
    std::vector<std::byte> mList;
    Float64 mSampleTime = 0;
};

} // namespace voice_test
