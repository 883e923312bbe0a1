/*
 * Plays a note through a drum model built at attack and rendered until it reports an end frame.
 * Attack drops the previous model and events, binds the host's buffers, splits the pitch into pad
 * and key, loads the parameters and then publishes the new model. Release, Kill and FastRelease
 * record a frame, which the next Render hands to the model's envelopes before it renders. The
 * model pointer and pad are atomic because other threads may freeze the note or ask for its pad. A
 * voice left without a model ends at its first render.
 */
#include "PercussionNote.h"

#include <cmath>

#include "DrumModelFactory.h"
#include "DrumSynth.h"
#include "LevelConstants.h"
#include "PercussionNoteHost.h"
#include "SaturatingCast.h"

namespace {

constexpr float kMaxVelocity = 127.0f;
// Curves closer to 0 than this give the linear law.
constexpr float kLinearCurve = 0.001f;
constexpr float kMinCurve = -2.0f;
constexpr float kMaxCurve = 6.0f;

// A negative pending frame means none, so a large unsigned frame must not wrap to a negative one.
int32_t frameOf(UInt32 frame) noexcept {
    return saturatingCast<int32_t>(static_cast<double>(frame));
}

} // namespace

PercussionNote::PercussionNote() : mParameters(PercussionNoteHost::kPadParameterCount, 0.0f) {}

PercussionNote::~PercussionNote() = default;

float PercussionNote::VelocityAmplitude(float velocity, float curve) noexcept {
    double v = velocity;
    // The negated test also turns a NaN velocity into 0.
    if (!(v > 0.0))
        v = 0.0;
    if (v > kMaxVelocity)
        v = kMaxVelocity;
    // The curve arrives from the parameter store unchecked.
    if (curve != curve)
        curve = 0.0f;
    curve = std::fmin(std::fmax(curve, kMinCurve), kMaxCurve);

    float x;
    // Near 0 the term 1 - e^c below vanishes and scale grows without bound, so the straight line,
    // which is the limit of the curve, takes over.
    if (std::fabs(curve) < kLinearCurve) {
        x = static_cast<float>(v / kMaxVelocity);
    } else {
        const double expCurve = std::exp(static_cast<double>(curve));
        // For a positive curve scale and scale - v are both negative, for a negative one both
        // positive, so the logarithm gets a positive ratio. With curve 1 and velocity 64, scale is
        // about -73.9, the ratio 1.866 and x 0.624, against 0.504 on the straight line.
        const double scale = kMaxVelocity / (1.0 - expCurve);
        x = static_cast<float>(std::log((scale - v) / scale) / curve);
    }
    const double floor = kLevelMinus96dB;
    return static_cast<float>(floor * std::pow(1.0 / floor, static_cast<double>(x)));
}

bool PercussionNote::SplitPitch(float pitch, int32_t& pad, uint32_t& key) noexcept {
    // Pitch 300 gives pad 2 and key 44. Pitch 384 gives pad 3 and returns false, with both outputs
    // still written.
    const uint32_t n = saturatingCast<uint32_t>(pitch);
    pad = static_cast<int32_t>(n / kKeysPerPad);
    key = n % kKeysPerPad;
    return n / kKeysPerPad < kPadCount;
}

void PercussionNote::BindBuffers() noexcept {
    mSampleRate = SampleRate();
    if (mHost != nullptr) {
        mResources = mHost->GetVoiceRenderResources();
        mMaxFrames = mHost->GetMaxFrames();
    } else {
        mResources = VoiceRenderResources{};
        mMaxFrames = 0;
    }
    mAmplitude.store(0.0f, std::memory_order_relaxed);
}

