/*
 * Builds one editor session, runs it on the main run loop and takes it down in a fixed order. The
 * output is chosen first because its sample rate sets the length of the loop and the unit's stream
 * format; then come the unit, the tracer, the editor surface and last the render. Run waits in the
 * application loop until a timer, the control channel or the window stops it. Teardown then goes
 * from the view to the audio to the unit, because both the editor and the render work on the unit.
 */
#include "EditCommand.h"

#include "CarbonEditor.h"
#include "ControlChannel.h"
#include "DemoPattern.h"
#include "EditTracer.h"
#include "EditorView.h"
#include "EditorWindow.h"
#include "InstrumentSession.h"
#include "KitRequests.h"
#include "RunLoopTimer.h"

#include <Host/LoopedSequence.h>
#include <Host/MidiFileReader.h>
#include <Host/MidiScheduler.h>
#include <Host/NullAudioOutput.h>
#include <Host/PortAudioOutput.h>
#include <Host/RealTimeRenderer.h>
#include <Host/StatusName.h>
#include <Host/StreamFormat.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSView.h>

#include <Foundation/NSAutoreleasePool.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace tkhost {

namespace {

// The render's shape: stereo, blocks of 512 frames (11.6 ms at 44.1 kHz).
constexpr UInt32 kChannels = 2;
constexpr UInt32 kBlockFrames = 512;
constexpr double kNullSinkRate = 44100.0;
// How often the run looks for an interrupt.
constexpr double kInterruptPollSeconds = 0.1;

// A signal handler may do very little, so it just sets this flag, in the type the language allows
// for that; a timer in EditRun::Run reads it and stops the application from ordinary code.
volatile std::sig_atomic_t gInterrupted = 0;
void Interrupted(int) { gInterrupted = 1; }

// SIGINT and SIGTERM end the run through its normal teardown while this lives.
class InterruptScope {
public:
    InterruptScope()
    {
        // Cleared before the handlers go in, so an interrupt left over from an earlier run does
        // not end this one at once.
        gInterrupted = 0;
        struct sigaction action {};
        action.sa_handler = Interrupted;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &mOldInterrupt);
        sigaction(SIGTERM, &action, &mOldTerminate);
    }
    ~InterruptScope()
    {
        // Puts back whatever actions were in force before, so a later Ctrl-C acts as it did
        // outside the run.
        sigaction(SIGINT, &mOldInterrupt, nullptr);
        sigaction(SIGTERM, &mOldTerminate, nullptr);
    }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    struct sigaction mOldInterrupt {};
    struct sigaction mOldTerminate {};
};

// Picks where the sound goes. Only the Auto choice may fall back to the null sink, and it then
// leaves the reason in note for the start-up lines; a device asked for by name throws Failure
// instead, so the user is not left with silence unawares.
std::unique_ptr<Host::AudioOutput> ChooseOutput(const EditOptions& options, std::string* note)
{
    if (options.audio == AudioChoice::None) return std::make_unique<Host::NullAudioOutput>(kNullSinkRate);
    std::string error;
    std::unique_ptr<Host::AudioOutput> device =
        Host::PortAudioOutput::Open(options.audio == AudioChoice::Device ? options.audioDevice : "", &error);
    if (device) return device;
    if (options.audio == AudioChoice::Device) throw Failure("--audio: " + error + " (tkhost devices lists them)");
    *note = error;
    return std::make_unique<Host::NullAudioOutput>(kNullSinkRate);
}

// What the render plays in a loop: the MIDI file, or the demo pattern's bars.
std::unique_ptr<Host::LoopedSequence> MakeLoop(const EditOptions& options, double sampleRate)
{
    if (!options.midiPath.empty()) {
        std::vector<Host::MidiEvent> events;
        try {
            // Event times come back in samples, so the reader needs the output's rate; it takes
            // whole hertz, hence the rounding. Its own error type becomes Failure here, with the
            // option's name in front.
            events = Host::MidiFileReader::Read(options.midiPath, static_cast<UInt32>(std::lround(sampleRate)));
        } catch (const Host::MidiFileError& error) {
            throw Failure(std::string("--midi ") + error.what());
        }
        const std::int64_t length = Host::LoopedSequence::LengthOf(events);
        return std::make_unique<Host::LoopedSequence>(std::move(events), length);
    }
    // Four beats at 110 BPM last 2.1818 s, so the four bars take 8.727 s, or 384873 samples at
    // 44.1 kHz. The pattern's closing hit starts at that same sample, so its note-offs lie past
    // the loop length.
    const double barSeconds = 4 * 60.0 / DemoPattern::kTempoBPM;
    const auto length = static_cast<std::int64_t>(std::llround(DemoPattern::kBars * barSeconds * sampleRate));
    return std::make_unique<Host::LoopedSequence>(DemoPattern::Events(sampleRate), length);
}

std::string Milliseconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000.0);
    return text;
}

