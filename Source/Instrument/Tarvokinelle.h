#pragma once

#include "KeyZoneMap.h"
#include "KitManager.h"
#include "PadSettingChanges.h"
#include "ParamMapSet.h"
#include "TarvokinelleProperties.h"
#include "VoicePool.h"

#include <AUBase/AUMonotimbralInstrumentBase.h>
#include <AUBase/SynthEventQueue.h>
#include <AudioToolbox/AudioUnitUtilities.h>

#include "PercussionNoteHost.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class DistortionUnit;
class HarmonicTable;
class SyncEnvelope;
struct FilterSection;
struct OutputStrip;
struct PinkNoise;
struct SampleBuffer;
struct SyncLFO;
struct WhiteNoise;

// The drum-synthesizer instrument: three pads, each playing one drum model through
// its second envelope and LFO, distortion unit, filter section and output strip
// into output bus 0, with 298 global-scope parameters and eight voices.
//
// Threads. Render, the voices and every per-pad signal object belong to the
// render thread. Note-ons and note-offs that arrive on another thread (auditions,
// a host delivering MIDI off the render thread) and the parameter listener's
// changes to per-pad objects are handed over lock-free and carried out at the
// start of the next render, notes at their frames. Values read across threads
// (parameters, meters, trigger and sounding flags, the global MIDI channel and
// volume, key zones) are atomic words.
class Tarvokinelle : public AUMonotimbralInstrumentBase, public PercussionNoteHost {
public:
    static constexpr UInt32 kPadCount = 3;
    static constexpr UInt32 kVoiceCount = 8;
    static constexpr UInt32 kGroupCount = 32;
    static constexpr UInt32 kMeterCount = 8; // master left, right, then left, right of pads 1 to 3
    static constexpr UInt32 kVersion = 0x00010200;
    static constexpr double kMeterWindowSeconds = 0.025;
    static constexpr UInt32 kHarmonicTableCount = 6;

    // voices: the eight voices the instrument plays (the component passes its
    // PercussionNote pool).
    Tarvokinelle(ComponentInstance inComponentInstance, std::unique_ptr<VoicePool> voices);
    ~Tarvokinelle() override;

