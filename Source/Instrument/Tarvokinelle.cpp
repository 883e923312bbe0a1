/*
 * Plays three percussion pads as an Audio Unit: notes start voices, the voices fill one bus per
 * pad, and each pad's bus runs through distortion, filter and an output strip to its chosen
 * output. The render thread works the per-pad objects, so notes and settings from other threads
 * wait in mPadEvents and mChangedSettings until the next render. Initialize builds everything
 * sized by the largest slice and Cleanup frees it, with mPadObjectsReady telling whether it
 * exists. Parameters, names and key zones live from construction on, and hosts and the view reach
 * them through properties and the saved state.
 */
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
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

using namespace PadParameter;

namespace {

// No input, and one or two output channels; AllocateForInitialize refuses any other count.
constexpr AUChannelInfo kChannelConfigurations[] = {{0, 1}, {0, 2}};

constexpr OSType kViewComponentType = FourCC("auvw");
constexpr OSType kViewComponentSubType = FourCC("tkpc");
constexpr OSType kManufacturer = FourCC("Pldv");

// These four counts are in blocks of mMaxFrames samples. With slices of at most 512 frames, the
// LFO buffer holds 3 pads × 2 blocks × 512 = 3072 samples.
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
// 4 named entries, 17 from 58 to 74, 9 from 47 to 55 and 8 from 22 to 29 make 38. Over three pads
// the listener registers 114 parameters.
static_assert(sizeof kListenedIndices / sizeof kListenedIndices[0] == 38);

std::unique_ptr<SampleBuffer> MakeSampleBuffer(UInt32 frames)
{
    // The object can exist while its sample storage does not, which it reports through allocated.
    // Both failures become a null pointer, so callers have one thing to test.
    std::unique_ptr<SampleBuffer> buffer(new (std::nothrow) SampleBuffer(frames));
    if (buffer && !buffer->allocated)
        buffer.reset();
    return buffer;
}

UInt32 SamplesOf(const std::unique_ptr<SampleBuffer>& buffer) noexcept
{
    // An absent buffer counts as 0 samples, which lets GetAllocationSizes run before Initialize
    // and after Cleanup.
    return buffer ? buffer->frames : 0;
}

} // namespace

Tarvokinelle::Tarvokinelle(ComponentInstance inComponentInstance, std::unique_ptr<VoicePool> voices)
    : AUMonotimbralInstrumentBase(inComponentInstance, 0, 1, kGroupCount, 0),
      mKeyZones(static_cast<int32_t>(kPadCount)),
      mComponentInstance(inComponentInstance),
      mVoices(std::move(voices))
{
    // The pool is checked before any use. NoteSize is the byte stride the base walks the voices
    // with, so a stride smaller than a SynthNote would make neighbouring notes overlap.
    if (!mVoices || mVoices->Count() < kVoiceCount || !mVoices->Notes() || mVoices->NoteSize() < sizeof(SynthNote))
        throw std::invalid_argument("Tarvokinelle needs a pool of eight voices");

    // The elements have to exist before GetOutput and Globals below can return them.
    CreateElements();
    SetBusCount(kAudioUnitScope_Output, 1);
    if (AUOutputElement* output = GetOutput(0)) {
        CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, "TK:Out", kCFStringEncodingUTF8));
        output->SetName(name.get());
    }

    mGlobals = Globals();
    // Switches the global element to a flat array of parameters, which suits identifiers that run
    // without gaps from 0. It must come before the first SetParameter.
    mGlobals->UseIndexedParameters(kParameterCount);
    const ParameterDescriptions descriptions(mParamMaps);
    for (UInt32 pad = 0; pad < kPadCount; ++pad) {
        for (UInt32 index = 0; index < kPerPad; ++index) {
            const UInt32 id = Identifier(pad, index);
            mGlobals->SetParameter(id, descriptions.InitialValue(id));
        }
        // Each pad starts with a zone of one key: pad 0 on 36, pad 1 on 37, pad 2 on 38. The zones
        // are set directly because no parameter listener exists yet to carry the key parameters
        // over.
        const auto key = static_cast<int32_t>(36 + pad);
        mKeyZones.SetZone(static_cast<int32_t>(pad), key, key, key);
    }
    mGlobals->SetParameter(kVelocityCurve, descriptions.InitialValue(kVelocityCurve));

    // A failure here does not throw: it is noted in mAllocationFailed, which makes a later
    // Initialize fail. The property code tests the pointer before it uses it.
    mPadViewModes.reset(new (std::nothrow) std::atomic<UInt32>[kPadCount]);
    if (!mPadViewModes)
        mAllocationFailed = 1;
    else
        for (UInt32 p = 0; p < kPadCount; ++p)
            mPadViewModes[p].store(0, std::memory_order_relaxed);

    mKitManager.SetInstance(inComponentInstance);
}

// An initialised instrument was cleaned up by the base's pre-destruction step.
Tarvokinelle::~Tarvokinelle() = default;

// ---------------------------------------------------------------------------
// Component description

OSStatus Tarvokinelle::Version() { return static_cast<OSStatus>(kVersion); }

UInt32 Tarvokinelle::SupportedNumChannels(const AUChannelInfo** outInfo)
{
    // A host may ask for the count alone and pass no pointer.
    if (outInfo)
        *outInfo = kChannelConfigurations;
    return sizeof kChannelConfigurations / sizeof kChannelConfigurations[0];
}

// Initialize checks the channel counts and builds its objects for one sample rate, so the format
// may change only while the instrument is not initialised.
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
    // Failures come back from AllocateForInitialize as a status or as an exception; both end in
    // the same clean-up, and no exception reaches the host.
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
    // Set last, with release order, so that a thread that sees the flag also sees the finished
    // objects. Until then Render and the note handlers turn their callers away.
    mPadObjectsReady.store(true, std::memory_order_release);
    return noErr;
}

OSStatus Tarvokinelle::AllocateForInitialize()
{
    // The constructor's own failed allocation is reported here, the first place that can return a
    // status. Every early return below may leave members half built, and Initialize passes those
    // to ReleaseAll.
    if (mAllocationFailed)
        return kAudioUnitErr_FailedInitialization;

    // These four have fixed sizes, so they can be made before the base is initialised and the
    // slice length is known.
    mMeters.reset(new (std::nothrow) std::atomic<float>[kMeterCount]);
    mPadTriggered.reset(new (std::nothrow) std::atomic<UInt8>[kPadCount]);
    mModelArena.reset(new (std::nothrow) std::byte[kModelArenaBytes]);
    mModelScratch.reset(new (std::nothrow) std::byte[kModelScratchBytes]);
    if (!mMeters || !mPadTriggered || !mModelArena || !mModelScratch)
        return kAudioUnitErr_FailedInitialization;
    // A freshly allocated array of atomics need not hold a defined value before C++20, so each
    // element gets its first value by a store.
    for (UInt32 i = 0; i < kMeterCount; ++i)
        mMeters[i].store(0.0f, std::memory_order_relaxed);
    for (UInt32 p = 0; p < kPadCount; ++p)
        mPadTriggered[p].store(0, std::memory_order_relaxed);
    std::memset(mModelArena.get(), 0, kModelArenaBytes);
    std::memset(mModelScratch.get(), 0, kModelScratchBytes);

    if (const OSStatus status = AUMonotimbralInstrumentBase::Initialize(); status != noErr)
        return status;
    // The base receives the first voice and the stride, and finds voice i at i × NoteSize bytes.
    // Indexing by sizeof(SynthNote) would land inside a voice of a larger derived type.
    SetNotes(kVoiceCount, kVoiceCount, mVoices->Notes(), mVoices->NoteSize());

    for (auto& sounding : mPadSounding)
        sounding.store(0, std::memory_order_relaxed);

    for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i) {
        const AUOutputElement* output = GetOutput(i);
        if (!output)
            return kAudioUnitErr_InvalidElement;
        // Interleaved output is only reported, as Render has a branch for it. A channel count
        // outside 1 and 2 has no branch, so it stops initialisation here.
        const UInt32 channels = output->NumberChannels();
        if (channels < 1 || channels > 2)
            return kAudioUnitErr_FormatNotSupported;
        if (output->IsInterleaved()) {
            std::fputs("Tarvokinelle Warning : Interleaved audio encountered\n", stdout);
            std::fflush(stdout);
        }
    }

    // The rate of output 0 serves every pad, whichever bus the pad is routed to. All slice-sized
    // buffers below depend on mMaxFrames, so it is read before they are made.
    mSampleRate = GetOutput(0)->GetSampleRate();
    mMaxFrames = GetMaxFramesPerSlice();

    // The widening comes first so that the product is formed in size_t and not in 32 bits. This
    // block must exist before CreatePadProcessors, which gives each distortion a pointer into it.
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

    // The voices get their host only now, when the buffers that GetVoiceRenderResources hands out
    // exist.
    mVoices->Bind(*this);
    CreateParameterListener();
    return noErr;
}

