// A small instrument for the base-class suites: sine voices on SynthNote, two
// global parameters, a counter property and a property whose set throws, driven
// through the component entry like a host drives a real instrument.
#pragma once

#include <AUBase/AUComponentEntry.h>
#include <AUBase/AUMonotimbralInstrumentBase.h>
#include <CoreFoundation/CFRef.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <new>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace testsynth {

constexpr ComponentDescription kDescription{kAudioUnitType_MusicDevice, FourCC("tsin"), FourCC("Test"), 0, 0};

// The count sizes the indexed parameter storage and is the upper bound in GetParameterInfo, so the
// IDs have to run from 0 without gaps.
enum : AudioUnitParameterID { kParam_Gain = 0, kParam_Detune = 1, kParamCount = 2 };

constexpr AudioUnitPropertyID kProperty_Counter = 0x10000; // UInt32, global, writable
constexpr AudioUnitPropertyID kProperty_Throw = 0x10001;   // SInt32 set: throws by code

// Sine at the note's frequency, amplitude velocity / 127 × gain, from its start frame
// until its release or kill frame, where it ends.
class SineNote : public SynthNote {
public:
    bool Attack(const MusicDeviceNoteParams&) override {
        // A voice object is used for many notes. Counting from 0 again starts each note at sin(0)
        // = 0, whatever the last one left behind.
        mPhaseFrames = 0;
        mFirstBlock = true;
        // Runs on over all notes this voice has played, so a test can see which voice was picked
        // or picked again.
        ++attacks;
        return true;
    }
    // Linear in velocity: 127 gives 1.0 and 64 gives about 0.504. The gain is applied later, in
    // Render.
    Float32 Amplitude() override { return mVelocity / 127.0f; }
    OSStatus Render(UInt32 inNumFrames, AudioBufferList& inBufferList) override {
        // The start offset counts only in the note's first block. With a start at 100 in a block
        // of 512, this block sounds from frame 100 and the next one from frame 0.
        const UInt32 start = mFirstBlock ? std::min(GetRelativeStartFrame(), inNumFrames) : 0;
        mFirstBlock = false;
        UInt32 end = inNumFrames;
        // The earlier of release and kill wins. Taking the minimum relies on kNoFrame being larger
        // than a real frame offset, so it remains only if neither is set.
        const UInt32 stop = std::min(GetRelativeReleaseFrame(), GetRelativeKillFrame());
        if (stop != kNoFrame) end = std::min(stop, inNumFrames);
        // Read once per block, so a gain change is heard from the next block on.
        const double amplitude = Amplitude() * GetGlobalParameter(kParam_Gain);
        // Phase advance per frame in radians: 440 Hz at 48000 gives about 0.0576.
        const double step = 2.0 * std::numbers::pi * Frequency() / SampleRate();
        // If the note is stopped at or before its start frame the loop does not run, and the note
        // ends without a sound.
        for (UInt32 frame = start; frame < end; ++frame) {
            // The phase is the frame count times the step, not a running sum, so rounding errors
            // do not build up and the output can be compared with ExpectedSine.
            const auto sample = static_cast<Float32>(amplitude * std::sin(step * double(mPhaseFrames++)));
            for (UInt32 b = 0; b < inBufferList.mNumberBuffers; ++b) {
                AudioBuffer& buffer = inBufferList.mBuffers[b];
                auto* data = static_cast<Float32*>(buffer.mData);
                // Adds to the buffer, since several voices share it. The index covers both
                // layouts: frame 3, channel 1 is sample 3 × 2 + 1 = 7 in interleaved stereo, while
                // a buffer with one channel is indexed by the frame itself.
                for (UInt32 c = 0; c < buffer.mNumberChannels; ++c) data[frame * buffer.mNumberChannels + c] += sample;
            }
        }
        // Reported after the samples are written, with the end already limited to the block. There
        // is no release tail.
        if (stop != kNoFrame) NoteEnded(end);
        return noErr;
    }
    int attacks = 0;

private:
    UInt64 mPhaseFrames = 0;
    // Set by Attack and cleared by the first Render, so the start offset is used once per note.
    bool mFirstBlock = true;
};

class TestSynth : public AUMonotimbralInstrumentBase {
public:
    static constexpr UInt32 kVoices = 4;