// One run of the editor, torn down in order by its destructor, also when the start
// fails half way.
class EditRun {
public:
    // Does the whole start-up, in an order where each step needs the ones before it, and throws
    // Failure at the first one that cannot be made good. With --control the status lines go to
    // err, because out carries the channel's answers.
    EditRun(const EditOptions& options, const KitOptions& kit, const std::vector<ParameterSetting>& settings,
            std::ostream& out, std::ostream& err)
        : mOptions(options), mKit(kit), mOut(out), mStatus(options.control ? err : out)
    {
        std::string audioNote;
        mOutput = ChooseOutput(options, &audioNote);
        mLoop = MakeLoop(options, mOutput->SampleRate());

        mSession.emplace(options.componentPath);
        Host::AudioUnitInstance& instance = mSession->Instance();
        // The format and the largest block are set before Initialize, which is when an audio unit
        // allocates for them. Each call is made only if the one before succeeded, so status keeps
        // the first error.
        OSStatus status = instance.SetStreamFormat(Host::MakeFloatStreamFormat(mOutput->SampleRate(), kChannels, false));
        if (status == noErr) status = instance.SetMaximumFramesPerSlice(kBlockFrames);
        if (status == noErr) status = instance.Initialize();
        if (status != noErr) throw Failure("the component refuses the output's format: " + Host::DescribeStatus(status));
        // Kit requests go first and the single settings second, so a setting lands on top of what
        // the kit options did.
        KitRequests::Apply(instance, kit, err);
        mSession->ApplySettings(settings, err);

        // Started after the kit options and settings, which therefore stay out of the trace, and
        // before the editor exists, so that the calls it makes while opening are caught. The
        // render thread is not running yet either, as the tracer requires.
        if (!options.tracePath.empty()) {
            mTracer = std::make_unique<EditTracer>(instance.Unit(), options.tracePath);
            mTracer->Start();
        }
        // The backend is chosen before the application loads and before any window is made.
        NSApplication::setWindowBackend(options.headless ? NSWindowBackendKind::Headless : NSWindowBackendKind::X11);
        NSApplicationLoad();
        if (options.carbon) {
            mCarbon = std::make_unique<CarbonEditor>(instance.Unit(), mSession->BundlePath(), options.headless);
        } else {
            mEditor = std::make_unique<EditorView>(instance.Unit());
            mWindow = std::make_unique<EditorWindow>(mEditor->View(), options.headless);
        }

        // The renderer must be prepared before the output starts, since Start hands it over for
        // playing.
        mRenderer = std::make_unique<Host::RealTimeRenderer>(instance, mScheduler, mLoop.get());
        status = mRenderer->Prepare();
        if (status != noErr) throw Failure("the render cannot be prepared: " + Host::DescribeStatus(status));
        std::string error;
        if (!mOutput->Start(*mRenderer, &error)) {
            // A device that is there but cannot play (busy, gone): without a device
            // asked for by name, the run goes on silently at the same pace.
            if (options.audio != AudioChoice::Auto) throw Failure(error);
            audioNote = error;
            // The replacement keeps the failed device's rate, because the loop, the unit's format
            // and the renderer were all set up for it. The old output is still alive while its
            // rate is read and is freed by the assignment.
            mOutput = std::make_unique<Host::NullAudioOutput>(mOutput->SampleRate());
            if (!mOutput->Start(*mRenderer, &error)) throw Failure(error);
        }

        const NSSize size = EditorNSView()->frame().size;
        mStatus << "editor: " << EditorNSView()->getClass()->name() << " " << size.width << "x" << size.height;
        if (mCarbon)
            mStatus << " in the floating panel of " << mCarbon->ComponentPath() << " beside its host window"
                    << (mCarbon->IsX11() ? ", on X11" : ", off screen (headless)") << "\n";
        else
            mStatus << (mWindow->IsX11() ? " in an X11 window" : " off screen (headless)") << "\n";
        if (!audioNote.empty()) mStatus << "audio: " << audioNote << "; the null sink plays instead\n";
        mStatus << "audio: " << mOutput->Description() << ", " << mRenderer->BlockFrames() << "-frame blocks at "
                << mOutput->SampleRate() << " Hz, latency " << Milliseconds(mOutput->LatencySeconds()) << "\n";
        mStatus << "playing: " << (options.midiPath.empty() ? std::string("the demo pattern") : options.midiPath)
                << " in a loop of " << mLoop->LoopFrames() / mOutput->SampleRate() << " s\n"
                << std::flush;
    }

    ~EditRun() { Teardown(); }
    EditRun(const EditRun&) = delete;
    EditRun& operator=(const EditRun&) = delete;