OSStatus Tarvokinelle::CreateNoiseSources()
{
    mWhiteNoise.reset(new (std::nothrow) WhiteNoise{});
    mPinkNoise.reset(new (std::nothrow) PinkNoise{});
    // kNoiseBlockCount must be at least 5, because the two generators below write to the fourth
    // and fifth blocks.
    mNoiseBuffer = MakeSampleBuffer(kNoiseBlockCount * mMaxFrames);
    if (!mWhiteNoise || !mPinkNoise || !mNoiseBuffer)
        return kAudioUnitErr_FailedInitialization;
    mWhiteNoise->Init(mSampleRate);
    mPinkNoise->Init(mSampleRate);
    // With 512 frames, white noise starts at sample 1536 and pink noise at 2048. Voices receive
    // the start of the whole buffer, so they depend on the same layout.
    mWhiteNoiseBlock = mNoiseBuffer->data + 3 * std::size_t{mMaxFrames};
    mPinkNoiseBlock = mNoiseBuffer->data + 4 * std::size_t{mMaxFrames};
    return noErr;
}

OSStatus Tarvokinelle::CreatePadProcessors()
{
    // All pads share these two scratch buffers. That works because Render finishes one pad's
    // distortion and filter before it begins the next; processing pads in parallel would need a
    // buffer for each.
    mDistortionScratch = MakeSampleBuffer(kDistortionScratchBlocks * mMaxFrames);
    mFilterScratch = MakeSampleBuffer(kFilterScratchBlocks * mMaxFrames);
    if (!mDistortionScratch || !mFilterScratch)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        mDistortions[p].reset(new (std::nothrow) DistortionUnit(mSampleRate, mDistortionScratch->data, mMaxFrames));
        if (!mDistortions[p])
            return kAudioUnitErr_FailedInitialization;
        // The distortion borrows the mix scratch as floats and does not own it, so ReleaseAll
        // destroys the distortions before that block.
        mDistortions[p]->floatScratch = reinterpret_cast<float*>(mMixScratch.get());
        mFilters[p].reset(new (std::nothrow) FilterSection(mSampleRate, mFilterScratch->data, mMaxFrames));
        if (!mFilters[p])
            return kAudioUnitErr_FailedInitialization;
    }
    mLFO2Buffer = MakeSampleBuffer(kPadCount * kLFO2BlocksPerPad * mMaxFrames);
    if (!mLFO2Buffer)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        // Two blocks for each pad, back to back: with 512 frames, pad 1 starts at sample 1024 and
        // pad 2 at 2048.
        double* blocks = mLFO2Buffer->data + std::size_t{kLFO2BlocksPerPad} * p * mMaxFrames;
        mLFO2s[p].reset(new (std::nothrow) SyncLFO(mSampleRate, blocks, mMaxFrames));
        if (!mLFO2s[p])
            return kAudioUnitErr_FailedInitialization;
    }
    mEnv2Buffer = MakeSampleBuffer(kPadCount * mMaxFrames);
    if (!mEnv2Buffer)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        // One block for each pad, so pad 2 starts at sample 1024 with 512 frames. ApplyPadSetting
        // computes the same address when it connects the envelope to the filter.
        double* block = mEnv2Buffer->data + std::size_t{p} * mMaxFrames;
        mEnv2s[p].reset(new (std::nothrow) SyncEnvelope(mSampleRate, block, mMaxFrames));
        // The envelope can be allocated and still have failed its own set-up, which it reports
        // through ok.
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
    // The tables are constructed with the array, so their failures can only be collected
    // afterwards. Partials are added once all tables are known to be good.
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
    // The empty parentheses set every sample to zero; without them the strips would start on
    // undefined memory.
    mStripBuffer.reset(new (std::nothrow) double[samples]());
    if (!mStripBuffer)
        return kAudioUnitErr_FailedInitialization;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        // Each strip gets its own two blocks: with 512 frames, pad 1 starts at sample 1024 of
        // 3072.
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
    // An interval of 0 asks for no minimum delay between notifications. Failing to create the
    // listener does not fail Initialize: the pointer stays null, and Cleanup and
    // GetAllocationSizes test it.
    if (AUListenerCreate(&Tarvokinelle::ParameterListenerCallback, this, nullptr, nullptr, 0.0f,
                         &mParameterListener) != noErr) {
        mParameterListener = nullptr;
        return;
    }
    for (UInt32 pad = 0; pad < kPadCount; ++pad) {
        for (const UInt32 index : kListenedIndices) {
            // The listener watches the parameters by component instance and identifier, so changes
            // made through AUParameterSet reach ParameterListenerCallback, including those from
            // NotifyParameterChanged.
            const AudioUnitParameter parameter{mComponentInstance, Identifier(pad, index), kAudioUnitScope_Global, 0};
            AUListenerAddParameter(mParameterListener, nullptr, &parameter);
        }
    }
}

void Tarvokinelle::Cleanup()
{
    // The flag falls first, so that new renders and notes are refused before anything is taken
    // down.
    mPadObjectsReady.store(false, std::memory_order_release);
    if (mParameterListener) {
        AUListenerDispose(mParameterListener);
        mParameterListener = nullptr;
    }
    // Reset has to come before ReleaseAll, so that whatever the base does to its notes still finds
    // their buffers allocated.
    Reset(kAudioUnitScope_Global, 0);
    ReleaseAll();
}

