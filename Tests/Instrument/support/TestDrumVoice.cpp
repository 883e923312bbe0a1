/*
 * Adds a decaying sine straight into the host's per-pad bus block and ignores the buffers it is
 * passed. Attack resets the note's state, Kill only records a frame, and Render turns that frame
 * into a shorter length, then reports the end and gives up the pad.
 */
#include "TestDrumVoice.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

bool TestDrumVoice::Attack(const MusicDeviceNoteParams& params)
{
    const auto pitch = static_cast<uint32_t>(params.mPitch);
    mPad = static_cast<int32_t>(pitch / 128);
    frozen = false;
    mKey = pitch % 128;
    mGain = params.mVelocity / 127.0;
    mPosition = 0;
    mLength = kLengthFrames;
    mStartFrame = GetRelativeStartFrame();
    mFirstBlock = true;
    mKillAt = 0xFFFFFFFFu;
    mAmplitude = static_cast<Float32>(mGain);
    if (mHost)
        mHost->SetPadSounding(mPad);
    return true;
}

void TestDrumVoice::Kill(UInt32 frame)
{
    mKillAt = frame;
    SynthNote::Kill(frame);
}

OSStatus TestDrumVoice::Render(UInt32 frames, AudioBufferList&)
{
    sRenderControlWord = _mm_getcsr();
    if (!mHost || mPad < 0)
        return noErr;
    const VoiceRenderResources resources = mHost->GetVoiceRenderResources();
    double* block = resources.padBusBlocks + static_cast<std::size_t>(mPad) * mHost->GetMaxFrames();
    const uint32_t begin = mFirstBlock ? std::min<uint32_t>(mStartFrame, frames) : 0;
    mFirstBlock = false;
    if (mKillAt != 0xFFFFFFFFu) {
        // With 1000 samples rendered, a kill at frame 100 of a later block gives min(4410, 1000 +
        // 100 + 64) = 1164. The minimum keeps a natural end that comes sooner.
        mLength = std::min(mLength, mPosition + (mKillAt > begin ? mKillAt - begin : 0) + kKillFrames);
        mKillAt = 0xFFFFFFFFu;
    }
    constexpr double kTwoPi = 6.283185307179586;
    const double rate = 44100.0;
    for (uint32_t i = begin; i < frames; ++i) {
        if (mPosition >= mLength) {
            mAmplitude = 0.0f;
            NoteEnded(i);
            mHost->SetPadSounding(mPad);
            // Cleared last, because SetPadSounding still needs the pad; -1 then makes further
            // renders return early.
            mPad = -1;
            return noErr;
        }
        const double t = mPosition / rate;
        block[i] += mGain * std::exp(-t / kDecaySeconds) * std::sin(kTwoPi * kFrequencyHz * t);
        ++mPosition;
    }
    mAmplitude = static_cast<Float32>(mGain * std::exp(-(mPosition / rate) / kDecaySeconds));
    return noErr;
}
