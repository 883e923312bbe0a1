#include "Tarvokinelle.h"

#include "DenormalScope.h"
#include "PadParameterIndex.h"
#include "ParameterDescriptions.h"

#include "DistortionUnit.h"
#include "FilterSection.h"
#include "HarmonicTable.h"
#include "OutputStrip.h"
#include "PinkNoise.h"
#include "SampleBuffer.h"
#include "SyncEnvelope.h"
#include "SyncLFO.h"
#include "WhiteNoise.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

using namespace PadParameter;

namespace {

constexpr AUChannelInfo kChannelConfigurations[] = {{0, 1}, {0, 2}};

constexpr OSType kViewComponentType = FourCC("auvw");
constexpr OSType kViewComponentSubType = FourCC("tkpc");
constexpr OSType kManufacturer = FourCC("Pldv");

constexpr UInt32 kLFO2BlocksPerPad = 2;
constexpr UInt32 kDistortionScratchBlocks = 12;
constexpr UInt32 kFilterScratchBlocks = 8;
constexpr UInt32 kStripBlocksPerPad = 2;

// The parameters the instrument listens to, per pad, in the order they are
// registered. "Distortion Filter Switch" (57) is not among them.
constexpr UInt32 kListenedIndices[] = {
    kRootKey, kLowKey, kHighKey, kDistortionSwitch,
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
    47, 48, 49, 50, 51, 52, 53, 54, 55,
    22, 23, 24, 25, 26, 27, 28, 29};
static_assert(sizeof kListenedIndices / sizeof kListenedIndices[0] == 38);

std::unique_ptr<SampleBuffer> MakeSampleBuffer(UInt32 frames)
{
    std::unique_ptr<SampleBuffer> buffer(new (std::nothrow) SampleBuffer(frames));
    if (buffer && !buffer->allocated)
        buffer.reset();
    return buffer;
}

UInt32 SamplesOf(const std::unique_ptr<SampleBuffer>& buffer) noexcept
{
    return buffer ? buffer->frames : 0;
}

} // namespace

Tarvokinelle::Tarvokinelle(ComponentInstance inComponentInstance, std::unique_ptr<VoicePool> voices)
    : AUMonotimbralInstrumentBase(inComponentInstance, 0, 1, kGroupCount, 0),
      mKeyZones(static_cast<int32_t>(kPadCount)),
      mComponentInstance(inComponentInstance),
      mVoices(std::move(voices))
{
    if (!mVoices || mVoices->Count() < kVoiceCount || !mVoices->Notes() || mVoices->NoteSize() < sizeof(SynthNote))
        throw std::invalid_argument("Tarvokinelle needs a pool of eight voices");

    CreateElements();
    SetBusCount(kAudioUnitScope_Output, 1);
    if (AUOutputElement* output = GetOutput(0)) {
        CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, "TK:Out", kCFStringEncodingUTF8));
        output->SetName(name.get());
    }

    mGlobals = Globals();
    mGlobals->UseIndexedParameters(kParameterCount);
    const ParameterDescriptions descriptions(mParamMaps);
    for (UInt32 pad = 0; pad < kPadCount; ++pad) {
        for (UInt32 index = 0; index < kPerPad; ++index) {
            const UInt32 id = Identifier(pad, index);
            mGlobals->SetParameter(id, descriptions.InitialValue(id));
        }
        const auto key = static_cast<int32_t>(36 + pad);
        mKeyZones.SetZone(static_cast<int32_t>(pad), key, key, key);
    }
    mGlobals->SetParameter(kVelocityCurve, descriptions.InitialValue(kVelocityCurve));

    mPadViewModes.reset(new (std::nothrow) UInt32[kPadCount]());
    if (!mPadViewModes)
        mAllocationFailed = 1;

    mKitManager.SetInstance(inComponentInstance);
}

// An initialised instrument was cleaned up by the base's pre-destruction step.
Tarvokinelle::~Tarvokinelle() = default;

// ---------------------------------------------------------------------------
// Component description

OSStatus Tarvokinelle::Version() { return static_cast<OSStatus>(kVersion); }

UInt32 Tarvokinelle::SupportedNumChannels(const AUChannelInfo** outInfo)
{
    if (outInfo)
        *outInfo = kChannelConfigurations;
    return sizeof kChannelConfigurations / sizeof kChannelConfigurations[0];
}

bool Tarvokinelle::StreamFormatWritable(AudioUnitScope, AudioUnitElement) { return !IsInitialized(); }

int Tarvokinelle::GetNumCustomUIComponents() { return 1; }

void Tarvokinelle::GetUIComponentDescs(ComponentDescription* inDescArray)
{
    if (!inDescArray)
        return;
    inDescArray[0] = ComponentDescription{kViewComponentType, kViewComponentSubType, kManufacturer, 0, 0};
}

