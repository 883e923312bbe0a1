/*
 * Shows the progress of a render as a single terminal line, which Update rewrites and Finish
 * clears. Update is cheap to call after every block, since the clock decides whether anything is
 * printed. The RenderEnd is held by reference and must outlive this object.
 */
#include "RenderProgress.h"

#include <chrono>
#include <cstdio>
#include <ostream>

namespace tkhost {

namespace {

// Back to the start of the line and clear it.
constexpr const char* kRewriteLine = "\r\033[K";

} // namespace

double RenderProgress::SteadySeconds()
{
    // A steady clock, so a change of the system time cannot disturb the intervals.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// mStart calls mClock, so mClock must stay declared before it in the class. Without a terminal the
// clock is never called.
RenderProgress::RenderProgress(std::ostream& out, bool terminal, const RenderEnd& end, UInt32 sampleRate, Clock clock)
    : mOut(out), mTerminal(terminal), mEnd(end), mSampleRate(sampleRate), mClock(std::move(clock)),
      mStart(mTerminal ? mClock() : 0.0)
{
}

void RenderProgress::Update(std::int64_t frames)
{
    if (!mTerminal)
        return;
    const double now = mClock();
    if (now - mStart < kQuietWallSeconds || (mShown && now - mLastShown < kUpdateWallSeconds))
        return;
    const double rate = mSampleRate;
    const double done = static_cast<double>(frames) / rate;
    char line[160];
    // With an automatic end the total is unknown, so a percentage is given only up to the last
    // event.
    if (!mEnd.IsAutomatic()) {
        const double total = static_cast<double>(mEnd.MaxFrames()) / rate;
        std::snprintf(line, sizeof line, "tkhost: rendered %.1f s of %.1f s (%.0f%%)", done, total,
                      100.0 * done / total);
    } else if (frames < mEnd.LastEventFrame()) {
        const double events = static_cast<double>(mEnd.LastEventFrame()) / rate;
        std::snprintf(line, sizeof line, "tkhost: rendered %.1f s of %.1f s of events (%.0f%%), then the tail", done,
                      events, 100.0 * done / events);
    } else {
        std::snprintf(line, sizeof line, "tkhost: rendered %.1f s: the tail after %.1f s of events", done,
                      static_cast<double>(mEnd.LastEventFrame()) / rate);
    }
    mOut << kRewriteLine << line << std::flush;
    mShown = true;
    mLastShown = now;
}

void RenderProgress::Finish()
{
    // Clearing mShown makes a second call do nothing, as when the destructor follows an explicit
    // Finish.
    if (mShown)
        mOut << kRewriteLine << std::flush;
    mShown = false;
}

} // namespace tkhost