    // ---- Component description
    OSStatus Version() override;
    UInt32 SupportedNumChannels(const AUChannelInfo** outInfo) override;
    bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element) override;
    int GetNumCustomUIComponents() override;
    void GetUIComponentDescs(ComponentDescription* inDescArray) override;

    // ---- Lifecycle
    OSStatus Initialize() override;
    void Cleanup() override;

    // ---- Parameters
    OSStatus GetParameterInfo(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                              AudioUnitParameterInfo& outParameterInfo) override;
    OSStatus CopyClumpName(AudioUnitScope inScope, UInt32 inClumpID, UInt32 inDesiredNameLength,
                           CFStringRef* outClumpName) override;
    OSStatus CopyStringFromValue(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                 const AudioUnitParameterValue* inValue, CFStringRef* outString) override;

    // ---- Properties: the instrument's own (TarvokinelleProperties.h) and the Cocoa
    // view; everything else goes to the base.
    OSStatus GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                             UInt32& outDataSize, Boolean& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                         void* outData) override;
    OSStatus SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                         const void* inData, UInt32 inDataSize) override;

    // ---- Saved state: the base's class-info dictionary plus the kit and pad names,
    // the global MIDI channel and volume. A state the base refuses changes nothing.
    OSStatus SaveState(CFPropertyListRef* outData) override;
    OSStatus RestoreState(CFPropertyListRef inData) override;
    static constexpr SInt32 kStateVersion = 110;
    // Each pad's key zone from its "MIDI Root Key", "MIDI Low Key", "MIDI High Key".
    void UpdateKeyRanges() noexcept;

    // ---- Render and notes
    OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                    UInt32 inNumberFrames) override;
    // Any thread. On the render thread they act at once; elsewhere they are carried
    // out at the start of the next render, at their frame. While the instrument is
    // not initialised a note that selects a pad answers kAudioUnitErr_Unknown and
    // does nothing.
    OSStatus HandleNoteOn(UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame) override;
    OSStatus HandleNoteOff(UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame) override;

    // ---- What the voices read (render thread; no allocation, no lock)
    float GetPadParameter(int32_t pad, uint32_t index) const noexcept override;
    float GetVelocityCurve() const noexcept override;
    Range StandardParameterRange(uint32_t index) const noexcept override;
    float MapModelParameter(int32_t model, uint32_t row, float position) const noexcept override;
    VoiceRenderResources GetVoiceRenderResources() const noexcept override;
    uint32_t GetMaxFrames() const noexcept override { return mMaxFrames; }
    void SetPadSounding(int32_t pad) noexcept override;

    // ---- Pads
    // Note-on selection: the pad is muted, or another pad is soloed while it is not.
    bool IsPadSilenced(int32_t pad) const noexcept;
    // Whether a voice held the pad at the end of the last render.
    bool IsPadSounding(int32_t pad) const noexcept;
    // The trigger flags set by note-ons since the last take, cleared by taking them;
    // false while the instrument holds no flags (not initialised).
    bool TakePadTriggers(std::array<UInt8, kPadCount>& outFlags) noexcept;
    // The peak levels; false while the instrument holds none. MarkMetersRead makes
    // the next render that completes a meter window restart the peak hold.
    bool CopyMeters(std::array<float, kMeterCount>& outMeters) const noexcept;
    void MarkMetersRead() noexcept { mMetersRead.store(1, std::memory_order_release); }

    // 0 plays every channel; 1 to 16 only channel value - 1.
    UInt32 GetGlobalMIDIChannel() const noexcept { return mGlobalMIDIChannel.load(std::memory_order_relaxed); }
    void SetGlobalMIDIChannel(UInt32 channel) noexcept { mGlobalMIDIChannel.store(channel, std::memory_order_relaxed); }

    KeyZoneMap& KeyZones() noexcept { return mKeyZones; }
    const KeyZoneMap& KeyZones() const noexcept { return mKeyZones; }
    KitManager& GetKitManager() noexcept { return mKitManager; }
    const ParamMapSet& ParamMaps() const noexcept { return mParamMaps; }
    VoicePool& Voices() noexcept { return *mVoices; }

    // Sizes of what Initialize allocated, 0 for what is not allocated.
    struct AllocationSizes {
        UInt32 maxFrames = 0;
        UInt32 padBusSamples = 0;
        UInt32 wideScratchSamples = 0;
        UInt32 noiseSamples = 0;
        UInt32 env2Samples = 0;
        UInt32 lfo2Samples = 0;
        UInt32 distortionScratchSamples = 0;
        UInt32 filterScratchSamples = 0;
        UInt32 stripSamples = 0;
        UInt32 mixScratchBytes = 0;
        UInt32 modelArenaBytes = 0;
        UInt32 modelScratchBytes = 0;
        UInt32 harmonicTables = 0;
        UInt32 padObjects = 0; // pads with all five per-pad objects
        bool meters = false;
        bool triggers = false;
        bool listener = false;
    };
    AllocationSizes GetAllocationSizes() const noexcept;

    static void ParameterListenerCallback(void* inRefCon, void* inObject, const AudioUnitParameter* inParameter,
                                          AudioUnitParameterValue inValue);

protected:
    // The first render after construction or Cleanup applies every pad's
    // parameters to the per-pad objects.
    void ApplyPadParameters() noexcept;
    void RetriggerPad(int32_t pad, UInt32 frame) noexcept;

    // A pad's objects; null while the instrument is not initialised. Render thread.
    const SyncEnvelope* PadEnv2(UInt32 pad) const noexcept { return pad < kPadCount ? mEnv2s[pad].get() : nullptr; }
    const SyncLFO* PadLFO2(UInt32 pad) const noexcept { return pad < kPadCount ? mLFO2s[pad].get() : nullptr; }
    const DistortionUnit* PadDistortion(UInt32 pad) const noexcept
    {
        return pad < kPadCount ? mDistortions[pad].get() : nullptr;
    }
    const FilterSection* PadFilter(UInt32 pad) const noexcept { return pad < kPadCount ? mFilters[pad].get() : nullptr; }