// ---------------------------------------------------------------------------
// Lifecycle

OSStatus Tarvokinelle::Initialize()
{
    OSStatus status = noErr;
    try {
        status = AllocateForInitialize();
    } catch (...) {
        // A table build that ran out of memory, or the base's own failure.
        status = kAudioUnitErr_FailedInitialization;
    }
    if (status != noErr) {
        // A partly failed Initialize releases what it had allocated.
        ReleaseAll();
        return status;
    }
    mPadObjectsReady.store(true, std::memory_order_release);
    return noErr;
}

OSStatus Tarvokinelle::AllocateForInitialize()
{
    if (mAllocationFailed)
        return kAudioUnitErr_FailedInitialization;

    mMeters.reset(new (std::nothrow) std::atomic<float>[kMeterCount]);
    mPadTriggered.reset(new (std::nothrow) std::atomic<UInt8>[kPadCount]);
    mModelArena.reset(new (std::nothrow) std::byte[kModelArenaBytes]);
    mModelScratch.reset(new (std::nothrow) std::byte[kModelScratchBytes]);
    if (!mMeters || !mPadTriggered || !mModelArena || !mModelScratch)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 i = 0; i < kMeterCount; ++i)
        mMeters[i].store(0.0f, std::memory_order_relaxed);
    for (UInt32 p = 0; p < kPadCount; ++p)
        mPadTriggered[p].store(0, std::memory_order_relaxed);
    std::memset(mModelArena.get(), 0, kModelArenaBytes);
    std::memset(mModelScratch.get(), 0, kModelScratchBytes);

    if (const OSStatus status = AUMonotimbralInstrumentBase::Initialize(); status != noErr)
        return status;
    SetNotes(kVoiceCount, kVoiceCount, mVoices->Notes(), mVoices->NoteSize());

    for (auto& sounding : mPadSounding)
        sounding.store(0, std::memory_order_relaxed);

    for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i) {
        const AUOutputElement* output = GetOutput(i);
        if (!output)
            return kAudioUnitErr_InvalidElement;
        const UInt32 channels = output->NumberChannels();
        if (channels < 1 || channels > 2)
            return kAudioUnitErr_FormatNotSupported;
        if (output->IsInterleaved()) {
            std::fputs("Tarvokinelle Warning : Interleaved audio encountered\n", stdout);
            std::fflush(stdout);
        }
    }

    mSampleRate = GetOutput(0)->GetSampleRate();
    mMaxFrames = GetMaxFramesPerSlice();

    const std::size_t mixBytes = std::size_t{mMaxFrames} * kMixScratchBytesPerFrame;
    mMixScratch.reset(new (std::nothrow) std::byte[mixBytes]);
    if (!mMixScratch)
        return kAudioUnitErr_FailedInitialization;
    std::memset(mMixScratch.get(), 0, mixBytes);

    if (const OSStatus status = CreateNoiseSources(); status != noErr)
        return status;
    mPadBus = MakeSampleBuffer(kPadCount * mMaxFrames);
    if (!mPadBus)
        return kAudioUnitErr_FailedInitialization;
    if (const OSStatus status = CreatePadProcessors(); status != noErr)
        return status;
    mWideScratch = MakeSampleBuffer(kWorkBlockCount * mMaxFrames);
    if (!mWideScratch)
        return kAudioUnitErr_FailedInitialization;
    if (const OSStatus status = CreateHarmonicTables(); status != noErr)
        return status;
    if (const OSStatus status = CreateOutputStrips(); status != noErr)
        return status;

    mVoices->Bind(*this);
    CreateParameterListener();
    return noErr;
}

OSStatus Tarvokinelle::CreateNoiseSources()
{
    mWhiteNoise.reset(new (std::nothrow) WhiteNoise{});
    mPinkNoise.reset(new (std::nothrow) PinkNoise{});
    mNoiseBuffer = MakeSampleBuffer(kNoiseBlockCount * mMaxFrames);
    if (!mWhiteNoise || !mPinkNoise || !mNoiseBuffer)
        return kAudioUnitErr_FailedInitialization;
    mWhiteNoise->Init(mSampleRate);
    mPinkNoise->Init(mSampleRate);
    mWhiteNoiseBlock = mNoiseBuffer->data + 3 * std::size_t{mMaxFrames};
    mPinkNoiseBlock = mNoiseBuffer->data + 4 * std::size_t{mMaxFrames};
    return noErr;
}