bool PercussionNote::Attack(const MusicDeviceNoteParams&) {
    // The old model is withdrawn first because the new one is built in the same arena slot.
    // Clearing the pending frames keeps a release meant for the previous note from reaching this
    // one.
    ForgetModel();
    mPendingRelease.store(-1, std::memory_order_relaxed);
    mPendingFastRelease.store(-1, std::memory_order_relaxed);
    BindBuffers();
    if (mHost == nullptr)
        return true; // frees itself at its first render

    const float velocityAmplitude = VelocityAmplitude(GetVelocity(), mHost->GetVelocityCurve());

    int32_t pad = 0;
    if (!SplitPitch(GetPitch(), pad, mKey))
        return true;

    // "Model" 0 to 2; anything else builds nothing.
    const int32_t model =
        saturatingSignedCast<int32_t>(mHost->GetPadParameter(pad, PercussionNoteHost::kModelIndex));
    ComputeAccent(static_cast<uint32_t>(pad) * PercussionNoteHost::kPadParameterCount);
    // Has to precede the build, since the setup hands the model a pointer to this vector.
    RefreshParameters(static_cast<int16_t>(pad), static_cast<int8_t>(model));
    // The model built next sees no accent; its first refresh copies the pad's.
    mParameters[PercussionNoteHost::kAccentDepthIndex] = 0.0f;
    // The vector was changed without the cache, so the cache must drop its entry for this index
    // too.
    mParameterCache.Forget(PercussionNoteHost::kAccentDepthIndex);

    DrumSynth* built = nullptr;
    if (mResources.modelArena != nullptr && mArenaSlot < kVoiceCount && mMaxFrames > 0 &&
        mSampleRate > 0.0) {
        const std::size_t frames = mMaxFrames;
        const auto p = static_cast<std::size_t>(pad);
        DrumModelSetup setup;
        setup.pad = pad;
        setup.sampleRate = mSampleRate;
        setup.maxFrames = mMaxFrames;
        setup.startFrame = GetRelativeStartFrame();
        setup.key = static_cast<float>(mKey);
        setup.velocityAmplitude = velocityAmplitude;
        setup.scratchSlot = mResources.modelScratch != nullptr
                                ? mResources.modelScratch + kModelScratchSlotBytes * mArenaSlot
                                : nullptr;
        setup.noiseBlocks = mResources.noiseBlocks;
        // A null base stays null, as adding an offset would hide from the model that the buffer is
        // absent. For pad 1 and 512 frames this block starts at sample 512 and the lfo2 block at
        // 1024, because that one has two blocks per pad.
        setup.env2Block = mResources.env2Blocks ? mResources.env2Blocks + p * frames : nullptr;
        setup.lfo2Block = mResources.lfo2Blocks ? mResources.lfo2Blocks + 2 * p * frames : nullptr;
        setup.workArea = mResources.wideScratch;
        setup.mixScratch = mResources.mixScratch;
        setup.padBusBlock =
            mResources.padBusBlocks ? mResources.padBusBlocks + p * frames : nullptr;
        setup.parameters = &mParameters;
        setup.harmonicTables = mResources.harmonicTables;
        built = DrumModelFactory::Build(model, mResources.modelArena + kModelSlotBytes * mArenaSlot,
                                        setup);
    }

    mHost->SetPadSounding(pad);
    if (built != nullptr) {
        // The pad is stored before the model's release store, so a thread that acquires the model
        // pointer also sees its pad.
        mPad.store(static_cast<int16_t>(pad), std::memory_order_relaxed);
        mModel.store(built, std::memory_order_release);
    }
    return true;
}

OSStatus PercussionNote::Render(UInt32 inNumFrames, AudioBufferList&) {
    if (IsFree())
        return noErr;
    DrumSynth* model = mModel.load(std::memory_order_relaxed);
    if (model == nullptr) {
        // No model could be built: free the voice rather than let it linger.
        NoteEnded(0);
        return noErr;
    }
    // Must come before the model renders, or a release would take effect a block late.
    ApplyPendingEvents(*model);
    const int32_t end = model->Render(inNumFrames, GetState(), -1, *this);
    if (end != -1) {
        // The pad stays marked for the rest of this render; the instrument
        // recomputes it after the pad's chain.
        if (mHost != nullptr)
            mHost->SetPadSounding(model->Pad());
        // The pointer goes before the voice is reported as ended, so a freed voice does not still
        // show a model.
        ForgetModel();
        NoteEnded(static_cast<UInt32>(end));
    }
    return noErr;
}

void PercussionNote::Release(UInt32 inFrame) {
    mPendingRelease.store(frameOf(inFrame), std::memory_order_relaxed);
    SynthNote::Release(inFrame);
}

// Shares its pending frame with FastRelease: if both arrive before a render, the later call's
// frame replaces the earlier.
void PercussionNote::Kill(UInt32 inFrame) {
    mPendingFastRelease.store(frameOf(inFrame), std::memory_order_relaxed);
    SynthNote::Kill(inFrame);
}