private:

    OSStatus SetCustomProperty(AudioUnitPropertyID inID, const void* inData, UInt32 inDataSize);
    OSStatus KitFileRequest(const PV_KitFileProperty& request);
    OSStatus PadFileRequest(const PV_PadFileProperty& request);
    OSStatus PadEditRequest(const PV_PadEditProperty& request);
    OSStatus NoteTrigger(const PV_NoteTriggerProperty& request);
    OSStatus Panic(UInt32 code);
    OSStatus GetCocoaView(AudioUnitCocoaViewInfo& outInfo) const;
    // Sets and announces a pad parameter, as the editor does.
    void NotifyParameterChanged(UInt32 pad, UInt32 index, float value);

    OSStatus AllocateForInitialize();
    OSStatus CreateNoiseSources();
    OSStatus CreatePadProcessors();
    OSStatus CreateHarmonicTables();
    OSStatus CreateOutputStrips();
    void CreateParameterListener();
    void ReleaseAll() noexcept;

    OSStatus NoteOnNow(UInt8 channel, UInt8 note, UInt8 velocity, UInt32 frame);
    OSStatus NoteOffNow(UInt8 channel, UInt8 note, UInt32 frame);
    // Status of a note that reaches the instrument while it has no pad objects.
    OSStatus UninitialisedNoteStatus(UInt8 note) const noexcept;
    void PerformPadEvents(UInt32 frames) noexcept;
    void ApplyPadSetting(uint32_t pad, uint32_t index) noexcept;
    bool VoiceHoldsPad(UInt32 voice, int32_t pad) const noexcept;
    bool PadObjectsReady() const noexcept { return mPadObjectsReady.load(std::memory_order_acquire); }

    UInt32 mMaxFrames = 0;
    std::unique_ptr<SampleBuffer> mLFO2Buffer;
    std::array<std::unique_ptr<SyncLFO>, kPadCount> mLFO2s;
    std::unique_ptr<SampleBuffer> mEnv2Buffer;
    std::array<std::unique_ptr<SyncEnvelope>, kPadCount> mEnv2s;
    std::unique_ptr<SampleBuffer> mDistortionScratch;
    std::array<std::unique_ptr<DistortionUnit>, kPadCount> mDistortions;
    std::unique_ptr<SampleBuffer> mFilterScratch;
    std::array<std::unique_ptr<FilterSection>, kPadCount> mFilters;
    std::unique_ptr<SampleBuffer> mPadBus;
    std::unique_ptr<SampleBuffer> mWideScratch;
    std::unique_ptr<double[]> mStripBuffer;
    std::array<std::unique_ptr<OutputStrip>, kPadCount> mOutputStrips;
    std::unique_ptr<SampleBuffer> mNoiseBuffer;
    std::unique_ptr<HarmonicTable[]> mHarmonicTables;
    KeyZoneMap mKeyZones;
    std::unique_ptr<std::byte[]> mMixScratch;
    std::unique_ptr<std::byte[]> mModelArena;
    std::unique_ptr<std::byte[]> mModelScratch;
    std::atomic<UInt32> mGlobalMIDIChannel{0};
    ComponentInstance mComponentInstance;
    AUParameterListenerRef mParameterListener = nullptr;
    std::unique_ptr<VoicePool> mVoices;
    ParamMapSet mParamMaps;
    KitManager mKitManager;
    std::unique_ptr<std::atomic<UInt32>[]> mPadViewModes;
    std::unique_ptr<std::atomic<float>[]> mMeters;
    std::unique_ptr<std::atomic<UInt8>[]> mPadTriggered;
    std::unique_ptr<WhiteNoise> mWhiteNoise;
    std::unique_ptr<PinkNoise> mPinkNoise;
    double* mWhiteNoiseBlock = nullptr;
    double* mPinkNoiseBlock = nullptr;
    std::array<std::atomic<UInt32>, kPadCount> mPadSounding{};
    double mSampleRate = 0.0;
    std::atomic<UInt32> mRefreshPadObjects{1};
    UInt32 mAllocationFailed = 0;
    std::atomic<UInt32> mMetersRead{0};

    // Our own hand-overs to the render thread.
    AUElement* mGlobals = nullptr;           // the parameter store, fixed after construction
    std::atomic<bool> mPadObjectsReady{false};
    PadSettingChanges mChangedSettings;      // from the parameter listener
    SynthEventQueue mPadEvents;              // note-ons and note-offs from other threads
};