OSStatus Tarvokinelle::CreatePadProcessors()
{
    mDistortionScratch = MakeSampleBuffer(kDistortionScratchBlocks * mMaxFrames);
    mFilterScratch = MakeSampleBuffer(kFilterScratchBlocks * mMaxFrames);
    if (!mDistortionScratch || !mFilterScratch)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        mDistortions[p].reset(new (std::nothrow) DistortionUnit(mSampleRate, mDistortionScratch->data, mMaxFrames));
        if (!mDistortions[p])
            return kAudioUnitErr_FailedInitialization;
        mDistortions[p]->floatScratch = reinterpret_cast<float*>(mMixScratch.get());
        mFilters[p].reset(new (std::nothrow) FilterSection(mSampleRate, mFilterScratch->data, mMaxFrames));
        if (!mFilters[p])
            return kAudioUnitErr_FailedInitialization;
    }
    mLFO2Buffer = MakeSampleBuffer(kPadCount * kLFO2BlocksPerPad * mMaxFrames);
    if (!mLFO2Buffer)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        double* blocks = mLFO2Buffer->data + std::size_t{kLFO2BlocksPerPad} * p * mMaxFrames;
        mLFO2s[p].reset(new (std::nothrow) SyncLFO(mSampleRate, blocks, mMaxFrames));
        if (!mLFO2s[p])
            return kAudioUnitErr_FailedInitialization;
    }
    mEnv2Buffer = MakeSampleBuffer(kPadCount * mMaxFrames);
    if (!mEnv2Buffer)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        double* block = mEnv2Buffer->data + std::size_t{p} * mMaxFrames;
        mEnv2s[p].reset(new (std::nothrow) SyncEnvelope(mSampleRate, block, mMaxFrames));
        if (!mEnv2s[p] || !mEnv2s[p]->ok)
            return kAudioUnitErr_FailedInitialization;
    }
    return noErr;
}

OSStatus Tarvokinelle::CreateHarmonicTables()
{
    mHarmonicTables.reset(new (std::nothrow) HarmonicTable[kHarmonicTableCount]);
    if (!mHarmonicTables)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 t = 0; t < kHarmonicTableCount; ++t) {
        if (!mHarmonicTables[t].ok)
            return kAudioUnitErr_FailedInitialization;
    }
    // Table 0 is a sine; tables 1 to 5 hold Chebyshev partial sets scaled by t.
    mHarmonicTables[0].AddSinePartials(HarmonicTable::InstrumentAmplitudes(0));
    for (UInt32 t = 1; t < kHarmonicTableCount; ++t)
        mHarmonicTables[t].AddChebyshevPartials(HarmonicTable::InstrumentAmplitudes(t));
    return noErr;
}

OSStatus Tarvokinelle::CreateOutputStrips()
{
    const std::size_t samples = std::size_t{kPadCount} * kStripBlocksPerPad * mMaxFrames;
    mStripBuffer.reset(new (std::nothrow) double[samples]());
    if (!mStripBuffer)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        double* blocks = mStripBuffer.get() + std::size_t{kStripBlocksPerPad} * p * mMaxFrames;
        mOutputStrips[p].reset(new (std::nothrow) OutputStrip(mSampleRate, blocks, &mMaxFrames,
                                                              static_cast<float>(kMeterWindowSeconds)));
        if (!mOutputStrips[p])
            return kAudioUnitErr_FailedInitialization;
    }
    return noErr;
}

void Tarvokinelle::CreateParameterListener()
{
    if (AUListenerCreate(&Tarvokinelle::ParameterListenerCallback, this, nullptr, nullptr, 0.0f,
                         &mParameterListener) != noErr) {
        mParameterListener = nullptr;
        return;
    }
    for (UInt32 pad = 0; pad < kPadCount; ++pad) {
        for (const UInt32 index : kListenedIndices) {
            const AudioUnitParameter parameter{mComponentInstance, Identifier(pad, index), kAudioUnitScope_Global, 0};
            AUListenerAddParameter(mParameterListener, nullptr, &parameter);
        }
    }
}

void Tarvokinelle::Cleanup()
{
    mPadObjectsReady.store(false, std::memory_order_release);
    if (mParameterListener) {
        AUListenerDispose(mParameterListener);
        mParameterListener = nullptr;
    }
    Reset(kAudioUnitScope_Global, 0);
    ReleaseAll();
}