    explicit TestSynth(ComponentInstance instance) : AUMonotimbralInstrumentBase(instance, 0, 1, 16, 0) {
        // Has to come first: the global scope and output 0, used below, are elements that this
        // call creates.
        CreateElements();
        // Makes room for the parameters before one is set.
        Globals()->UseIndexedParameters(kParamCount);
        Globals()->SetParameter(kParam_Gain, 1.0f);
        GetOutput(0)->SetName(CFSTR("Test:Out"));
    }
    OSStatus Initialize() override {
        AUMonotimbralInstrumentBase::Initialize();
        // The base handles the voices as SynthNote, so it needs the size of the real class to step
        // through the array. Both counts must not exceed the length of mVoices.
        SetNotes(kVoices, kVoices, mVoices, sizeof(SineNote));
        return noErr;
    }
    void Cleanup() override {
        // Silences the voices before the call is counted.
        Reset(kAudioUnitScope_Global, 0);
        ++cleanups;
    }
    OSStatus Version() override { return 0x00010200; }
    // No input, and one or two output channels. The array is static because the caller keeps a
    // pointer to it after the return, and a null outInfo asks for the count alone, which has to
    // match the array's length.
    UInt32 SupportedNumChannels(const AUChannelInfo** outInfo) override {
        static constexpr AUChannelInfo kChannels[] = {{0, 1}, {0, 2}};
        if (outInfo) *outInfo = kChannels;
        return 2;
    }
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) override {
        // The scope is checked before the ID, so a wrong scope is reported as such even when the
        // ID is wrong too.
        if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (id >= kParamCount) return kAudioUnitErr_InvalidParameter;
        const char* name = id == kParam_Gain ? "Gain" : "Detune";
        std::snprintf(info.name, sizeof(info.name), "%s", name);
        // A constant string without the release flag: the base hands the host its own reference.
        info.cfNameString = id == kParam_Gain ? CFSTR("Gain") : CFSTR("Detune");
        info.minValue = 0;
        info.maxValue = 1;
        info.defaultValue = id == kParam_Gain ? 1.0f : 0.0f;
        // Must agree with the one ID that CopyClumpName knows, as a host asks there for the name
        // of this clump.
        info.clumpID = 1;
        info.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                     kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_HasClump;
        return noErr;
    }
    OSStatus CopyClumpName(AudioUnitScope, UInt32 clumpID, UInt32, CFStringRef* outName) override {
        // An unknown clump leaves outName untouched; on success the caller owns the new string and
        // releases it.
        if (clumpID != 1) return kAudioUnitErr_InvalidPropertyValue;
        *outName = CFStringCreateWithCString(nullptr, "Voice", kCFStringEncodingUTF8);
        return noErr;
    }
    // Two decimals for either parameter, so 0.5 becomes "0.50". The caller owns the string.
    OSStatus CopyStringFromValue(AudioUnitScope, AudioUnitParameterID, const AudioUnitParameterValue* value,
                                 CFStringRef* outString) override {
        *outString = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%.2f"), double(*value));
        return noErr;
    }
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32& size,
                             Boolean& writable) override {
        // Answers for the two test properties in global scope; other requests, including these IDs
        // in another scope, go to the base.
        if (scope == kAudioUnitScope_Global && (id == kProperty_Counter || id == kProperty_Throw)) {
            size = id == kProperty_Counter ? sizeof(UInt32) : sizeof(SInt32);
            writable = true;
            return noErr;
        }
        return AUMonotimbralInstrumentBase::GetPropertyInfo(id, scope, element, size, writable);
    }
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override {
        if (scope == kAudioUnitScope_Global && id == kProperty_Counter) {
            *static_cast<UInt32*>(data) = counter;
            return noErr;
        }
        return AUMonotimbralInstrumentBase::GetProperty(id, scope, element, data);
    }
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         UInt32 size) override {
        if (id == kProperty_Counter) {
            // Checked before the read, so data that is too short leaves the counter as it was.
            if (size < sizeof(UInt32)) return kAudio_ParamError;
            counter = *static_cast<const UInt32*>(data);
            return noErr;
        }
        if (id == kProperty_Throw) {
            // Each case throws a different type, because a catch clause does not convert between
            // integer types: an SInt16 passes by a handler for OSStatus. The component entry has
            // to turn each one into a status.
            switch (*static_cast<const SInt32*>(data)) {
            case 0: throw std::bad_alloc();
            case 1: throw OSStatus(-12345);
            case 2: throw SInt16(-77);
            case 3: throw std::out_of_range("pad");
            default: return noErr;
            }
        }
        return AUMonotimbralInstrumentBase::SetProperty(id, scope, element, data, size);
    }

    SineNote& Voice(UInt32 i) { return mVoices[i]; }
    // Asks each voice directly, so the result does not depend on the base's own lists of notes.
    UInt32 SoundingVoices() const {
        UInt32 count = 0;
        for (const SineNote& voice : mVoices) count += voice.IsSounding() ? 1 : 0;
        return count;
    }
    // Reachable both through the property calls and directly, so a test can compare the two.
    UInt32 counter = 0;
    int cleanups = 0;

private:
    // The synth owns the voices and the base works on them in place, so the array must not move
    // while the unit is in use.
    SineNote mVoices[kVoices];
};

// The plain function that the component open call needs, made from the entry template for this
// class.
inline OSStatus TestSynthEntry(ComponentParameters* params, void* storage) {
    return AUComponentEntry<TestSynth>(params, storage);
}