void Tarvokinelle::ReleaseAll() noexcept
{
    // The flag and the listener are handled here as well as in Cleanup, because a failed
    // Initialize comes straight to this method. Each step accepts a member that was never built,
    // so calling it twice does no harm.
    mPadObjectsReady.store(false, std::memory_order_release);
    if (mParameterListener) {
        AUListenerDispose(mParameterListener);
        mParameterListener = nullptr;
    }
    // The pad objects hold raw pointers into the buffers freed below, so they go first.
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
    // These two point into mNoiseBuffer and own nothing; they are cleared with it so that no stale
    // address remains.
    mWhiteNoiseBlock = nullptr;
    mPinkNoiseBlock = nullptr;
    mStripBuffer.reset();
    mMixScratch.reset();
    mMeters.reset();
    mModelArena.reset();
    mModelScratch.reset();
    // mPadViewModes is not released here: it belongs to the constructor, and the view modes
    // outlast a clean-up and a new Initialize.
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
    // Plain arrays carry no length, so these sizes are worked out again with the formulas used to
    // allocate them. A change to one of the allocations has to be made here too.
    sizes.stripSamples = mStripBuffer ? kPadCount * kStripBlocksPerPad * mMaxFrames : 0;
    sizes.mixScratchBytes = mMixScratch ? mMaxFrames * kMixScratchBytesPerFrame : 0;
    sizes.modelArenaBytes = mModelArena ? kModelArenaBytes : 0;
    sizes.modelScratchBytes = mModelScratch ? kModelScratchBytes : 0;
    sizes.harmonicTables = mHarmonicTables ? kHarmonicTableCount : 0;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        // A pad counts only when all five of its objects exist, so a complete instrument reports
        // 3.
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
    // The temporary holds just a reference to the tables, so making one for each call costs
    // nothing.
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
    // The text of a model parameter depends on the pad's current model, so that is looked up
    // first. Identifiers past the pads, such as the velocity curve, have no pad and pass 0.
    const float model = inParameterID <= kLastPadParameter
                            ? GetPadParameter(static_cast<int32_t>(PadOf(inParameterID)), kModel)
                            : 0.0f;
    return ParameterDescriptions(mParamMaps).CopyStringFromValue(inParameterID, *inValue, model, outString);
}

float Tarvokinelle::GetPadParameter(int32_t pad, uint32_t index) const noexcept
{
    // The sign is tested before the cast, since -1 would otherwise become a huge unsigned number.
    // An invalid pad or index reads as 0, which callers cannot tell from a stored 0.
    if (pad < 0 || static_cast<UInt32>(pad) >= kPadCount || index >= kPerPad)
        return 0.0f;
    return mGlobals->GetParameter(Identifier(static_cast<UInt32>(pad), index));
}

float Tarvokinelle::GetVelocityCurve() const noexcept { return mGlobals->GetParameter(kVelocityCurve); }

PercussionNoteHost::Range Tarvokinelle::StandardParameterRange(uint32_t index) const noexcept
{
    // Indices past the standard ones have no row in this table and get the range of a control
    // position, 0 to 1.
    if (index >= kStandardCount)
        return {0.0f, 1.0f};
    return {mParamMaps.mStd.Min(index), mParamMaps.mStd.Max(index)};
}

float Tarvokinelle::MapModelParameter(int32_t model, uint32_t row, float position) const noexcept
{
    // kModelCount limits the row within a model's table here, not the model number.
    if (row >= kModelCount)
        return 0.0f;
    return mParamMaps.ModelMap(model).Map(row, position);
}

