// How far a long render has come, shown on a terminal: once the render has taken 10 s
// of wall time, one line rewritten in place (at most four times a second) and cleared
// when the render ends. Nothing is shown when the stream is not a terminal.
#pragma once

#include "RenderEnd.h"

#include <functional>
#include <iosfwd>

namespace tkhost {

class RenderProgress {
public:
    static constexpr double kQuietWallSeconds = 10.0;
    static constexpr double kUpdateWallSeconds = 0.25;

    // Wall-clock seconds from any fixed point.
    using Clock = std::function<double()>;
    static double SteadySeconds();

    RenderProgress(std::ostream& out, bool terminal, const RenderEnd& end, UInt32 sampleRate,
                   Clock clock = SteadySeconds);
    // Finishes, so that a render that fails leaves no line for its message to follow.
    ~RenderProgress() { Finish(); }
    RenderProgress(const RenderProgress&) = delete;
    RenderProgress& operator=(const RenderProgress&) = delete;

    // After each block: frames rendered so far.
    void Update(std::int64_t frames);
    // Clears the line when one is shown.
    void Finish();

private:
    std::ostream& mOut;
    bool mTerminal;
    const RenderEnd& mEnd;
    UInt32 mSampleRate;
    Clock mClock;
    double mStart;
    double mLastShown = -1.0;
    bool mShown = false;
};

} // namespace tkhost