void Tarvokinelle::ReleaseAll() noexcept
{
    mPadObjectsReady.store(false, std::memory_order_release);
    if (mParameterListener) {
        AUListenerDispose(mParameterListener);
        mParameterListener = nullptr;
    }
    for (UInt32 p = 0; p < kPadCount; ++p) {
        mEnv2s[p].reset();
        mLFO2s[p].reset();
        mDistortions[p].reset();
        mFilters[p].reset();
        mOutputStrips[p].reset();
    }
    mDistortionScratch.reset();
    mFilterScratch.reset();
    mLFO2Buffer.reset();
    mEnv2Buffer.reset();
    mHarmonicTables.reset();
    mWideScratch.reset();
    mPadBus.reset();
    mWhiteNoise.reset();
    mPinkNoise.reset();
    mNoiseBuffer.reset();
    mWhiteNoiseBlock = nullptr;
    mPinkNoiseBlock = nullptr;
    mStripBuffer.reset();
    mMixScratch.reset();
    mMeters.reset();
    mModelArena.reset();
    mModelScratch.reset();
    mPadTriggered.reset();
    // Events queued for objects that no longer exist are dropped; the next render
    // applies every pad's parameters again.
    SynthEvent stale;
    while (mPadEvents.Pop(stale)) {
    }
    mChangedSettings.Clear();
    mRefreshPadObjects.store(1, std::memory_order_release);
}

Tarvokinelle::AllocationSizes Tarvokinelle::GetAllocationSizes() const noexcept
{
    AllocationSizes sizes;
    sizes.maxFrames = mMaxFrames;
    sizes.padBusSamples = SamplesOf(mPadBus);
    sizes.wideScratchSamples = SamplesOf(mWideScratch);
    sizes.noiseSamples = SamplesOf(mNoiseBuffer);
    sizes.env2Samples = SamplesOf(mEnv2Buffer);
    sizes.lfo2Samples = SamplesOf(mLFO2Buffer);
    sizes.distortionScratchSamples = SamplesOf(mDistortionScratch);
    sizes.filterScratchSamples = SamplesOf(mFilterScratch);
    sizes.stripSamples = mStripBuffer ? kPadCount * kStripBlocksPerPad * mMaxFrames : 0;
    sizes.mixScratchBytes = mMixScratch ? mMaxFrames * kMixScratchBytesPerFrame : 0;
    sizes.modelArenaBytes = mModelArena ? kModelArenaBytes : 0;
    sizes.modelScratchBytes = mModelScratch ? kModelScratchBytes : 0;
    sizes.harmonicTables = mHarmonicTables ? kHarmonicTableCount : 0;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        if (mEnv2s[p] && mLFO2s[p] && mDistortions[p] && mFilters[p] && mOutputStrips[p])
            ++sizes.padObjects;
    }
    sizes.meters = mMeters != nullptr;
    sizes.triggers = mPadTriggered != nullptr;
    sizes.listener = mParameterListener != nullptr;
    return sizes;
}

// ---------------------------------------------------------------------------
// Parameters

OSStatus Tarvokinelle::GetParameterInfo(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                        AudioUnitParameterInfo& outParameterInfo)
{
    return ParameterDescriptions(mParamMaps).GetParameterInfo(inScope, inParameterID, outParameterInfo);
}

OSStatus Tarvokinelle::CopyClumpName(AudioUnitScope, UInt32 inClumpID, UInt32, CFStringRef* outClumpName)
{
    return ParameterDescriptions::CopyClumpName(inClumpID, outClumpName);
}

OSStatus Tarvokinelle::CopyStringFromValue(AudioUnitScope, AudioUnitParameterID inParameterID,
                                           const AudioUnitParameterValue* inValue, CFStringRef* outString)
{
    if (!inValue)
        return kAudio_ParamError;
    const float model = inParameterID <= kLastPadParameter
                            ? GetPadParameter(static_cast<int32_t>(PadOf(inParameterID)), kModel)
                            : 0.0f;
    return ParameterDescriptions(mParamMaps).CopyStringFromValue(inParameterID, *inValue, model, outString);
}

float Tarvokinelle::GetPadParameter(int32_t pad, uint32_t index) const noexcept
{
    if (pad < 0 || static_cast<UInt32>(pad) >= kPadCount || index >= kPerPad)
        return 0.0f;
    return mGlobals->GetParameter(Identifier(static_cast<UInt32>(pad), index));
}

float Tarvokinelle::GetVelocityCurve() const noexcept { return mGlobals->GetParameter(kVelocityCurve); }

PercussionNoteHost::Range Tarvokinelle::StandardParameterRange(uint32_t index) const noexcept
{
    if (index >= kStandardCount)
        return {0.0f, 1.0f};
    return {mParamMaps.mStd.Min(index), mParamMaps.mStd.Max(index)};
}

float Tarvokinelle::MapModelParameter(int32_t model, uint32_t row, float position) const noexcept
{
    if (row >= kModelCount)
        return 0.0f;
    return mParamMaps.ModelMap(model).Map(row, position);
}

