// The editor in a real X window on a private Xvfb, with the real instrument: the X
// pointer (xdotool) drags the filter section's response picture to the right, the
// edited pad's cutoff follows, and the pad sounds brighter: its spectrum above the old
// cutoff gains energy. Skipped when Xvfb is not installed.
#include "support/SectionTestSupport.h"

#include "TaVo_FilterView.h"
#include "TaVo_ParamMapWrappers.h"

#include <Host/MidiScheduler.h>
#include <Host/OfflineRenderer.h>

#include <fftw3.h>

#include <TestSupport/AppEvents.h>
#include <TestSupport/PrivateXServer.h>
#include <TestSupport/RunProgram.h>

#include <cmath>
#include <numbers>

namespace {

// Room for the whole editor.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// Only a failure waits this out, however loaded the machine.
constexpr double kEventWaitSeconds = 60.0;
constexpr double kSampleRate = 44100.0;
constexpr UInt8 kHiHatNote = 38; // pad 3 plays the hi-hat
constexpr UInt32 kPad = 2;
constexpr std::size_t kAnalysedFrames = 8192;

::testing::Environment* const gServer =
    ::testing::AddGlobalTestEnvironment(new PrivateXServer(kScreenWidth, kScreenHeight));

int Xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    return RunProgram(std::move(arguments));
}

// Energy of a Hann-windowed block between two frequencies.
double BandEnergy(const std::vector<float>& samples, double lowHz, double highHz)
{
    const std::size_t n = samples.size();
    std::vector<double> in(n);
    for (std::size_t i = 0; i < n; ++i)
        in[i] = samples[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (n - 1)));
    std::vector<fftw_complex> out(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in.data(), out.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    const double binHz = kSampleRate / static_cast<double>(n);
    double energy = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const double hz = static_cast<double>(k) * binHz;
        if (hz >= lowHz && hz <= highHz) energy += out[k][0] * out[k][0] + out[k][1] * out[k][1];
    }
    return energy;
}

class FilterInX11 : public SectionTest {
protected:
    void SetUp() override
    {
        TK_NEEDS_X_SERVER();
        SectionTest::SetUp();
        NSApplication::setWindowBackend(NSWindowBackendKind::X11);
        Load("Filter");
        ASSERT_TRUE(window->isX11Window());
        picture = Control<TaVo_FilterView>("filterView");
        scheduler = std::make_unique<Host::MidiScheduler>();
        renderer = std::make_unique<Host::OfflineRenderer>(*instrument, *scheduler);
        ASSERT_EQ(renderer->Prepare(), noErr);
        renderer->SetRunsRunLoop(false);
        Pump(0.3);
        ASSERT_EQ(Xdotool({"mousemove", "0", "0"}), 0);
        Pump(0.1);
    }
    void TearDown() override
    {
        if (renderer) Xdotool({"mouseup", "1"});
        renderer.reset();
        scheduler.reset();
        SectionTest::TearDown();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        EXPECT_EQ(PrivateXServer::TakeErrors(), "");
    }
    static void Pump(double seconds) { PumpEvents(seconds); }
    template <class Pred> static bool PumpUntil(Pred pred) { return PumpEventsUntil(pred, kEventWaitSeconds); }
    // A point of the picture (its own coordinates) on the screen, origin top left.
    std::vector<std::string> OnScreen(NSPoint inPicture) const
    {
        const NSPoint inWindow = picture->convertPointToView(inPicture, nil);
        const NSRect frame = window->frame();
        const int top = kScreenHeight - static_cast<int>(frame.origin.y + frame.size.height);
        return {std::to_string(static_cast<int>(frame.origin.x + inWindow.x)),
                std::to_string(top + static_cast<int>(frame.size.height - inWindow.y))};
    }
    void MoveTo(NSPoint inPicture)
    {
        const auto at = OnScreen(inPicture);
        ASSERT_EQ(Xdotool({"mousemove", "--sync", at[0], at[1]}), 0);
        Pump(0.05);
    }
    // The pad's hi-hat struck once, after a second of rendering that lets any earlier
    // note die away; its first frames, channel 0.
    std::vector<float> Strike()
    {
        std::vector<std::vector<Float32>> silence;
        EXPECT_EQ(renderer->RenderInto(static_cast<std::int64_t>(kSampleRate), &silence), noErr);
        scheduler->ScheduleNoteOn(renderer->SampleTime(), 0, kHiHatNote, 127);
        std::vector<std::vector<Float32>> channels;
        EXPECT_EQ(renderer->RenderInto(static_cast<std::int64_t>(kAnalysedFrames), &channels), noErr);
        scheduler->ScheduleNoteOff(renderer->SampleTime(), 0, kHiHatNote);
        return channels.empty() ? std::vector<float>{} : channels[0];
    }

    TaVo_FilterView* picture = nil;
    std::unique_ptr<Host::MidiScheduler> scheduler;
    std::unique_ptr<Host::OfflineRenderer> renderer;
};

TEST_F(FilterInX11, DraggingThePictureRightRaisesTheCutoffAndBrightensTheSound)
{
    constexpr float kLowCutoffHz = 300.0f;
    // Pad 3's filter on, low-pass with a low cutoff, as a host would set it.
    HostSets(kPad * 99 + 65, 1.0f);
    HostSets(kPad * 99 + 66, 0.0f);
    HostSets(kPad * 99 + 68, kLowCutoffHz);
    HostSets(kPad * 99 + 69, 0.5f);
    ShowPad(kPad);
    ASSERT_FLOAT_EQ(picture->frequency(), standard->unmap(68, kLowCutoffHz));
    const std::vector<float> before = Strike();

    ParameterEvents events(unit, {kPad * 99 + 68});
    const NSRect b = picture->bounds();
    const NSPoint start = NSMakePoint(b.size.width * 0.2, b.size.height * 0.5);
    MoveTo(start);
    ASSERT_EQ(Xdotool({"mousedown", "1"}), 0);
    Pump(0.05);
    for (int step = 1; step <= 4; ++step) MoveTo(NSMakePoint(start.x + step * b.size.width * 0.15, start.y));
    ASSERT_EQ(Xdotool({"mouseup", "1"}), 0);
    std::vector<ParameterEvents::Event> heard;
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& e : events.Take()) heard.push_back(e);
        return !heard.empty() && heard.back().type == kAudioUnitEvent_EndParameterChangeGesture;
    })) << "the drag's gesture ends";
    EXPECT_TRUE(IsOneGesture(heard, kPad * 99 + 68));

    const float cutoff = Get(kPad * 99 + 68);
    EXPECT_GT(cutoff, 4 * kLowCutoffHz) << "the cutoff went up";
    EXPECT_FLOAT_EQ(cutoff, standard->map(68, picture->frequency()));
    const std::vector<float> after = Strike();

    ASSERT_EQ(before.size(), kAnalysedFrames);
    ASSERT_EQ(after.size(), kAnalysedFrames);
    for (float s : after) ASSERT_TRUE(std::isfinite(s));
    // Above the old cutoff the sound gains well over 10 dB.
    const double low = BandEnergy(before, 2000, 16000), high = BandEnergy(after, 2000, 16000);
    EXPECT_GT(high, 10.0 * low) << "before " << low << ", after " << high;
    Shot("Filter-X11-after-drag");
}

} // namespace
