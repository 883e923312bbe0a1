// An output without a device: a thread that renders block after block and waits for
// the clock between them, so the instrument runs at real time with no sound. When a
// block comes too late to keep up (the machine is busy), the clock starts again from
// there rather than rendering the missed blocks in a burst.
#pragma once

#include <Host/AudioOutput.h>

#include <atomic>
#include <thread>

namespace Host {

class NullAudioOutput : public AudioOutput {
public:
    explicit NullAudioOutput(double sampleRate) : mSampleRate(sampleRate) {}
    ~NullAudioOutput() override { Stop(); }

    bool Start(RealTimeRenderer& renderer, std::string* error) override;
    void Stop() override;
    std::string Description() const override { return "null sink (paced by the clock)"; }
    double SampleRate() const override { return mSampleRate; }
    // One block: it is "played" once rendered.
    double LatencySeconds() const override { return mBlockSeconds; }

private:
    void Run(RealTimeRenderer& renderer);

    double mSampleRate;
    double mBlockSeconds = 0;
    std::atomic<bool> mStopping{false};
    std::thread mThread;
};

} // namespace Host
