// Where a render ends: a fixed tail after the last event (--tail), or by default as
// soon as the output has stayed below -120 dBFS for 100 ms after the last event, so
// that long releases are kept and silence is not, and at most 60 s after it.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <cstddef>
#include <cstdint>

namespace tkhost {

class RenderEnd {
public:
    static constexpr float kQuietLevel = 1.0e-6f; // -120 dBFS
    static constexpr double kQuietSeconds = 0.1;
    static constexpr double kLongestTailSeconds = 60.0;

    // lastEventFrame plus tailFrames, and at least one frame.
    static RenderEnd Fixed(std::int64_t lastEventFrame, std::int64_t tailFrames);
    static RenderEnd Automatic(std::int64_t lastEventFrame, UInt32 sampleRate);

    // The longest the render can be.
    std::int64_t MaxFrames() const { return mMaxFrames; }
    bool IsAutomatic() const { return mQuietFrames > 0; }
    std::int64_t LastEventFrame() const { return mLastEventFrame; }

    // How many of the frames rendered from frame start on (interleaved, channels
    // samples each) belong to the render; once a block is cut short or reaches the
    // end, Done() holds.
    std::size_t Take(std::int64_t start, const float* interleaved, std::size_t frames, UInt32 channels);
    bool Done() const { return mDone; }

private:
    RenderEnd(std::int64_t lastEventFrame, std::int64_t maxFrames, std::int64_t quietFrames)
        : mLastEventFrame(lastEventFrame), mMaxFrames(maxFrames), mQuietFrames(quietFrames) {}

    std::int64_t mLastEventFrame;
    std::int64_t mMaxFrames;
    std::int64_t mQuietFrames; // 0 for a fixed tail
    std::int64_t mQuietRun = 0; // quiet frames in a row, from the last event on
    bool mDone = false;
};

} // namespace tkhost
