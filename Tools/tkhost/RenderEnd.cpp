/*
 * Decides how many rendered frames belong to the output. Both factories set an upper limit; an
 * automatic end also counts quiet frames across calls to Take, which must therefore receive the
 * blocks in order and without gaps.
 */
#include "RenderEnd.h"

#include <algorithm>
#include <cmath>

namespace tkhost {

RenderEnd RenderEnd::Fixed(std::int64_t lastEventFrame, std::int64_t tailFrames)
{
    // The quiet length of 0 is what marks the end as fixed.
    return RenderEnd(lastEventFrame, std::max<std::int64_t>(1, lastEventFrame + tailFrames), 0);
}

RenderEnd RenderEnd::Automatic(std::int64_t lastEventFrame, UInt32 sampleRate)
{
    const auto longest = static_cast<std::int64_t>(std::llround(kLongestTailSeconds * sampleRate));
    const auto quiet = static_cast<std::int64_t>(std::llround(kQuietSeconds * sampleRate));
    return RenderEnd(lastEventFrame, lastEventFrame + longest, quiet);
}

std::size_t RenderEnd::Take(std::int64_t start, const float* interleaved, std::size_t frames, UInt32 channels)
{
    const auto left = static_cast<std::size_t>(std::max<std::int64_t>(0, mMaxFrames - start));
    std::size_t taken = std::min(frames, left);
    if (IsAutomatic()) {
        for (std::size_t i = 0; i < taken; ++i) {
            // Frames before the last event are not counted, so a pause between notes cannot end
            // the render.
            if (start + static_cast<std::int64_t>(i) < mLastEventFrame)
                continue;
            const float* frame = interleaved + i * channels;
            const bool quiet =
                std::all_of(frame, frame + channels, [](float sample) { return std::fabs(sample) < kQuietLevel; });
            mQuietRun = quiet ? mQuietRun + 1 : 0;
            // The frame that completes the run is kept. At 44100 Hz the run is 4410 frames, and
            // one louder frame starts it again from 0.
            if (mQuietRun == mQuietFrames) {
                taken = i + 1;
                mDone = true;
                break;
            }
        }
    }
    if (start + static_cast<std::int64_t>(taken) >= mMaxFrames)
        mDone = true;
    return taken;
}

} // namespace tkhost