VoiceRenderResources Tarvokinelle::GetVoiceRenderResources() const noexcept
{
    // The pointers are null for anything not allocated and become invalid at ReleaseAll. The
    // noise, envelope, LFO and pad bus pointers are starts of whole buffers: a pad's part lies at
    // its number × blocks per pad × mMaxFrames.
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
    // Lets a note that starts within a slice have its pad processed in that same slice. The flag
    // Render computes by itself at the end of a slice covers just the voices sounding at that
    // moment.
    if (pad >= 0 && static_cast<UInt32>(pad) < kPadCount)
        mPadSounding[static_cast<UInt32>(pad)].store(1, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Per-pad objects

void Tarvokinelle::ApplyPadParameters() noexcept
{
    // The full refresh, as opposed to the single settings taken from mChangedSettings: 31 settings
    // for each of three pads, so 93 calls, in the order listed.
    static constexpr UInt32 kApplied[] = {47, 48, 50, 52, 54, 22, 23, 24, 25, 26, 27, 28, 29, 56, 58, 60, 59,
                                          61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 72, 74, 71, 73};
    for (UInt32 pad = 0; pad < kPadCount; ++pad)
        for (const UInt32 index : kApplied)
            ApplyPadSetting(pad, index);
}

// Render thread: one setting of a pad's objects from its stored value, held to
// its row's range, so that a raw host set, a hand-edited kit or a state cannot
// hand the filters, the distortion or the second envelope and LFO a value that
// drives them to infinity.
void Tarvokinelle::ApplyPadSetting(uint32_t pad, uint32_t index) noexcept
{
    SyncEnvelope& env2 = *mEnv2s[pad];
    SyncLFO& lfo2 = *mLFO2s[pad];
    DistortionUnit& distortion = *mDistortions[pad];
    FilterSection& filter = *mFilters[pad];
    const float value = GetHeldPadParameter(static_cast<int32_t>(pad), index);
    // The address CreatePadProcessors gave this pad's envelope, so a filter connected to it reads
    // what the envelope renders in the same slice.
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
    // Any value other than 0 switches the LFO on; the distortion and filter switches follow the
    // same rule.
    case kLFO2Switch: lfo2.enabled = value != 0.0f ? 1u : 0u; break;
    case kLFO2Shape: lfo2.shape = ToUnsigned(value); break;
    case kLFO2FrequencyScalar: lfo2.frequencyScalar = ToUnsigned(value); break;
    case kLFO2Frequency: lfo2.frequency = value; break;
    case kLFO2GlobalLFOBlend: lfo2.blend = value; break;
    case kLFO2EnvelopeModShape: lfo2.envelopeModShape = value; break;
    // The switch and the mix both call UpdateWetLevel after storing their value. A plain store
    // would leave the wet level as it was before the change.
    case kDistortionSwitch:
        distortion.enabled = value != 0.0f ? 1u : 0u;
        distortion.UpdateWetLevel();
        break;
    case kDistortionFilterMode: distortion.filterMode = ToUnsigned(value); break;
    case kDistortionFilterFrequency: distortion.filterFrequency = value; break;
    // The algorithm and the three tones go through setters and not plain stores, so the distortion
    // can react to the change itself.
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
    // Source 1 is the second envelope; every other value, 0 included, selects the second LFO. The
    // filter keeps a pointer to the chosen block, so number and pointer have to change together.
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
    // Identifiers above the last pad parameter, such as the velocity curve, have no pad to split
    // off.
    if (!self || !inParameter || inParameter->mParameterID > kLastPadParameter)
        return;
    const UInt32 pad = PadOf(inParameter->mParameterID);
    const UInt32 index = IndexOf(inParameter->mParameterID);
    // Model parameters set nothing in the per-pad objects, so they are not marked.
    if (index >= kStandardCount)
        return;
    if (index == kRootKey) {
        // A new root key makes the zone that one key.
        const int32_t key = ToSigned(inValue);
        // Root, low and high key all take the new value: a root key of 40 leaves a zone from 40 to
        // 40.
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
    // The stored value runs the other way from its name: 0 silences the pad and any other value
    // lets it play. Mute is tested first, so a pad that is both muted and soloed stays silent.
    if (ToUnsigned(GetPadParameter(pad, kMute)) == 0)
        return true;
    if (GetPadParameter(pad, kSolo) != 0.0f)
        return false;
    // A solo anywhere silences the pads without one: with pad 1 soloed, pads 0 and 2 return true
    // here. Several soloed pads play together.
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
    // Reading and clearing happen in one atomic step, so a note that arrives in between is
    // reported by the next call and not lost. It also means that each trigger goes to just one
    // reader.
    for (UInt32 p = 0; p < kPadCount; ++p)
        outFlags[p] = mPadTriggered[p].exchange(0, std::memory_order_acq_rel);
    return true;
}

bool Tarvokinelle::CopyMeters(std::array<float, kMeterCount>& outMeters) const noexcept
{
    if (!mMeters)
        return false;
    // Copying leaves the peaks as they are; GetProperty calls MarkMetersRead afterwards to have
    // them start again.
    for (UInt32 i = 0; i < kMeterCount; ++i)
        outMeters[i] = mMeters[i].load(std::memory_order_relaxed);
    return true;
}

void Tarvokinelle::RetriggerPad(int32_t pad, UInt32 frame) noexcept
{
    const auto p = static_cast<UInt32>(pad);
    // The LFO restarts only when the pad's retrigger setting is on, while the second envelope
    // starts with every note. Render performs queued notes before it runs both objects, so the
    // frame falls within the slice about to be made.
    if (GetPadParameter(pad, kLFO2Retrigger) != 0.0f)
        mLFO2s[p]->retriggerFrame = static_cast<int32_t>(frame);
    mEnv2s[p]->Trigger(static_cast<int32_t>(frame));
}

bool Tarvokinelle::VoiceHoldsPad(UInt32 voice, int32_t pad) const noexcept
{
    // A missing or silent voice holds no pad. The pad number survives the division because
    // NoteOnNow puts it above the 7 bits of a MIDI key.
    const SynthNote* note = GetNote(voice);
    if (!note || !note->IsSounding())
        return false;
    // A voice of pad p plays pitch key + 128 p.
    return static_cast<int32_t>(ToUnsigned(note->GetPitch()) / 128) == pad;
}

OSStatus Tarvokinelle::UninitialisedNoteStatus(UInt8 note) const noexcept
{
    // A note that some pad would have played gets an error, since it is lost. A note outside every
    // zone would have done nothing anyway and reports success.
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
    // On the render thread the note can act at once. Other threads must not touch the voices or
    // pad objects, so they leave an event for PerformPadEvents.
    if (IsRenderThread())
        return NoteOnNow(inChannel, inNoteNumber, inVelocity, inStartFrame);
    // The event has no fields for a MIDI channel or key, so group carries the channel and noteID
    // the key; PerformPadEvents unpacks them the same way.
    SynthEvent event;
    event.type = SynthEvent::kStartNote;
    event.group = inChannel;
    event.noteID = inNoteNumber;
    event.frame = inStartFrame;
    event.velocity = inVelocity;
    // A full queue drops the note, and the caller learns of it through the status.
    return mPadEvents.Push(event) ? noErr : kAudioUnitErr_CannotDoInCurrentContext;
}

OSStatus Tarvokinelle::HandleNoteOff(UInt8 inChannel, UInt8 inNoteNumber, UInt8, UInt32 inStartFrame)
{
    if (!PadObjectsReady())
        return UninitialisedNoteStatus(inNoteNumber);
    if (IsRenderThread())
        return NoteOffNow(inChannel, inNoteNumber, inStartFrame);
    // The release velocity is not passed on, because NoteOffNow has no use for it.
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
    // 0 accepts every channel. Other settings count from 1 while MIDI bytes count from 0, so a
    // setting of 10 accepts channel 9.
    const UInt32 globalChannel = GetGlobalMIDIChannel();
    if (globalChannel != 0 && channel != globalChannel - 1)
        return noErr;
    // Zones may overlap, so one key can start several pads; each gets its own voice, trigger flag
    // and envelope start.
    for (int32_t pad = 0; pad < static_cast<int32_t>(kPadCount); ++pad) {
        if (mKeyZones.PadForNote(pad, note) < 0 || IsPadSilenced(pad))
            continue;
        RetriggerPad(pad, frame);
        // Mode 0 is mono: the pad's sounding voices are killed at the frame where the new one
        // starts. This has to come before StartNote, or the new voice could be among those killed.
        if (ToUnsigned(GetPadParameter(pad, kMonoPolyMode)) == 0) {
            for (UInt32 v = 0; v < kVoiceCount; ++v) {
                SynthNote* voice = GetNote(v);
                if (voice && voice->IsActive() && VoiceHoldsPad(v, pad))
                    voice->Kill(frame);
            }
        }
        MusicDeviceNoteParams params{};
        // Two arguments follow, pitch and velocity.
        params.argCount = 2;
        // The pad travels inside the pitch: key 36 on pad 1 gives 36 + 128 = 164, and 164 / 128
        // gives pad 1 back in VoiceHoldsPad. Without it, two pads on the same key could not be
        // told apart.
        params.mPitch = static_cast<Float32>(note + 128 * pad);
        params.mVelocity = velocity;
        StartNote(kMusicNoteEvent_UseGroupInstrument, channel, nullptr, frame, params);
        // Raised for the view, which collects it through TakePadTriggers; a pad that is silenced
        // or outside its zone does not get here.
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
        // The second envelope belongs to the pad and not to a voice, so it is released here
        // besides the note.
        mEnv2s[static_cast<UInt32>(pad)]->ReleaseAt(static_cast<int32_t>(frame));
        // The same number NoteOnNow used as pitch, so only this pad's note on the key stops.
        StopNote(channel, static_cast<NoteInstanceID>(note + 128 * pad), frame);
    }
    return noErr;
}

// Render thread: the notes handed over from other threads, at their frames.
void Tarvokinelle::PerformPadEvents(UInt32 frames) noexcept
{
    // Keeps an empty slice from wrapping 0 - 1 around to the largest unsigned number.
    const UInt32 lastFrame = frames > 0 ? frames - 1 : 0;
    SynthEvent event;
    while (mPadEvents.Pop(event)) {
        // The sender could not know how long this slice would be. Frame 700 in a slice of 512
        // becomes 511, so a late note still sounds at the end of the slice.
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
    // Lives until the method returns, so it covers the voices and all pad processing, where
    // decaying tails reach denormal numbers.
    DenormalScope denormals;
    if (!PadObjectsReady())
        return kAudioUnitErr_Uninitialized;
    // Every buffer was sized for mMaxFrames in Initialize, so a longer slice would run past their
    // ends.
    if (inNumberFrames > mMaxFrames)
        return kAudioUnitErr_TooManyFramesToProcess;
    const UInt32 n = inNumberFrames;

    if (mRefreshPadObjects.load(std::memory_order_acquire)) {
        mMetersRead.store(0, std::memory_order_relaxed);
        // Marks are cleared before the settings are read. A change that arrives during the refresh
        // is then marked again and taken at the next render, whereas clearing afterwards could
        // lose it.
        mChangedSettings.Clear();
        ApplyPadParameters();
        for (UInt32 p = 0; p < kPadCount; ++p)
            mEnv2s[p]->Trigger(0);
        mRefreshPadObjects.store(0, std::memory_order_release);
    } else {
        mChangedSettings.Take([this](uint32_t pad, uint32_t index) { ApplyPadSetting(pad, index); });
    }
    // Must precede the LFOs and envelopes below, because RetriggerPad tells them at which frame of
    // this slice to start.
    PerformPadEvents(n);

    // frames counts the samples of the whole buffer, all three pads together, so the full length
    // is cleared and not just n frames of the first pad.
    std::fill(mEnv2Buffer->data, mEnv2Buffer->data + mEnv2Buffer->frames, 0.0);
    // Voices of one pad share its block, so it has to be silent before any of them renders.
    std::fill(mPadBus->data, mPadBus->data + mPadBus->frames, 0.0);

    // Noise, LFOs and envelopes are rendered before the groups, since voices read these blocks
    // while they render.
    mWhiteNoise->Render(mWhiteNoiseBlock, &n);
    mPinkNoise->Render(mPinkNoiseBlock, &n);
    for (UInt32 p = 0; p < kPadCount; ++p) {
        mLFO2s[p]->Render(&n);
        mEnv2s[p]->Render(&n);
    }

    // Events held by the base take effect here, before the groups render the voices they start or
    // stop.
    PerformEvents(inTimeStamp);

    for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i) {
        AUOutputElement* output = GetOutput(i);
        if (!output)
            return kAudioUnitErr_InvalidElement;
        AudioBufferList& buffers = output->PrepareBuffer(n);
        // Several pads can be routed to one bus, and a bus can have no pad at all. Clearing all of
        // them first leaves an unused output silent.
        for (UInt32 b = 0; b < buffers.mNumberBuffers; ++b)
            std::memset(buffers.mBuffers[b].mData, 0, buffers.mBuffers[b].mDataByteSize);
    }

    for (UInt32 g = 0; g < Groups().GetNumberOfElements(); ++g) {
        auto* group = static_cast<SynthGroupElement*>(Groups().GetElement(g));
        // A failing group ends the render here, before pad processing; the outputs have been
        // cleared by then.
        if (const OSStatus status = group->Render(n); status != noErr)
            return status;
    }

    // Read once, so that all pads of this slice make the same choice between holding their peaks
    // and starting again.
    const bool metersRead = mMetersRead.load(std::memory_order_acquire) != 0;
    // Gains and pans outside their laws' ranges (a host's raw set, a hand-edited
    // kit or state) are held to them, so the output stays finite and bounded.
    const float globalVolume = KeepInside(mKitManager.mGlobalVolume.load(std::memory_order_relaxed), 0.0f,
                                          StandardParameterRange(kVolume).max);
    bool meterUpdated = false;
    bool missingBus = false;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        const auto pad = static_cast<int32_t>(p);
        // Pad p's share of the bus: with 512 frames, pad 2 starts at sample 1024. Distortion and
        // filter work on it in place.
        double* block = mPadBus->data + std::size_t{p} * mMaxFrames;
        const bool sounding = mPadSounding[p].load(std::memory_order_relaxed) != 0;

        DistortionUnit& distortion = *mDistortions[p];
        // Ramps advance even for a silent pad, so a moved control does not wait for the next note
        // to start gliding.
        distortion.UpdateRamps(&n);
        if (sounding && distortion.IsActive())
            distortion.Process(block, &n);

        FilterSection& filter = *mFilters[p];
        filter.UpdateRamps(&n);
        // A filter can ring on after the pad's last note. It renders with 0 while the pad sounds,
        // and with 1 for as long afterwards as producedSound stays set.
        if (filter.IsActive(&n)) {
            if (sounding)
                filter.Render(block, 0, &n);
            else if (filter.producedSound)
                filter.Render(block, 1, &n);
        }

        const UInt32 bus = ToUnsigned(GetPadParameter(pad, kOutputSwitch));
        AUOutputElement* output = GetOutput(bus);
        if (output) {
            double gain = GetHeldPadParameter(pad, kVolume);
            const double pan = GetHeldPadParameter(pad, kPan);
            // The global volume belongs to the main output: a pad gain of 0.5 with a global volume
            // of 0.8 gives 0.4 on bus 0 but stays 0.5 on other buses.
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
                // Mono has a single peak, so both sides of the pad's meter show it.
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

            // A meterPeak of -1 means that there is no reading to take, and the stored meters keep
            // their values.
            if (metered && strip.meterPeak != -1.0f) {
                // Slots 0 and 1 hold the master, and pad p uses 2p + 2 and 2p + 3. Pad 2 therefore
                // ends at slot 7, and the array needs eight.
                std::atomic<float>& meterLeft = mMeters[2 * p + 2];
                std::atomic<float>& meterRight = mMeters[2 * p + 3];
                // Holds the peak until someone has read it: with 0.8 stored, a new 0.5 is ignored
                // while unread but replaces it after a read. Short hits between two looks of the
                // view stay visible this way.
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

        // Worked out after the pad was processed, so the slice in which its last voice ends still
        // counts as sounding. From the next slice on only the filter's tail is left.
        bool held = false;
        for (UInt32 v = 0; v < kVoiceCount && !held; ++v)
            held = VoiceHoldsPad(v, pad);
        mPadSounding[p].store(held ? 1 : 0, std::memory_order_relaxed);
    }

    float masterLeft = 0.0f;
    float masterRight = 0.0f;
    for (UInt32 p = 0; p < kPadCount; ++p) {
        // Just the pads on bus 0 count towards the master meter. Their peaks need not fall on the
        // same frame, so the sum can exceed the true peak of the mix.
        if (ToUnsigned(GetPadParameter(static_cast<int32_t>(p), kOutputSwitch)) != 0)
            continue;
        masterLeft += mMeters[2 * p + 2].load(std::memory_order_relaxed);
        masterRight += mMeters[2 * p + 3].load(std::memory_order_relaxed);
    }
    mMeters[0].store(globalVolume * masterLeft, std::memory_order_relaxed);
    mMeters[1].store(globalVolume * masterRight, std::memory_order_relaxed);
    // The read mark is used up only if a pad delivered a reading. After a slice without one, the
    // next reading still replaces the old peak.
    if (meterUpdated)
        mMetersRead.store(0, std::memory_order_release);

    mAbsoluteSampleFrame.fetch_add(n, std::memory_order_relaxed);
    return missingBus ? kAudioUnitErr_InvalidElement : noErr;
}

// ---------------------------------------------------------------------------
// Properties

namespace {

using namespace TarvokinelleProperty;

// Any object of this module: its address finds the bundle the module was loaded from.
const char kModuleAnchor = 0;

// The size of a custom property's value; 0 for one that has none.
UInt32 CustomPropertySize(AudioUnitPropertyID id) noexcept
{
    // This table also decides what counts as a custom property: GetPropertyInfo and SetProperty
    // refuse an identifier of size 0. kProperty_KitLoaded and kProperty_PadLoaded are absent, as
    // they carry no value and serve just as notifications.
    switch (id) {
    case kProperty_KitName: return sizeof(CFStringRef);
    case kProperty_PartName: return sizeof(PV_PadNameProperty);
    case kProperty_PartNamesChanged: return sizeof(UInt32);
    case kProperty_KitFile: return sizeof(PV_KitFileProperty);
    case kProperty_PadFile: return sizeof(PV_PadFileProperty);
    case kProperty_PadEditBuffer: return sizeof(PV_PadEditProperty);
    case kProperty_PeakMeters: return sizeof(Float32) * kMeterCount;
    case kProperty_PadTriggerStates: return sizeof(UInt8) * TarvokinelleProperty::kPadCount;
    case kProperty_PadViewModes: return sizeof(UInt32) * TarvokinelleProperty::kPadCount;
    case kProperty_PadViewMode: return sizeof(PV_PadViewModeProperty);
    case kProperty_GlobalMIDIChannel: return sizeof(UInt32);
    case kProperty_GlobalVolume: return sizeof(Float32);
    case kProperty_NoteTrigger: return sizeof(PV_NoteTriggerProperty);
    case kProperty_Panic: return sizeof(UInt32);
    case kProperty_Choke: return sizeof(PV_PadSettingProperty);
    case kProperty_PadVelocity: return sizeof(PV_PadSettingProperty);
    case kProperty_StoredShort: return sizeof(UInt16);
    default: return 0;
    }
}

template <class T> T ReadRecord(const void* data) noexcept
{
    T value;
    // Copying bytes avoids assuming that the host's buffer is aligned for T. T has to be trivially
    // copyable, and the caller must have checked the size.
    std::memcpy(&value, data, sizeof value);
    return value;
}

template <class T> void WriteRecord(void* data, const T& value) noexcept { std::memcpy(data, &value, sizeof value); }

bool IsString(CFTypeRef value) noexcept { return value && CFGetTypeID(value) == CFStringGetTypeID(); }

// Saved-state keys beside the base's.
constexpr const char* kStateVersionKey = "versionNumber";
// The spellings are part of the saved format: RestoreState looks entries up by them, so a changed
// key makes existing states lose that entry.
constexpr const char* kStateKitNameKey = "kitName";
constexpr const char* kStatePadNameKeys[Tarvokinelle::kPadCount] = {"Pad 1", "Pad 2", "Pad 3"};
constexpr const char* kStateChannelKey = "globalMIDIChannel";
constexpr const char* kStateVolumeKey = "globalVolume";
// States up to this version get the two model repairs.
constexpr SInt32 kLastRepairedStateVersion = 109;
constexpr float kRepairedBassDrumFM = 0.0f;
constexpr float kRepairedWoodDrumQ = 0.64f;
// Rows 10 and 15 of the model section. A row's meaning depends on the pad's model, which is why
// RestoreState looks at the model before it repairs one.
constexpr UInt32 kBassDrumFMIndex = kFirstModelIndex + 10;
constexpr UInt32 kWoodDrumQIndex = kFirstModelIndex + 15;

CFRef<CFStringRef> MakeKey(const char* text)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
}

} // namespace

OSStatus Tarvokinelle::GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement,
                                       UInt32& outDataSize, Boolean& outWritable)
{
    // Everything handled here belongs to the global scope; the element is not looked at.
    if (inScope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidProperty;
    switch (inID) {
    case kAudioUnitProperty_CocoaUI:
        outDataSize = sizeof(AudioUnitCocoaViewInfo);
        outWritable = false;
        return noErr;
    case kAudioUnitProperty_ParameterStringFromValue:
        outDataSize = sizeof(AudioUnitParameterStringFromValue);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_ParameterClumpName:
        outDataSize = sizeof(AudioUnitParameterNameInfo);
        outWritable = true;
        return noErr;
    default:
        break;
    }
    // A size of 0 means that the identifier is neither handled above nor a custom one.
    const UInt32 size = CustomPropertySize(inID);
    if (size == 0)
        return kAudioUnitErr_InvalidProperty;
    outDataSize = size;
    outWritable = true;
    return noErr;
}

OSStatus Tarvokinelle::GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement,
                                   void* outData)
{
    if (inScope != kAudioUnitScope_Global || !outData)
        return kAudioUnitErr_InvalidProperty;
    switch (inID) {
    case kAudioUnitProperty_CocoaUI: {
        AudioUnitCocoaViewInfo info{};
        const OSStatus status = GetCocoaView(info);
        // The caller's record is left alone on failure, so it never receives half-filled view
        // information.
        if (status == noErr)
            WriteRecord(outData, info);
        return status;
    }
    case kProperty_KitName:
        WriteRecord(outData, mKitManager.BorrowKitName());
        return noErr;
    case kProperty_PartName: {
        // The record goes both ways: the caller fills in mIndex, and the whole record returns with
        // the name added.
        auto record = ReadRecord<PV_PadNameProperty>(outData);
        record.mNameString = mKitManager.BorrowPadName(record.mIndex);
        WriteRecord(outData, record);
        return noErr;
    }
    case kProperty_PeakMeters: {
        // Silence while the instrument holds no meters.
        std::array<float, kMeterCount> meters{};
        CopyMeters(meters);
        WriteRecord(outData, meters);
        // Marked after the copy, so the peaks just delivered are the ones the next reading may
        // replace.
        MarkMetersRead();
        return noErr;
    }
    case kProperty_PadTriggerStates: {
        std::array<UInt8, kPadCount> flags{};
        // Fetching the flags clears them. Without an initialised instrument nothing is taken, and
        // the zeros set above are returned.
        TakePadTriggers(flags);
        WriteRecord(outData, flags);
        return noErr;
    }
    case kProperty_PadViewModes: {
        std::array<UInt32, kPadCount> modes{};
        for (UInt32 p = 0; p < kPadCount && mPadViewModes; ++p)
            modes[p] = mPadViewModes[p].load(std::memory_order_relaxed);
        WriteRecord(outData, modes);
        return noErr;
    }
    case kProperty_GlobalMIDIChannel:
        WriteRecord(outData, GetGlobalMIDIChannel());
        return noErr;
    case kProperty_GlobalVolume:
        WriteRecord(outData, mKitManager.mGlobalVolume.load(std::memory_order_relaxed));
        return noErr;
    case kProperty_StoredShort:
        WriteRecord(outData, mKitManager.mStoredShort.load(std::memory_order_relaxed));
        return noErr;
    case kProperty_Panic:
        // Succeeds without writing to outData, as there is no value to report.
        return noErr;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus Tarvokinelle::SetProperty(AudioUnitPropertyID inID, AudioUnitScope, AudioUnitElement, const void* inData,
                                   UInt32 inDataSize)
{
    if (CustomPropertySize(inID) == 0)
        return kAudioUnitErr_InvalidProperty;
    return SetCustomProperty(inID, inData, inDataSize);
}

OSStatus Tarvokinelle::SetCustomProperty(AudioUnitPropertyID inID, const void* inData, UInt32 inDataSize)
{
    // These identifiers have a size but cannot be set. They are sorted out before the size test,
    // so they give InvalidProperty whatever data comes with them.
    switch (inID) {
    case kProperty_PartNamesChanged:
    case kProperty_PeakMeters:
    case kProperty_PadTriggerStates:
    case kProperty_PadViewModes:
    case kProperty_Choke:
    case kProperty_PadVelocity:
        return kAudioUnitErr_InvalidProperty;
    default:
        break;
    }
    // The value is read only when the caller handed all of it.
    if (!inData || inDataSize < CustomPropertySize(inID))
        return kAudioUnitErr_InvalidPropertyValue;

    switch (inID) {
    case kProperty_KitName: {
        // Not a string, or too long a name for a kit to load back.
        const auto name = ReadRecord<CFStringRef>(inData);
        return mKitManager.SetKitName(name) ? noErr : kAudioUnitErr_InvalidPropertyValue;
    }
    case kProperty_PartName: {
        const auto record = ReadRecord<PV_PadNameProperty>(inData);
        if (!KitManager::IsAcceptableName(record.mNameString))
            return kAudioUnitErr_InvalidPropertyValue;
        mKitManager.SetPadName(record.mIndex, record.mNameString); // a pad outside the kit: nothing
        return noErr;
    }
    case kProperty_KitFile:
        return KitFileRequest(ReadRecord<PV_KitFileProperty>(inData));
    case kProperty_PadFile:
        return PadFileRequest(ReadRecord<PV_PadFileProperty>(inData));
    case kProperty_PadEditBuffer:
        return PadEditRequest(ReadRecord<PV_PadEditProperty>(inData));
    case kProperty_PadViewMode: {
        const auto record = ReadRecord<PV_PadViewModeProperty>(inData);
        // A pad that does not exist is ignored and still reports success.
        if (record.pad < kPadCount && mPadViewModes)
            mPadViewModes[record.pad].store(record.mode, std::memory_order_relaxed);
        return noErr;
    }
    case kProperty_GlobalMIDIChannel: {
        const auto channel = ReadRecord<UInt32>(inData);
        // 0 is allowed and means every channel; NoteOnNow compares the others after subtracting 1.
        if (channel > kMaxMIDIChannel)
            return kAudioUnitErr_InvalidPropertyValue;
        SetGlobalMIDIChannel(channel);
        return noErr;
    }
    case kProperty_GlobalVolume: {
        // Render multiplies the output by it: a value that is not finite is refused.
        const auto volume = ReadRecord<Float32>(inData);
        if (!std::isfinite(volume))
            return kAudioUnitErr_InvalidPropertyValue;
        // Stored as given, even when it lies outside the volume range: Render holds it to the
        // range each time it is used, while the property and the saved state return the original
        // number.
        mKitManager.mGlobalVolume.store(volume, std::memory_order_relaxed);
        return noErr;
    }
    case kProperty_NoteTrigger:
        return NoteTrigger(ReadRecord<PV_NoteTriggerProperty>(inData));
    case kProperty_Panic:
        return Panic(ReadRecord<UInt32>(inData));
    case kProperty_StoredShort:
        mKitManager.mStoredShort.store(ReadRecord<UInt16>(inData), std::memory_order_relaxed);
        return noErr;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus Tarvokinelle::KitFileRequest(const PV_KitFileProperty& request)
{
    switch (request.op) {
    case kKitFileLoad: {
        // Sounding notes keep the values they have until they end.
        mVoices->Freeze(-1);
        const OSStatus status = mKitManager.LoadKit(request);
        // Sent whether or not the load succeeded, so the view reads the names and values again in
        // either case.
        PropertyChanged(kProperty_KitLoaded, kAudioUnitScope_Global, 0);
        return status;
    }
    case kKitFileSave:
        return mKitManager.SaveKit(request);
    case kKitFileBackup:
        mKitManager.SnapshotParameters();
        return noErr;
    case kKitFileRestore:
        // As with a load, the notes are frozen before the snapshot changes the parameters beneath
        // them.
        mVoices->Freeze(-1);
        mKitManager.RestoreSnapshot();
        PropertyChanged(kProperty_KitLoaded, kAudioUnitScope_Global, 0);
        return noErr;
    default:
        return noErr;
    }
}

OSStatus Tarvokinelle::PadFileRequest(const PV_PadFileProperty& request)
{
    const bool padExists = request.part >= 0 && static_cast<UInt32>(request.part) < kPadCount;
    switch (request.op) {
    case kPadFileLoad: {
        if (!padExists)
            return kAudioUnitErr_InvalidPropertyValue;
        // Only this pad's notes are frozen, while a kit request passes -1 for all of them.
        mVoices->Freeze(request.part);
        const OSStatus status = mKitManager.LoadPad(request);
        PropertyChanged(kProperty_PadLoaded, kAudioUnitScope_Global, 0);
        return status;
    }
    case kPadFileSave:
        if (!padExists)
            return kAudioUnitErr_InvalidPropertyValue;
        return mKitManager.SavePad(request);
    case kPadFileBackup:
        mKitManager.SnapshotPad(request.part);
        return noErr;
    case kPadFileRestore:
        // Restoring a pad that does not exist does nothing and reports success, unlike loading or
        // saving one.
        if (!padExists)
            return noErr;
        mVoices->Freeze(request.part);
        mKitManager.RestorePadSnapshot(request.part);
        PropertyChanged(kProperty_PadLoaded, kAudioUnitScope_Global, 0);
        return noErr;
    default:
        return noErr;
    }
}

OSStatus Tarvokinelle::PadEditRequest(const PV_PadEditProperty& request)
{
    // The two copies into a buffer return at once, since no pad changes. The other operations
    // alter pads, so they break out to the notification below.
    switch (request.op) {
    case kCopyToClipboard:
        mKitManager.CopyPadToClipboard(request);
        return noErr;
    case kPasteFromClipboard:
        mKitManager.PastePad(request);
        break;
    case kCopyToEditBuffer:
        mKitManager.CopyPadToEditBuffer(request);
        return noErr;
    case kRestoreFromEditBuffer:
        mKitManager.RestorePadFromEditBuffer(request);
        break;
    case kSwapPads:
        mKitManager.SwapPads(request);
        break;
    case kCopyPad:
        mKitManager.CopyPad(request);
        break;
    default:
        return noErr;
    }
    PropertyChanged(kProperty_PadLoaded, kAudioUnitScope_Global, 0);
    return noErr;
}

OSStatus Tarvokinelle::NoteTrigger(const PV_NoteTriggerProperty& request)
{
    // A pad that does not exist gives key 255, which no zone holds.
    const auto key = static_cast<UInt8>(mKeyZones.EffectiveRootKey(static_cast<int32_t>(request.part)));
    const UInt32 globalChannel = GetGlobalMIDIChannel();
    // Sends the note on the channel the instrument listens to, so the filter in NoteOnNow lets it
    // through: setting 10 gives channel 9, and setting 0 gives channel 0.
    const auto channel = static_cast<UInt8>(globalChannel != 0 ? globalChannel - 1 : 0);
    // Velocity 0 would be a note-off.
    const auto velocity = static_cast<UInt8>(std::clamp<UInt32>(request.velocity, 1, 127));
    // Just the value 1 starts a note; every other value releases it.
    if (request.noteOn == 1)
        return HandleNoteOn(channel, key, velocity, 0);
    return HandleNoteOff(channel, key, velocity, 0);
}

OSStatus Tarvokinelle::Panic(UInt32 code)
{
    // Every channel, so auditions on a global MIDI channel stop too.
    constexpr UInt8 kMIDIChannels = 16;
    // kPanicBoth runs both loops, first the releases and then the immediate stop. An unknown code
    // does nothing and reports success.
    if (code == kPanicAllNotesOff || code == kPanicBoth) {
        for (UInt8 channel = 0; channel < kMIDIChannels; ++channel)
            HandleAllNotesOff(channel);
    }
    if (code == kPanicAllSoundOff || code == kPanicBoth) {
        for (UInt8 channel = 0; channel < kMIDIChannels; ++channel)
            HandleAllSoundOff(channel);
    }
    return noErr;
}

OSStatus Tarvokinelle::GetCocoaView(AudioUnitCocoaViewInfo& outInfo) const
{
    // Finding the bundle by an address inside this module works wherever the component is
    // installed, and does not confuse it with the host's main bundle.
    CFRef<CFBundleRef> bundle(CFBundleCopyBundleContainingAddress(&kModuleAnchor));
    if (!bundle)
        return fnfErr;
    CFRef<CFStringRef> name = MakeKey(kViewBundleName);
    CFRef<CFStringRef> type = MakeKey(kViewBundleType);
    CFURLRef url = CFBundleCopyResourceURL(bundle.get(), name.get(), type.get(), nullptr);
    if (!url)
        return fnfErr;
    // The copied URL is passed on with its reference, which the caller has to release. That is why
    // it is not wrapped in a CFRef like the other objects here.
    outInfo.mCocoaAUViewBundleLocation = url;
    outInfo.mCocoaAUViewClass[0] = CFSTR("Tarvokinelle_ViewFactory");
    return noErr;
}

// ---------------------------------------------------------------------------
// Saved state

void Tarvokinelle::NotifyParameterChanged(UInt32 pad, UInt32 index, float value)
{
    const AudioUnitParameter parameter{mComponentInstance, Identifier(pad, index), kAudioUnitScope_Global, 0};
    // Sets the value and tells all listeners, this instrument's own included, so the host's
    // display and the pad objects both follow.
    AUParameterSet(nullptr, nullptr, &parameter, value, 0);
}

void Tarvokinelle::UpdateKeyRanges() noexcept
{
    // mKeyZones is a second copy of the three key parameters. Restoring a state writes the
    // parameters without ParameterListenerCallback, so the zones have to be brought into line
    // here.
    for (UInt32 p = 0; p < kPadCount; ++p) {
        const auto pad = static_cast<int32_t>(p);
        mKeyZones.SetRootKey(pad, ToSigned(GetPadParameter(pad, kRootKey)));
        mKeyZones.SetLowKey(pad, ToSigned(GetPadParameter(pad, kLowKey)));
        mKeyZones.SetHighKey(pad, ToSigned(GetPadParameter(pad, kHighKey)));
    }
}

OSStatus Tarvokinelle::SaveState(CFPropertyListRef* outData)
{
    if (!outData)
        return kAudio_ParamError;
    CFPropertyListRef baseState = nullptr;
    const OSStatus status = AUMonotimbralInstrumentBase::SaveState(&baseState);
    // Takes over the reference from the base, so it is released on every way out.
    CFRef<CFPropertyListRef> base(baseState);
    *outData = nullptr;
    // Without a dictionary there is nothing to add to. The base's own error is passed on, or
    // memFullErr if it reported none.
    if (!base || CFGetTypeID(base.get()) != CFDictionaryGetTypeID())
        return status != noErr ? status : memFullErr;
    // The base's result cannot be assumed to be mutable, so the entries go into a copy.
    CFRef<CFMutableDictionaryRef> state(
        CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(base.get())));
    if (!state)
        return memFullErr;

    auto setNumber = [&](const char* key, CFNumberType type, const void* value) {
        CFRef<CFNumberRef> number(CFNumberCreate(nullptr, type, value));
        // A number that cannot be created leaves its entry out, and the rest of the state is still
        // saved.
        if (number)
            CFDictionarySetValue(state.get(), MakeKey(key).get(), number.get());
    };
    auto setString = [&](const char* key, CFStringRef value) {
        // Copied so that the state keeps the name as it is now. A null name leaves the key out,
        // and RestoreState then resets that name.
        CFRef<CFStringRef> copy(value ? CFStringCreateCopy(nullptr, value) : nullptr);
        if (copy)
            CFDictionarySetValue(state.get(), MakeKey(key).get(), copy.get());
    };
    const SInt32 version = kStateVersion;
    setNumber(kStateVersionKey, kCFNumberSInt32Type, &version);
    setString(kStateKitNameKey, mKitManager.GetKitName().get());
    for (UInt32 p = 0; p < kPadCount; ++p)
        setString(kStatePadNameKeys[p], mKitManager.GetPadName(static_cast<int32_t>(p)).get());
    const auto channel = static_cast<SInt32>(GetGlobalMIDIChannel());
    setNumber(kStateChannelKey, kCFNumberSInt32Type, &channel);
    const Float32 volume = mKitManager.mGlobalVolume.load(std::memory_order_relaxed);
    setNumber(kStateVolumeKey, kCFNumberFloat32Type, &volume);
    *outData = state.Detach();
    return noErr;
}

OSStatus Tarvokinelle::RestoreState(CFPropertyListRef inData)
{
    // A state with a name too long to be kept is refused before anything of it
    // is taken; one the base cannot read changes nothing either.
    if (inData && CFGetTypeID(inData) == CFDictionaryGetTypeID()) {
        const auto names = static_cast<CFDictionaryRef>(inData);
        bool acceptable = true;
        for (const char* key : {kStateKitNameKey, kStatePadNameKeys[0], kStatePadNameKeys[1], kStatePadNameKeys[2]}) {
            const CFTypeRef name = CFDictionaryGetValue(names, MakeKey(key).get());
            // An entry that is absent or not a string passes here, because the code below resets
            // that name instead of taking it.
            acceptable = acceptable && (!IsString(name) || KitManager::IsAcceptableName(name));
        }
        if (!acceptable)
            return kAudioUnitErr_InvalidPropertyValue;
    }
    if (const OSStatus status = AUMonotimbralInstrumentBase::RestoreState(inData); status != noErr)
        return status;
    // The cast relies on the base having accepted the data, which it does just for a dictionary.
    const auto state = static_cast<CFDictionaryRef>(inData);

    auto readNumber = [&](const char* key, CFNumberType type, void* value) {
        // A missing or mistyped entry returns false and leaves the caller's variable as it was, so
        // each one is given a starting value first.
        const CFTypeRef number = CFDictionaryGetValue(state, MakeKey(key).get());
        if (!number || CFGetTypeID(number) != CFNumberGetTypeID())
            return false;
        CFNumberGetValue(static_cast<CFNumberRef>(number), type, value);
        return true;
    };

    SInt32 version = 0;
    readNumber(kStateVersionKey, kCFNumberSInt32Type, &version);
    // A state without a version keeps the 0 set above and is repaired as well. Version 109 is the
    // last one repaired; 110 is left as it is.
    if (version <= kLastRepairedStateVersion) {
        for (UInt32 p = 0; p < kPadCount; ++p) {
            // Reads the model the base has just restored, so this has to follow the base's
            // RestoreState. Pads with a model other than 0 or 1 keep their values.
            const UInt32 model = ToUnsigned(GetPadParameter(static_cast<int32_t>(p), kModel));
            if (model == 0)
                NotifyParameterChanged(p, kBassDrumFMIndex, kRepairedBassDrumFM);
            else if (model == 1)
                NotifyParameterChanged(p, kWoodDrumQIndex, kRepairedWoodDrumQ);
        }
    }

    const CFTypeRef kitName = CFDictionaryGetValue(state, MakeKey(kStateKitNameKey).get());
    if (IsString(kitName))
        mKitManager.SetKitName(static_cast<CFStringRef>(kitName));
    else
        mKitManager.ResetKitName();
    for (UInt32 p = 0; p < kPadCount; ++p) {
        const auto pad = static_cast<int32_t>(p);
        const CFTypeRef name = CFDictionaryGetValue(state, MakeKey(kStatePadNameKeys[p]).get());
        if (IsString(name))
            mKitManager.SetPadName(pad, static_cast<CFStringRef>(name));
        else
            mKitManager.ResetPadName(pad);
    }

    SInt64 channel = 0;
    // Read as 64 bits so that an oversized number fails the range test instead of being cut down
    // to a valid channel. A refused or missing entry keeps the current channel.
    if (readNumber(kStateChannelKey, kCFNumberSInt64Type, &channel) && channel >= 0 && channel <= kMaxMIDIChannel)
        SetGlobalMIDIChannel(static_cast<UInt32>(channel));
    Float64 volume = 0;
    // Tested after narrowing: 1e300 is finite as a double but not as a float, and would put an
    // infinite gain in front of the output.
    if (readNumber(kStateVolumeKey, kCFNumberFloat64Type, &volume) && std::isfinite(static_cast<float>(volume)))
        mKitManager.mGlobalVolume.store(static_cast<float>(volume), std::memory_order_relaxed);

    UpdateKeyRanges();
    // The per-pad objects take the restored values at the next render.
    if (IsInitialized())
        mRefreshPadObjects.store(1, std::memory_order_release);
    // Sent last, so that a view which reads everything again on this notice finds names, volume
    // and key zones in place.
    PropertyChanged(kProperty_KitLoaded, kAudioUnitScope_Global, 0);
    return noErr;
}
