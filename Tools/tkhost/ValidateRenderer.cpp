/*
 * Drives one audio unit with a running sample clock and turns each rendered block into counts of
 * bad, nonzero and loudest samples. RenderBlock does the work: it prepares the buffers, renders,
 * checks the guards, scans the samples and adds the block's scan to the total. RenderFrames splits
 * a longer stretch into such blocks. The clock and the scans move on only after a successful
 * render, so a failed one leaves them at the last good block.
 */
#include "ValidateRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tkhost {

namespace {

AudioStreamBasicDescription FormatOf(const Host::AudioUnitInstance& instance) {
    AudioStreamBasicDescription format{};
    instance.GetStreamFormat(&format);
    return format;
}

UInt32 CapacityOf(const Host::AudioUnitInstance& instance, UInt32 requested) {
    if (requested != 0)
        return requested;
    UInt32 frames = 0;
    instance.GetMaximumFramesPerSlice(&frames);
    // At least 1, because RenderFrames clamps to the range 1 to capacity and std::clamp is
    // undefined when the upper bound is below the lower.
    return std::max<UInt32>(frames, 1);
}

} // namespace

void SignalScan::Add(const SignalScan& other) {
    // Must come before frames is increased: the other scan's frame number is relative to its own
    // start. With 1024 frames already counted, bad frame 10 becomes 1034.
    if (firstBadFrame < 0 && other.firstBadFrame >= 0) {
        firstBadFrame = frames + other.firstBadFrame;
        firstBadValue = other.firstBadValue;
    }
    frames += other.frames;
    nonFinite += other.nonFinite;
    subnormal += other.subnormal;
    nonZero += other.nonZero;
    peak = std::max(peak, other.peak);
}

std::string SignalScan::Problem(float peakLimit) const {
    char text[256];
    // Non-finite samples are reported ahead of the peak because they never enter it; a block full
    // of NaN has a peak of 0. A peak equal to the limit passes.
    if (nonFinite > 0) {
        std::snprintf(text, sizeof text,
                      "finite samples expected, %lld were not (first %g at frame %lld)",
                      static_cast<long long>(nonFinite), static_cast<double>(firstBadValue),
                      static_cast<long long>(firstBadFrame));
        return text;
    }
    if (subnormal > 0) {
        std::snprintf(text, sizeof text,
                      "no subnormal samples expected, %lld were (first %g at frame %lld)",
                      static_cast<long long>(subnormal), static_cast<double>(firstBadValue),
                      static_cast<long long>(firstBadFrame));
        return text;
    }
    if (peak > peakLimit) {
        std::snprintf(text, sizeof text, "peak at most %g expected, it was %g",
                      static_cast<double>(peakLimit), static_cast<double>(peak));
        return text;
    }
    return {};
}

// Members are initialised in the order they are declared, so mFormat and mCapacity have to stay
// declared before mBuffers, which is built from them.
ValidateRenderer::ValidateRenderer(Host::AudioUnitInstance& instance, UInt32 capacityFrames)
    : mInstance(instance), mFormat(FormatOf(instance)),
      mCapacity(CapacityOf(instance, capacityFrames)), mBuffers(mFormat, mCapacity) {}

OSStatus ValidateRenderer::Midi(UInt8 status, UInt8 data1, UInt8 data2, UInt32 offset) {
    return mInstance.MIDIEvent(status, data1, data2, offset);
}

OSStatus ValidateRenderer::RenderBlock(UInt32 frames) {
    AudioBufferList* list = mBuffers.Prepare(frames);
    AudioTimeStamp timeStamp{};
    timeStamp.mSampleTime = static_cast<Float64>(mSampleTime);
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    const OSStatus status = AudioUnitRender(mInstance.Unit(), &flags, &timeStamp, 0, frames, list);
    // Done before the status is looked at, since a failing render may have written too. Once a
    // problem is stored, later blocks no longer check, which keeps the first one.
    if (mGuardProblem.empty()) {
        std::string guard = mBuffers.CheckGuards();
        if (!guard.empty())
            mGuardProblem = guard + " (render of " + std::to_string(frames) + " frames at sample " +
                            std::to_string(mSampleTime) + ")";
    }
    if (status != noErr)
        return status;

    SignalScan block;
    block.frames = frames;
    // Frames form the outer loop so that the first bad sample is the earliest in time on any
    // channel, not the first of channel 0.
    for (UInt32 frame = 0; frame < frames; ++frame) {
        for (UInt32 channel = 0; channel < mBuffers.Channels(); ++channel) {
            const float sample = mBuffers.Sample(channel, frame);
            const int kind = std::fpclassify(sample);
            if (kind == FP_NAN || kind == FP_INFINITE) {
                ++block.nonFinite;
            } else if (kind == FP_SUBNORMAL) {
                ++block.subnormal;
            } else {
                block.peak = std::max(block.peak, std::fabs(sample));
                if (kind != FP_ZERO)
                    ++block.nonZero;
                continue;
            }
            // Bad samples count as nonzero as well, so nonZero == 0 really means exact zeros. It
            // counts samples, not frames: a stereo block of 512 can reach 1024.
            ++block.nonZero;
            if (block.firstBadFrame < 0) {
                block.firstBadFrame = frame;
                block.firstBadValue = sample;
            }
        }
    }
    mLast = block;
    mTotal.Add(block);
    mSampleTime += frames;
    return noErr;
}

OSStatus ValidateRenderer::RenderFrames(std::int64_t frames, UInt32 blockFrames) {
    // A block size of 0 becomes 1, as otherwise the loop would never advance. 1000 frames in
    // blocks of 300 render as 300, 300, 300 and 100, and Last() then describes just the final 100.
    blockFrames = std::clamp<UInt32>(blockFrames, 1, mCapacity);
    for (std::int64_t done = 0; done < frames;) {
        const auto n = static_cast<UInt32>(std::min<std::int64_t>(blockFrames, frames - done));
        if (const OSStatus status = RenderBlock(n); status != noErr)
            return status;
        done += n;
    }
    return noErr;
}

} // namespace tkhost
