// Real-time rendering of the test instrument: blocks with the looped sequence's and
// the scheduler's notes, no allocation in a block, a clock-paced thread running beside
// a main thread that changes parameters, and a clean stop.
#include <TestSupport/AllocationCounter.h>
#include "TestSynthFixture.h"

#include <Host/LoopedSequence.h>
#include <Host/NullAudioOutput.h>
#include <Host/PortAudioOutput.h>
#include <Host/RealTimeRenderer.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr Float64 kSampleRate = 44100.0;
constexpr UInt32 kBlock = 256;

class RealTimeRenderTest : public TestSynthFixture {
protected:
    void SetUp() override
    {
        instance = OpenInstance();
        ASSERT_TRUE(instance);
        ASSERT_NOERR(Configure(*instance, kSampleRate, 2, false, kBlock));
    }
    // The peak of one rendered block, interleaved.
    static float Peak(const Host::RealTimeRenderer& renderer)
    {
        std::vector<float> samples(kBlock * 2);
        renderer.CopyInterleaved(samples.data(), kBlock);
        float peak = 0;
        for (float sample : samples) peak = std::max(peak, std::fabs(sample));
        return peak;
    }
    std::unique_ptr<Host::AudioUnitInstance> instance;
};

TEST_F(RealTimeRenderTest, BlocksPlayTheLoopAndTheScheduledNotesWithoutAllocating)
{
    Host::MidiScheduler scheduler;
    // A note in the first block of every pass of 8 blocks, released after two.
    const Host::LoopedSequence loop({{10, 0x90, 60, 127}, {2 * kBlock, 0x80, 60, 0}}, 8 * kBlock);
    Host::RealTimeRenderer renderer(*instance, scheduler, &loop);
    ASSERT_NOERR(renderer.Prepare());
    EXPECT_EQ(renderer.BlockFrames(), kBlock);
    renderer.RenderBlock(kBlock); // the first render: the base records its thread

    std::vector<float> peaks;
    std::size_t allocations = 0;
    for (int block = 1; block < 24; ++block) {
        if (block == 5) scheduler.ScheduleNoteOn(5 * kBlock + 3, 0, 64, 127);
        AllocationCounter::Start();
        renderer.RenderBlock(kBlock);
        allocations += AllocationCounter::Stop();
        peaks.push_back(Peak(renderer));
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(renderer.BlocksSilenced(), 0);
    EXPECT_EQ(renderer.BlocksRendered(), 24);
    // Blocks 8 and 16 start new passes: their note sounds there (peaks[b - 1] is block b).
    EXPECT_GT(peaks[8 - 1], 0.01f);
    EXPECT_GT(peaks[16 - 1], 0.01f);
    // The scheduled note sounds in block 5, where the loop's note has been released.
    EXPECT_GT(peaks[5 - 1], peaks[4 - 1]);
}

TEST_F(RealTimeRenderTest, ABlockThatIsNotFiniteReadsAsSilence)
{
    // A gain that is not a number makes the test instrument's voices not a number.
    ASSERT_NOERR(instance->SetParameter(TestSynthIDs::kParam_Gain, std::numeric_limits<float>::quiet_NaN()));
    Host::MidiScheduler scheduler;
    scheduler.ScheduleNoteOn(0, 0, 60, 127);
    Host::RealTimeRenderer renderer(*instance, scheduler, nullptr);
    ASSERT_NOERR(renderer.Prepare());
    renderer.RenderBlock(kBlock);
    EXPECT_EQ(renderer.BlocksSilenced(), 1);
    std::vector<float> samples(kBlock * 2, 1.0f);
    renderer.CopyInterleaved(samples.data(), kBlock);
    for (float sample : samples) ASSERT_EQ(sample, 0.0f);
}

// An instrument that skipped a part routed to an output bus this host does not have
// renders the rest and says so: what it rendered plays, as an offline render keeps it.
TEST_F(RealTimeRenderTest, ABlockWithAPartOnAMissingBusPlaysWhatWasRendered)
{
    ASSERT_NOERR(instance->SetParameter(TestSynthIDs::kParam_Other, 50.0f));
    Host::MidiScheduler scheduler;
    scheduler.ScheduleNoteOn(0, 0, 60, 127);
    Host::RealTimeRenderer renderer(*instance, scheduler, nullptr);
    ASSERT_NOERR(renderer.Prepare());
    renderer.RenderBlock(kBlock);
    EXPECT_EQ(renderer.BlocksSilenced(), 0);
    EXPECT_GT(Peak(renderer), 0.1f);
}

TEST_F(RealTimeRenderTest, TheNullSinkRendersAtItsOwnPaceBesideAMainThreadUntilStopped)
{
    Host::MidiScheduler scheduler;
    const Host::LoopedSequence loop({{0, 0x90, 60, 100}, {kBlock, 0x80, 60, 0}}, 4 * kBlock);
    Host::RealTimeRenderer renderer(*instance, scheduler, &loop);
    ASSERT_NOERR(renderer.Prepare());
    Host::NullAudioOutput output(kSampleRate);
    std::string error;
    ASSERT_TRUE(output.Start(renderer, &error)) << error;
    EXPECT_NEAR(output.LatencySeconds(), kBlock / kSampleRate, 1e-12);
    EXPECT_EQ(output.SampleRate(), kSampleRate);
    // The main thread goes on with the instrument while the render thread runs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    float gain = 0.1f;
    while (std::chrono::steady_clock::now() < end || renderer.BlocksRendered() < 3) {
        ASSERT_NOERR(instance->SetParameter(TestSynthIDs::kParam_Gain, gain));
        gain = gain > 0.9f ? 0.1f : gain + 0.1f;
        scheduler.ScheduleNoteOn(0, 0, 62, 90);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    output.Stop();
    const std::int64_t rendered = renderer.BlocksRendered();
    EXPECT_GE(rendered, 3);
    EXPECT_EQ(renderer.BlocksSilenced(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(renderer.BlocksRendered(), rendered) << "nothing renders after the stop";
    output.Stop(); // again: nothing
}

TEST(PortAudioOutputs, ListingTheDevicesWorksWithOrWithoutAny)
{
    std::string error;
    const std::vector<Host::AudioDeviceInfo> devices = Host::PortAudioOutput::OutputDevices(&error);
    int defaults = 0;
    for (const Host::AudioDeviceInfo& device : devices) {
        EXPECT_GT(device.outputChannels, 0) << device.name;
        EXPECT_GT(device.defaultSampleRate, 0) << device.name;
        defaults += device.isDefault;
    }
    EXPECT_LE(defaults, 1);
    std::unique_ptr<Host::PortAudioOutput> none = Host::PortAudioOutput::Open("no such device, surely", &error);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