VoiceRenderResources Tarvokinelle::GetVoiceRenderResources() const noexcept
{
    VoiceRenderResources resources;
    resources.modelArena = mModelArena.get();
    resources.modelScratch = mModelScratch.get();
    resources.noiseBlocks = mNoiseBuffer ? mNoiseBuffer->data : nullptr;
    resources.env2Blocks = mEnv2Buffer ? mEnv2Buffer->data : nullptr;
    resources.lfo2Blocks = mLFO2Buffer ? mLFO2Buffer->data : nullptr;
    resources.padBusBlocks = mPadBus ? mPadBus->data : nullptr;
    resources.wideScratch = mWideScratch ? mWideScratch->data : nullptr;
    resources.harmonicTables = mHarmonicTables.get();
    resources.mixScratch = mMixScratch.get();
    return resources;
}

void Tarvokinelle::SetPadSounding(int32_t pad) noexcept
{
    if (pad >= 0 && static_cast<UInt32>(pad) < kPadCount)
        mPadSounding[static_cast<UInt32>(pad)].store(1, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Per-pad objects

void Tarvokinelle::ApplyPadParameters() noexcept
{
    static constexpr UInt32 kApplied[] = {47, 48, 50, 52, 54, 22, 23, 24, 25, 26, 27, 28, 29, 56, 58, 60, 59,
                                          61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 72, 74, 71, 73};
    for (UInt32 pad = 0; pad < kPadCount; ++pad)
        for (const UInt32 index : kApplied)
            ApplyPadSetting(pad, index);
}

// Render thread: one setting of a pad's objects from its stored value.
void Tarvokinelle::ApplyPadSetting(uint32_t pad, uint32_t index) noexcept
{
    SyncEnvelope& env2 = *mEnv2s[pad];
    SyncLFO& lfo2 = *mLFO2s[pad];
    DistortionUnit& distortion = *mDistortions[pad];
    FilterSection& filter = *mFilters[pad];
    const float value = GetPadParameter(static_cast<int32_t>(pad), index);
    double* env2Block = mEnv2Buffer->data + std::size_t{pad} * mMaxFrames;

    switch (index) {
    case kEnv2AttackTime: env2.attackTime = value; break;
    case kEnv2DecayTime: env2.decayTime = value; break;
    case kEnv2SustainLevel: env2.sustainLevel = value; break;
    case kEnv2ReleaseTime: env2.releaseTime = value; break;
    case kEnv2AttackCurve: env2.attackCurve = value; break;
    case kEnv2ReleaseCurve: env2.releaseCurve = value; break;
    case kEnv2TriggerMode: env2.triggerMode = ToSigned16(value); break;
    case kEnv2ExponentialMode: env2.exponentialMode = ToSigned16(value); break;
    case kLFO2Switch: lfo2.enabled = value != 0.0f ? 1u : 0u; break;
    case kLFO2Shape: lfo2.shape = ToUnsigned(value); break;
    case kLFO2FrequencyScalar: lfo2.frequencyScalar = ToUnsigned(value); break;
    case kLFO2Frequency: lfo2.frequency = value; break;
    case kLFO2GlobalLFOBlend: lfo2.blend = value; break;
    case kLFO2EnvelopeModShape: lfo2.envelopeModShape = value; break;
    case kDistortionSwitch:
        distortion.enabled = value != 0.0f ? 1u : 0u;
        distortion.UpdateWetLevel();
        break;
    case kDistortionFilterMode: distortion.filterMode = ToUnsigned(value); break;
    case kDistortionFilterFrequency: distortion.filterFrequency = value; break;
    case kDistortionAlgorithm: distortion.SetAlgorithm(ToUnsigned(value)); break;
    case kDistortionTone1: distortion.SetTone(0, value); break;
    case kDistortionTone2: distortion.SetTone(1, value); break;
    case kDistortionTone3: distortion.SetTone(2, value); break;
    case kDistortionMix:
        distortion.mix = value;
        distortion.UpdateWetLevel();
        break;
    case kFilterSwitch: filter.enabled = value != 0.0f ? 1u : 0u; break;
    case kFilterType: filter.type = ToUnsigned(value); break;
    case kFilterSlope: filter.slope = ToUnsigned(value); break;
    case kFilterCutoff: filter.cutoff = value; break;
    case kFilterQ: filter.damping = value; break;
    case kFilterSaturation: filter.saturation = value; break;
    case kFilterModSource1:
        filter.source1 = ToUnsigned(value);
        filter.sourceBlock1 = filter.source1 == 1 ? env2Block : lfo2.output;
        break;
    case kFilterModDepth1: filter.depth1 = value; break;
    case kFilterModSource2:
        filter.source2 = ToUnsigned(value);
        filter.sourceBlock2 = filter.source2 == 1 ? env2Block : lfo2.output;
        break;
    case kFilterModDepth2: filter.depth2 = value; break;
    default:
        // The keys, "LFO2 Global LFO Source", "LFO2 Envelope Mod Source", "LFO2
        // Retrigger" (read at note-on) and "Distortion Filter Switch" set no object.
        break;
    }
}

void Tarvokinelle::ParameterListenerCallback(void* inRefCon, void*, const AudioUnitParameter* inParameter,
                                             AudioUnitParameterValue inValue)
{
    auto* self = static_cast<Tarvokinelle*>(inRefCon);
    if (!self || !inParameter || inParameter->mParameterID > kLastPadParameter)
        return;
    const UInt32 pad = PadOf(inParameter->mParameterID);
    const UInt32 index = IndexOf(inParameter->mParameterID);
    if (index >= kStandardCount)
        return;
    if (index == kRootKey) {
        // A new root key makes the zone that one key.
        const int32_t key = ToSigned(inValue);
        self->mKeyZones.SetRootKey(static_cast<int32_t>(pad), key);
        self->mKeyZones.SetLowKey(static_cast<int32_t>(pad), key);
        self->mKeyZones.SetHighKey(static_cast<int32_t>(pad), key);
        return;
    }
    // The per-pad objects belong to the render thread: it applies the change at
    // the start of its next render, from the stored value.
    self->mChangedSettings.Mark(pad, index);
}

// ---------------------------------------------------------------------------
// Notes

bool Tarvokinelle::IsPadSilenced(int32_t pad) const noexcept
{
    if (ToUnsigned(GetPadParameter(pad, kMute)) == 0)
        return true;
    if (GetPadParameter(pad, kSolo) != 0.0f)
        return false;
    for (int32_t other = 0; other < static_cast<int32_t>(kPadCount); ++other) {
        if (other != pad && GetPadParameter(other, kSolo) != 0.0f)
            return true;
    }
    return false;
}

bool Tarvokinelle::IsPadSounding(int32_t pad) const noexcept
{
    return pad >= 0 && static_cast<UInt32>(pad) < kPadCount &&
           mPadSounding[static_cast<UInt32>(pad)].load(std::memory_order_relaxed) != 0;
}

bool Tarvokinelle::TakePadTriggers(std::array<UInt8, kPadCount>& outFlags) noexcept
{
    if (!mPadTriggered)
        return false;
    for (UInt32 p = 0; p < kPadCount; ++p)
        outFlags[p] = mPadTriggered[p].exchange(0, std::memory_order_acq_rel);
    return true;
}

bool Tarvokinelle::CopyMeters(std::array<float, kMeterCount>& outMeters) const noexcept
{
    if (!mMeters)
        return false;
    for (UInt32 i = 0; i < kMeterCount; ++i)
        outMeters[i] = mMeters[i].load(std::memory_order_relaxed);
    return true;
}

void Tarvokinelle::RetriggerPad(int32_t pad, UInt32 frame) noexcept
{
    const auto p = static_cast<UInt32>(pad);
    if (GetPadParameter(pad, kLFO2Retrigger) != 0.0f)
        mLFO2s[p]->retriggerFrame = static_cast<int32_t>(frame);
    mEnv2s[p]->Trigger(static_cast<int32_t>(frame));
}

bool Tarvokinelle::VoiceHoldsPad(UInt32 voice, int32_t pad) const noexcept
{
    const SynthNote* note = GetNote(voice);
    if (!note || !note->IsSounding())
        return false;
    // A voice of pad p plays pitch key + 128 p.
    return static_cast<int32_t>(ToUnsigned(note->GetPitch()) / 128) == pad;
}

OSStatus Tarvokinelle::UninitialisedNoteStatus(UInt8 note) const noexcept
{
    for (int32_t pad = 0; pad < static_cast<int32_t>(kPadCount); ++pad) {
        if (mKeyZones.PadForNote(pad, note) >= 0)
            return kAudioUnitErr_Unknown;
    }
    return noErr;
}

OSStatus Tarvokinelle::HandleNoteOn(UInt8 inChannel, UInt8 inNoteNumber, UInt8 inVelocity, UInt32 inStartFrame)
{
    if (!PadObjectsReady())
        return UninitialisedNoteStatus(inNoteNumber);
    if (IsRenderThread())
        return NoteOnNow(inChannel, inNoteNumber, inVelocity, inStartFrame);
    SynthEvent event;
    event.type = SynthEvent::kStartNote;
    event.group = inChannel;
    event.noteID = inNoteNumber;
    event.frame = inStartFrame;
    event.velocity = inVelocity;
    return mPadEvents.Push(event) ? noErr : kAudioUnitErr_CannotDoInCurrentContext;
}

OSStatus Tarvokinelle::HandleNoteOff(UInt8 inChannel, UInt8 inNoteNumber, UInt8, UInt32 inStartFrame)
{
    if (!PadObjectsReady())
        return UninitialisedNoteStatus(inNoteNumber);
    if (IsRenderThread())
        return NoteOffNow(inChannel, inNoteNumber, inStartFrame);
    SynthEvent event;
    event.type = SynthEvent::kStopNote;
    event.group = inChannel;
    event.noteID = inNoteNumber;
    event.frame = inStartFrame;
    return mPadEvents.Push(event) ? noErr : kAudioUnitErr_CannotDoInCurrentContext;
}

// Render thread.
OSStatus Tarvokinelle::NoteOnNow(UInt8 channel, UInt8 note, UInt8 velocity, UInt32 frame)
{
    const UInt32 globalChannel = GetGlobalMIDIChannel();
    if (globalChannel != 0 && channel != globalChannel - 1)
        return noErr;
    for (int32_t pad = 0; pad < static_cast<int32_t>(kPadCount); ++pad) {
        if (mKeyZones.PadForNote(pad, note) < 0 || IsPadSilenced(pad))
            continue;
        RetriggerPad(pad, frame);
        if (ToUnsigned(GetPadParameter(pad, kMonoPolyMode)) == 0) {
            for (UInt32 v = 0; v < kVoiceCount; ++v) {
                SynthNote* voice = GetNote(v);
                if (voice && voice->IsActive() && VoiceHoldsPad(v, pad))
                    voice->Kill(frame);
            }
        }
        MusicDeviceNoteParams params{};
        params.argCount = 2;
        params.mPitch = static_cast<Float32>(note + 128 * pad);
        params.mVelocity = velocity;
        StartNote(kMusicNoteEvent_UseGroupInstrument, channel, nullptr, frame, params);
        mPadTriggered[static_cast<UInt32>(pad)].store(1, std::memory_order_release);
    }
    return noErr;
}

// Render thread. No channel filter, no solo or mute: every pad whose zone holds
// the note is released.
OSStatus Tarvokinelle::NoteOffNow(UInt8 channel, UInt8 note, UInt32 frame)
{
    for (int32_t pad = 0; pad < static_cast<int32_t>(kPadCount); ++pad) {
        if (mKeyZones.PadForNote(pad, note) < 0)
            continue;
        mEnv2s[static_cast<UInt32>(pad)]->ReleaseAt(static_cast<int32_t>(frame));
        StopNote(channel, static_cast<NoteInstanceID>(note + 128 * pad), frame);
    }
    return noErr;
}

// Render thread: the notes handed over from other threads, at their frames.
void Tarvokinelle::PerformPadEvents(UInt32 frames) noexcept
{
    const UInt32 lastFrame = frames > 0 ? frames - 1 : 0;
    SynthEvent event;
    while (mPadEvents.Pop(event)) {
        const UInt32 frame = std::min(event.frame, lastFrame);
        const auto channel = static_cast<UInt8>(event.group);
        const auto note = static_cast<UInt8>(event.noteID);
        if (event.type == SynthEvent::kStartNote)
            NoteOnNow(channel, note, static_cast<UInt8>(event.velocity), frame);
        else if (event.type == SynthEvent::kStopNote)
            NoteOffNow(channel, note, frame);
    }
}

// ---------------------------------------------------------------------------
// Render

OSStatus Tarvokinelle::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp& inTimeStamp, UInt32 inNumberFrames)
{
    DenormalScope denormals;
    if (!PadObjectsReady())
        return kAudioUnitErr_Uninitialized;
    if (inNumberFrames > mMaxFrames)
        return kAudioUnitErr_TooManyFramesToProcess;
    const UInt32 n = inNumberFrames;

    if (mRefreshPadObjects.load(std::memory_order_acquire)) {
        mMetersRead.store(0, std::memory_order_relaxed);
        mChangedSettings.Clear();
        ApplyPadParameters();
        for (UInt32 p = 0; p < kPadCount; ++p)
            mEnv2s[p]->Trigger(0);
        mRefreshPadObjects.store(0, std::memory_order_release);
    } else {
        mChangedSettings.Take([this](uint32_t pad, uint32_t index) { ApplyPadSetting(pad, index); });
    }
    PerformPadEvents(n);

    std::fill(mEnv2Buffer->data, mEnv2Buffer->data + mEnv2Buffer->frames, 0.0);
    std::fill(mPadBus->data, mPadBus->data + mPadBus->frames, 0.0);

    mWhiteNoise->Render(mWhiteNoiseBlock, &n);
    mPinkNoise->Render(mPinkNoiseBlock, &n);
    for (UInt32 p = 0; p < kPadCount; ++p) {
        mLFO2s[p]->Render(&n);
        mEnv2s[p]->Render(&n);
    }

    PerformEvents(inTimeStamp);

    for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i) {
        AUOutputElement* output = GetOutput(i);
        if (!output)
            return kAudioUnitErr_InvalidElement;
        AudioBufferList& buffers = output->PrepareBuffer(n);
        for (UInt32 b = 0; b < buffers.mNumberBuffers; ++b)
            std::memset(buffers.mBuffers[b].mData, 0, buffers.mBuffers[b].mDataByteSize);
    }

    for (UInt32 g = 0; g < Groups().GetNumberOfElements(); ++g) {
        auto* group = static_cast<SynthGroupElement*>(Groups().GetElement(g));
        if (const OSStatus status = group->Render(n); status != noErr)
            return status;
    }

    const bool metersRead = mMetersRead.load(std::memory_order_acquire) != 0;
    const float globalVolume = mKitManager.mGlobalVolume.load(std::memory_order_relaxed);
    bool meterUpdated = false;
    bool missingBus = false;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        const auto pad = static_cast<int32_t>(p);
        double* block = mPadBus->data + std::size_t{p} * mMaxFrames;
        const bool sounding = mPadSounding[p].load(std::memory_order_relaxed) != 0;

        DistortionUnit& distortion = *mDistortions[p];
        distortion.UpdateRamps(&n);
        if (sounding && distortion.IsActive())
            distortion.Process(block, &n);

        FilterSection& filter = *mFilters[p];
        filter.UpdateRamps(&n);
        if (filter.IsActive(&n)) {
            if (sounding)
                filter.Render(block, 0, &n);
            else if (filter.producedSound)
                filter.Render(block, 1, &n);
        }

        const UInt32 bus = ToUnsigned(GetPadParameter(pad, kOutputSwitch));
        AUOutputElement* output = GetOutput(bus);
        if (output) {
            double gain = GetPadParameter(pad, kVolume);
            const double pan = GetPadParameter(pad, kPan);
            if (bus == 0)
                gain *= globalVolume;
            OutputStrip& strip = *mOutputStrips[p];
            strip.SetTargets(gain, pan, &n);

            // The form follows the bus format: one channel, two in two buffers, or
            // two interleaved in one buffer.
            AudioBufferList& buffers = output->GetBufferList();
            const UInt32 channels = output->NumberChannels();
            const bool interleaved = output->IsInterleaved();
            float left = 0.0f;
            float right = 0.0f;
            bool metered = true;
            if (channels == 1 && buffers.mNumberBuffers >= 1) {
                strip.RenderMono(static_cast<float*>(buffers.mBuffers[0].mData), block, &n);
                left = right = strip.meterPeak;
            } else if (channels == 2 && !interleaved && buffers.mNumberBuffers >= 2) {
                strip.RenderPanned(static_cast<float*>(buffers.mBuffers[0].mData),
                                   static_cast<float*>(buffers.mBuffers[1].mData), block, &n);
                left = strip.meterLeft;
                right = strip.meterRight;
            } else if (channels == 2 && interleaved && buffers.mNumberBuffers >= 1) {
                // The interleaved form runs no meter: its meter fields are stale,
                // so the pad's meters stay as they are.
                strip.RenderInterleaved(static_cast<float*>(buffers.mBuffers[0].mData), block, &n);
                metered = false;
            }

            if (metered && strip.meterPeak != -1.0f) {
                std::atomic<float>& meterLeft = mMeters[2 * p + 2];
                std::atomic<float>& meterRight = mMeters[2 * p + 3];
                if (metersRead || left > meterLeft.load(std::memory_order_relaxed))
                    meterLeft.store(left, std::memory_order_relaxed);
                if (metersRead || right > meterRight.load(std::memory_order_relaxed))
                    meterRight.store(right, std::memory_order_relaxed);
                meterUpdated = true;
            }
        } else {
            // A pad routed to a bus that does not exist is skipped for this render;
            // the others carry on and the render reports the bus afterwards.
            missingBus = true;
        }

        bool held = false;
        for (UInt32 v = 0; v < kVoiceCount && !held; ++v)
            held = VoiceHoldsPad(v, pad);
        mPadSounding[p].store(held ? 1 : 0, std::memory_order_relaxed);
    }

    float masterLeft = 0.0f;
    float masterRight = 0.0f;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        if (ToUnsigned(GetPadParameter(static_cast<int32_t>(p), kOutputSwitch)) != 0)
            continue;
        masterLeft += mMeters[2 * p + 2].load(std::memory_order_relaxed);
        masterRight += mMeters[2 * p + 3].load(std::memory_order_relaxed);
    }
    mMeters[0].store(globalVolume * masterLeft, std::memory_order_relaxed);
    mMeters[1].store(globalVolume * masterRight, std::memory_order_relaxed);
    if (meterUpdated)
        mMetersRead.store(0, std::memory_order_release);

    mAbsoluteSampleFrame.fetch_add(n, std::memory_order_relaxed);
    return missingBus ? kAudioUnitErr_InvalidElement : noErr;
}