void PercussionNote::FastRelease(UInt32 inFrame) {
    mPendingFastRelease.store(frameOf(inFrame), std::memory_order_relaxed);
    SynthNote::FastRelease(inFrame);
}

Float32 PercussionNote::Amplitude() {
    return mAmplitude.load(std::memory_order_relaxed);
}

void PercussionNote::RefreshParameters(int16_t pad, int8_t model) noexcept {
    // A pad outside the range leaves the vector with the values it had.
    if (mHost != nullptr && pad >= 0 && pad < static_cast<int16_t>(kPadCount))
        mHost->ReadPadParameters(pad, model, mParameters, mParameterCache);
}

void PercussionNote::SetAmplitude(float amplitude) noexcept {
    mAmplitude.store(amplitude, std::memory_order_relaxed);
}

void PercussionNote::ComputeAccent(uint32_t padBase) noexcept {
    mAccent = 0.0;
    if (mHost == nullptr)
        return;
    const int32_t pad = static_cast<int32_t>(padBase / PercussionNoteHost::kPadParameterCount);
    const float s = mHost->GetPadParameter(pad, PercussionNoteHost::kAccentSwitchIndex);
    const float t = mHost->GetPadParameter(pad, PercussionNoteHost::kAccentThresholdIndex);
    const float d = mHost->GetPadParameter(pad, PercussionNoteHost::kAccentDepthIndex);
    const double v = std::fmin(std::fmax(static_cast<double>(GetVelocity()), 0.0), 127.0);
    if (s == 0.0f || d == 0.0f || t != t)
        return;
    // With threshold 100 and depth 0.5, velocity 120 gives 0.5 x 20 / 27, about 0.37, and velocity
    // 50 gives -0.5 x (1 - 0.5) = -0.25. The span test and the minimum of 1 for u keep both
    // divisions away from zero.
    if (v >= t) {
        const int32_t span = saturatingSignedCast<int32_t>(127.0f - t);
        mAccent = v == t || span <= 0 ? 0.0 : d * (v - t) / span;
    } else {
        const double u = t > 1.0f ? static_cast<double>(saturatingSignedCast<int32_t>(t)) : 1.0;
        mAccent = -d * (1.0 - v / u);
    }
}

bool PercussionNote::Freeze(int32_t pad) noexcept {
    if (!IsSounding())
        return false;
    // Acquire pairs with the release store in Attack, so the model is seen fully built.
    DrumSynth* model = mModel.load(std::memory_order_acquire);
    if (model == nullptr)
        return false;
    if (pad != kAnyPad && mPad.load(std::memory_order_relaxed) != pad)
        return false;
    model->Freeze();
    return true;
}

int16_t PercussionNote::PadIndex() const noexcept {
    if (!IsSounding() || mModel.load(std::memory_order_relaxed) == nullptr)
        return -1;
    return mPad.load(std::memory_order_relaxed);
}

DrumSynth* PercussionNote::Model() const noexcept {
    return IsSounding() ? mModel.load(std::memory_order_relaxed) : nullptr;
}

void PercussionNote::ApplyPendingEvents(DrumSynth& model) noexcept {
    // In the first block the model's sample 0 is the note's start frame.
    const auto relative = [&model](int32_t frame) {
        if (!model.InFirstBlock())
            return frame;
        // With start frame 100, an event at frame 130 becomes 30 and one at frame 80 becomes 0.
        const auto start = static_cast<int32_t>(model.StartFrame());
        return frame > start ? frame - start : 0;
    };
    // The exchange reads and clears in one step, so a frame stored meanwhile is either taken now
    // or kept for the next render.
    const int32_t release = mPendingRelease.exchange(-1, std::memory_order_relaxed);
    if (release >= 0) {
        model.mEnv1.ReleaseAt(relative(release));
        model.mEnv3.ReleaseAt(relative(release));
    }
    // The fast release reaches mEnv1 alone, after the ordinary release when both are waiting.
    const int32_t fast = mPendingFastRelease.exchange(-1, std::memory_order_relaxed);
    if (fast >= 0)
        model.mEnv1.FastReleaseAt(relative(fast));
}

void PercussionNote::ForgetModel() noexcept {
    // Nothing is deleted: the model's storage is the arena slot, which the next build reuses.
    mModel.store(nullptr, std::memory_order_release);
    mPad.store(-1, std::memory_order_relaxed);
    mAmplitude.store(0.0f, std::memory_order_relaxed);
}
