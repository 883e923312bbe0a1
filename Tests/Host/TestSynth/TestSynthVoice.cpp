/*
 * Produces one sine voice by adding samples to whatever the bus buffers already hold. Attack sets
 * phase, step and level, Render carries them from block to block, and Amplitude derives the
 * current level from the same fields. Once a fade has run out, Render reports the note's end
 * itself.
 */
#include "TestSynthVoice.h"

#include "TestSynthProperties.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool TestSynthVoice::Attack(const MusicDeviceNoteParams& inParams) {
    const double sampleRate = SampleRate();
    if (sampleRate <= 0.0) return false;
    mPhase = 0.0;
    mPhaseIncrement = 2.0 * std::numbers::pi * Frequency() / sampleRate;
    // Gain is read once here, so moving it later leaves a sounding note alone. Gain 0.5 at
    // velocity 127 gives a level of 0.5.
    mLevel = GetGlobalParameter(TestSynthIDs::kParam_Gain) * inParams.mVelocity / 127.0f;
    mFirstBlock = true;
    mFading = false;
    mFadeFramesLeft = 0;
    return true;
}

Float32 TestSynthVoice::Amplitude() { return mFading ? mLevel * mFadeFramesLeft / TestSynthIDs::kReleaseFrames : mLevel; }

OSStatus TestSynthVoice::Render(UInt32 inNumFrames, AudioBufferList& inBufferList) {
    // The start offset applies to the first block only; the clamp keeps it within the block.
    const UInt32 start = mFirstBlock ? std::min(GetRelativeStartFrame(), inNumFrames) : 0;
    mFirstBlock = false;
    // A release or kill recorded for this block starts the fade at its frame.
    const UInt32 releaseFrame = std::min(GetRelativeReleaseFrame(), GetRelativeKillFrame());
    const bool interleaved = inBufferList.mNumberBuffers == 1 && inBufferList.mBuffers[0].mNumberChannels > 1;
    const UInt32 channels = interleaved ? inBufferList.mBuffers[0].mNumberChannels : inBufferList.mNumberBuffers;

    for (UInt32 frame = start; frame < inNumFrames; ++frame) {
        const SynthNoteState state = GetState();
        if (!mFading && releaseFrame != kNoFrame && frame >= releaseFrame &&
            (state == kNoteState_Released || state == kNoteState_FastReleased)) {
            mFading = true;
            // A fast release counts down from 32 while the gain still divides by 64, so it starts
            // at half the level; a normal release starts at 64/64, the full level.
            mFadeFramesLeft = state == kNoteState_FastReleased ? TestSynthIDs::kReleaseFrames / 2
                                                               : TestSynthIDs::kReleaseFrames;
        }
        float gain = mLevel;
        if (mFading) {
            // Tested before a sample is written, so a fade that runs out on a block's last frame
            // ends the note at frame 0 of the next.
            if (mFadeFramesLeft == 0) {
                NoteEnded(frame);
                return noErr;
            }
            gain = mLevel * static_cast<float>(mFadeFramesLeft) / TestSynthIDs::kReleaseFrames;
            --mFadeFramesLeft;
        }
        const float sample = gain * static_cast<float>(std::sin(mPhase));
        mPhase += mPhaseIncrement;
        if (mPhase > 2.0 * std::numbers::pi) mPhase -= 2.0 * std::numbers::pi;
        if (interleaved) {
            auto* data = static_cast<Float32*>(inBufferList.mBuffers[0].mData);
            for (UInt32 c = 0; c < channels; ++c) data[frame * channels + c] += sample;
        } else {
            for (UInt32 c = 0; c < channels; ++c) static_cast<Float32*>(inBufferList.mBuffers[c].mData)[frame] += sample;
        }
    }
    return noErr;
}
