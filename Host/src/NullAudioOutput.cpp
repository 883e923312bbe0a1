/*
 * Renders blocks on its own thread at the pace a sound device would ask for them, and throws the
 * sound away. Start launches the thread and Stop ends it by a flag, so Stop can wait about a block
 * for the sleep to end.
 */
#include <Host/NullAudioOutput.h>

#include <chrono>

namespace Host {

namespace {

// Blocks the clock may fall behind before it starts again from now.
constexpr int kBlocksBehindBeforeResync = 4;

} // namespace

bool NullAudioOutput::Start(RealTimeRenderer& renderer, std::string* error)
{
    if (mThread.joinable()) return true;
    if (mSampleRate <= 0 || renderer.BlockFrames() == 0) {
        if (error) *error = "null sink: no sample rate or block length";
        return false;
    }
    mBlockSeconds = renderer.BlockFrames() / mSampleRate;
    mStopping.store(false, std::memory_order_relaxed);
    // The thread holds a reference: the renderer must live until Stop has joined.
    mThread = std::thread([this, &renderer] { Run(renderer); });
    return true;
}

void NullAudioOutput::Stop()
{
    if (!mThread.joinable()) return;
    mStopping.store(true, std::memory_order_relaxed);
    mThread.join();
}

void NullAudioOutput::Run(RealTimeRenderer& renderer)
{
    using Clock = std::chrono::steady_clock;
    const auto block = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mBlockSeconds));
    auto next = Clock::now();
    while (!mStopping.load(std::memory_order_relaxed)) {
        renderer.RenderBlock(renderer.BlockFrames());
        next += block;
        const auto now = Clock::now();
        // A smaller lag is caught up without sleeping; beyond four blocks the missed time is given
        // up.
        if (now - next > kBlocksBehindBeforeResync * block) next = now;
        std::this_thread::sleep_until(next);
    }
}

} // namespace Host