    // Runs the application until something ends the run; the exit status.
    int Run()
    {
        NSApplication* app = NSApplication::sharedApplication();
        std::optional<RunLoopTimer> screenshot;
        std::optional<RunLoopTimer> quitAfter;
        std::optional<ControlChannel> control;
        // Stays in force until Run returns, so it covers Teardown too: a second Ctrl-C during the
        // saves just sets the flag again instead of killing the process half way.
        InterruptScope interrupts;
        // Looks every 0.1 s, so an interrupt is noticed about that long after the signal at the
        // latest while the run loop is free.
        RunLoopTimer interruptPoll(kInterruptPollSeconds, kInterruptPollSeconds, [app] {
            if (gInterrupted) app->stop(nil);
        });
        if (!mOptions.screenshotPath.empty())
            screenshot.emplace(mOptions.screenshotAfter, 0, [this] {
                std::string error;
                if (!Surface()->WriteScreenshot(mOptions.screenshotPath, &error)) {
                    mStatus << "tkhost: --screenshot " << error << "\n" << std::flush;
                    // A failed screenshot does not end the run; it is reported now and shows in
                    // the exit status at the end.
                    mExitStatus = 1;
                }
            });
        if (mOptions.quitAfterGiven) quitAfter.emplace(mOptions.quitAfter, 0, [app] { app->stop(nil); });
        // The channel is given plain pointers to the unit, the surface and the view. It reads
        // standard input and answers on out.
        if (mOptions.control)
            control.emplace(ControlChannel::Context{mSession->Instance().Unit(), Surface(), EditorNSView(),
                                                    [app] { app->stop(nil); }, mCarbon.get()},
                            STDIN_FILENO, mOut);
        app->run();
        // The channel goes before Teardown frees the objects it points to.
        control.reset();
        // Called here and not left to the destructor, because a failed save sets the exit status
        // that the next line returns.
        Teardown();
        return mExitStatus;
    }

private:
    // Start-up makes either the Carbon editor or the window, not both. The cast gives the two
    // branches a common pointer type.
    EditorSurface* Surface() const { return mCarbon ? static_cast<EditorSurface*>(mCarbon.get()) : mWindow.get(); }
    NSView* EditorNSView() const { return mCarbon ? mCarbon->EditorView() : mEditor->View(); }

    void Teardown()
    {
        // Run and the destructor both call this, so the second call must do nothing.
        if (mTornDown) return;
        mTornDown = true;
        {
            // Objects autoreleased while the views close are let go at the end of this block,
            // before the run loop is drained and well before the unit closes.
            NSAutoreleaseScope pool;
            // The view leaves its window (its timer and listeners stop), then the factory goes.
            if (mWindow) mWindow->RemoveView();
            if (mEditor) mEditor->Close();
            mWindow.reset();
            mEditor.reset();
            // The host window, the panel and the editor with it, then the view component.
            mCarbon.reset();
        }
        // A zero timeout makes a single pass that handles what is already due and does not wait.
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
        // The render thread calls into the unit, so it has to be stopped before the tracer's hook
        // comes off and before the unit is saved and uninitialized.
        if (mOutput) mOutput->Stop();
        if (mTracer) mTracer->Stop();
        if (mSession && mSession->Instance().IsInitialized()) {
            // A save that fails is reported and turned into exit status 1, so the unit is still
            // uninitialized and closed below.
            try {
                KitRequests::Save(mSession->Instance(), mKit, mStatus);
            } catch (const Failure& error) {
                mStatus << "tkhost: " << error.what() << "\n";
                mExitStatus = 1;
            }
            mSession->Instance().Uninitialize();
        }
        // The tracer holds the unit, so it goes before the session that closes it.
        mTracer.reset();
        mSession.reset(); // closes the unit
    }

    // The options and streams are held by reference: the caller's objects must outlive the run, as
    // the arguments of EditCommand::Run do.
    const EditOptions& mOptions;
    const KitOptions& mKit;
    std::ostream& mOut;
    std::ostream& mStatus;
    std::unique_ptr<Host::AudioOutput> mOutput;
    std::unique_ptr<Host::LoopedSequence> mLoop;
    Host::MidiScheduler mScheduler;
    std::optional<InstrumentSession> mSession;
    std::unique_ptr<EditTracer> mTracer;
    std::unique_ptr<EditorView> mEditor;
    std::unique_ptr<EditorWindow> mWindow;
    std::unique_ptr<CarbonEditor> mCarbon;
    // Holds a plain pointer to the loop, so it is declared after mLoop and is destroyed before it.
    std::unique_ptr<Host::RealTimeRenderer> mRenderer;
    int mExitStatus = 0;
    bool mTornDown = false;
};

} // namespace

int EditCommand::Run(const EditOptions& options, const KitOptions& kit, const std::vector<ParameterSetting>& settings,
                     std::ostream& out, std::ostream& err)
{
    // Declared before the run, so it is drained only after the run is destroyed.
    NSAutoreleaseScope pool;
    EditRun run(options, kit, settings, out, err);
    return run.Run();
}

} // namespace tkhost