// A host for one TestSynth instance: opens it, sets its output format and renders
// into buffers it owns.
class Host {
public:
    Host() { OpenAComponentWithEntry(TestSynthEntry, &kDescription, &mUnit); }
    ~Host() {
        // The handle may be null if the open in the constructor did not succeed.
        if (mUnit) CloseComponent(mUnit);
    }
    // A copy would close the same component a second time.
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    AudioUnit Unit() const { return mUnit; }
    TestSynth& Synth() const {
        // The stored pointer is untyped, so it is first taken as the ComponentBase it is stored
        // as. The second cast can then correct the address if the base does not sit at the start
        // of TestSynth.
        return *static_cast<TestSynth*>(static_cast<ComponentBase*>(GetComponentInstanceStorage(mUnit)));
    }
    OSStatus SetFormat(Float64 sampleRate, UInt32 channels, bool interleaved) {
        const AudioStreamBasicDescription format = AUIOElement::MakeFloatFormat(sampleRate, channels, interleaved);
        return AudioUnitSetProperty(mUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format,
                                    sizeof(format));
    }
    OSStatus SetMaxFrames(UInt32 frames) {
        return AudioUnitSetProperty(mUnit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                    &frames, sizeof(frames));
    }
    // Prepares the host's buffers for the format and initialises.
    OSStatus Start(Float64 sampleRate = 48000, UInt32 channels = 2, bool interleaved = false, UInt32 maxFrames = 512) {
        // noErr is 0, so the branch is taken on failure only. Format and slice size go in before
        // the unit is initialised, as both shape what it sets up then.
        if (OSStatus status = SetFormat(sampleRate, channels, interleaved)) return status;
        if (OSStatus status = SetMaxFrames(maxFrames)) return status;
        // For 512 frames in stereo, interleaved means one buffer of 1024 samples and the other
        // layout two buffers of 512.
        const UInt32 buffers = interleaved ? 1 : channels;
        mChannelsPerBuffer = interleaved ? channels : 1;
        mSamples.assign(buffers, std::vector<Float32>(std::size_t(maxFrames) * mChannelsPerBuffer, 0.0f));
        // AudioBufferList is declared with a single trailing buffer, so the bytes are counted as
        // the header plus the real number of buffers. The zeros leave the fields in a known state.
        mList.assign(offsetof(AudioBufferList, mBuffers) + buffers * sizeof(AudioBuffer), std::byte{0});
        List().mNumberBuffers = buffers;
        return AudioUnitInitialize(mUnit);
    }
    // Renders frames into the host's buffers, advancing the sample time.
    OSStatus Render(UInt32 frames) {
        AudioBufferList& list = List();
        for (UInt32 b = 0; b < list.mNumberBuffers; ++b) {
            // Filled in again on each call, because a unit may put its own pointers and sizes into
            // the list while rendering.
            list.mBuffers[b].mNumberChannels = mChannelsPerBuffer;
            list.mBuffers[b].mData = mSamples[b].data();
            // States the whole allocation and not just the frames asked for: 512 mono samples are
            // 2048 bytes.
            list.mBuffers[b].mDataByteSize = static_cast<UInt32>(mSamples[b].size() * sizeof(Float32));
        }
        AudioTimeStamp stamp{};
        stamp.mSampleTime = mSampleTime;
        stamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        const OSStatus status = AudioUnitRender(mUnit, &flags, &stamp, 0, frames, &list);
        // A failed render leaves the time where it was, so a retry covers the same stretch.
        if (status == noErr) mSampleTime += frames;
        return status;
    }
    // Usable only after Start has sized the bytes behind it.
    AudioBufferList& List() { return *reinterpret_cast<AudioBufferList*>(mList.data()); }
    const std::vector<Float32>& Samples(UInt32 buffer) const { return mSamples[buffer]; }
    std::vector<Float32>& MutableSamples(UInt32 buffer) { return mSamples[buffer]; }

private:
    AudioUnit mUnit = nullptr;
    UInt32 mChannelsPerBuffer = 1;
    std::vector<std::vector<Float32>> mSamples;
    std::vector<std::byte> mList;
    Float64 mSampleTime = 0;
};

// The closed form a voice started at startFrame plays at frame k of its first block.
inline double ExpectedSine(double pitch, double velocity, double sampleRate, UInt32 startFrame, UInt32 k) {
    // The voice is silent up to its start frame, and its phase counts from there, not from the
    // block's start.
    if (k < startFrame) return 0.0;
    // Equal temperament around note 69 at 440 Hz: note 81 is 12 steps up and gives 880. The gain
    // is left out, so the result fits a synth whose gain is still 1.
    const double frequency = 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
    return velocity / 127.0 * std::sin(2.0 * std::numbers::pi * frequency * double(k - startFrame) / sampleRate);
}

} // namespace testsynth
