/*
 * Checks how an open editor copes with what a host does to the instrument meanwhile: fast
 * automation, loads and edits, and values no parameter should have. Each check opens a window of
 * its own, settles it and empties the log, makes its changes, pumps so that the editor's listeners
 * can deliver, and then collects what was logged and what the recorder objected to. The first two
 * also hand pairs of settings to ValidateEditorFollow, which tells whether the bound views redrew.
 * The session is shared with the checks that follow, so its starting setting is restored before
 * the outcome is returned.
 */
#include "ValidateEditorHostChecks.h"

#include "KitRequests.h"
#include "ValidateEditorFollow.h"
#include "ValidateEditorViews.h"
#include "ValidateEditorWindow.h"

#include <TarvokinelleProperties.h>

#include <Host/StatusName.h>

#include <Foundation/NSPlatform.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <thread>

namespace tkhost {

namespace {

using namespace TarvokinelleProperty;
using Ids = std::vector<AudioUnitParameterID>;

// Automation playback: every parameter moves at 100 Hz for 10 s (2 s quick), each on a
// slow sine of its own across its range.
constexpr double kAutomationHz = 100.0;
// At 100 Hz this makes up to 1000 ticks, and up to 200 in a quick run.
constexpr double kAutomationSeconds = 10.0;
constexpr double kQuickAutomationSeconds = 2.0;
// A sweep at 0.1 Hz needs 10 s for one cycle, the length of a normal run; a quick run covers a
// fifth of it. A sweep at 1 Hz moves in 100 steps per cycle.
constexpr double kSlowestSweepHz = 0.1;
constexpr double kFastestSweepHz = 1.0;
// What a check lets the editor's listeners deliver after the host's last change.
constexpr double kSettleSeconds = 0.3;
// How far outside its range a hostile value lies, in ranges.
constexpr float kFarOutside = 1e4f;

// Lines of the log that tell of an exception or a failed assertion.
std::vector<std::string> LoggedExceptions()
{
    // Reading empties the log, so each call tells only of what came since the last.
    std::vector<std::string> found;
    for (const std::string& line : NSPlatform::TakeLogMessages())
        if (line.rfind("*** ", 0) == 0) found.push_back(line);
    return found;
}

// The two settings the follow checks toggle between: each parameter at one end of its
// range in the first and at the other end in the second, the ends drawn at random.
struct Extremes {
    // Both maps hold the same ids, those of the session's parameters, so an id found in one is
    // found in the other.
    std::map<AudioUnitParameterID, float> a;
    std::map<AudioUnitParameterID, float> b;

    Extremes(const ValidateEditorSession& session, std::mt19937& random)
    {
        // One toss for each parameter, so a setting mixes low and high ends. With a range of 0 to
        // 1, a low toss gives 0 in a and 1 in b, a high one the reverse. Drawing advances the
        // generator the whole run shares.
        std::bernoulli_distribution lowFirst(0.5);
        for (const ParameterDescription& parameter : session.Parameters()) {
            const bool low = lowFirst(random);
            a[parameter.id] = low ? parameter.minValue : parameter.maxValue;
            b[parameter.id] = low ? parameter.maxValue : parameter.minValue;
        }
    }
};

// Host sets of a setting, announced: of the parameters given, or all.
void SetAll(const ValidateEditorSession& session, const std::map<AudioUnitParameterID, float>& values, const Ids& only)
{
    // The status of a set is not looked at: ValidateEditorFollow reads the values itself and
    // leaves out a view whose value did not change. An id the setting does not hold makes the
    // lookup below throw.
    if (only.empty())
        for (const auto& [id, value] : values) session.SetAnnounced(id, value);
    else
        for (const AudioUnitParameterID id : only) session.SetAnnounced(id, values.at(id));
}

// An empty text stands for success; callers add any other text to their problems.
std::string FollowProblem(const std::string& after, const ValidateEditorFollow::Result& result)
{
    if (result.stale.empty()) return {};
    return "after " + after + ", " + ListedText(result.stale, "bound view did not redraw", "bound views did not redraw") +
           " (of " + std::to_string(result.compared) + " whose value changed)";
}

// The editor is open and settled, the log and the recorder's problems taken.
void Settle(ValidateEditorSession& session)
{
    // The pump comes first, so that what the opening sets off late is thrown away with the rest.
    ValidateEditorViews::Pump(kSettleSeconds);
    NSPlatform::TakeLogMessages();
    session.Recorder().TakeProblems();
}

void AddProblems(std::vector<std::string>& problems, const std::vector<std::string>& more)
{
    problems.insert(problems.end(), more.begin(), more.end());
}

void SetPadEdit(Host::AudioUnitInstance& instance, PadEditOperation op, SInt16 source, SInt16 destination)
{
    ValidateEditorRecorder::HostScope host;
    const PV_PadEditProperty request{op, source, destination, 0, true};
    // A refusal throws and so ends the check. Passed over, it would leave the values as they were,
    // and the follow check would find nothing to compare and report no problem.
    if (const OSStatus status = instance.SetProperty(kProperty_PadEditBuffer, kAudioUnitScope_Global, 0, &request,
                                                     sizeof request);
        status != noErr)
        throw Failure("the pad edit " + std::to_string(op) + " was refused: " + Host::DescribeStatus(status));
}

void RestoreState(Host::AudioUnitInstance& instance, CFPropertyListRef state)
{
    ValidateEditorRecorder::HostScope host;
    // The state is only lent: the caller keeps it and may restore it again later.
    if (const OSStatus status = instance.RestoreState(state); status != noErr)
        throw Failure("a state restore was refused: " + Host::DescribeStatus(status));
}

CFRef<CFPropertyListRef> SaveState(Host::AudioUnitInstance& instance)
{
    ValidateEditorRecorder::HostScope host;
    CFRef<CFPropertyListRef> state;
    if (const OSStatus status = instance.SaveState(&state); status != noErr)
        throw Failure("the state cannot be saved: " + Host::DescribeStatus(status));
    return state;
}

// Kit and pad files of the instrument's setting now, as a user would have saved them.
void SaveFiles(Host::AudioUnitInstance& instance, const std::string& folder, const std::string& name)
{
    ValidateEditorRecorder::HostScope host;
    KitOptions save;
    // With folder /f and name A this writes /f/A.tkpl, /f/A-pad0.tkpp and so on. LoadKit and
    // LoadPads build the same names, so all three have to change together.
    save.saveKitPath = folder + "/" + name + ".tkpl";
    for (SInt16 pad = 0; pad < static_cast<SInt16>(kPadCount); ++pad)
        save.savePads.push_back({pad, folder + "/" + name + "-pad" + std::to_string(pad) + ".tkpp"});
    // What the requests print goes into a stream that is dropped, so that it does not mix with the
    // check's own line.
    std::ostringstream quiet;
    KitRequests::Save(instance, save, quiet);
}

void LoadKit(Host::AudioUnitInstance& instance, const std::string& folder, const std::string& name)
{
    ValidateEditorRecorder::HostScope host;
    KitOptions load;
    // SaveFiles has to have written this file under the same name before.
    load.kitPath = folder + "/" + name + ".tkpl";
    std::ostringstream quiet;
    KitRequests::Apply(instance, load, quiet);
}

void LoadPads(Host::AudioUnitInstance& instance, const std::string& folder, const std::string& name,
              std::vector<SInt16> pads)
{
    ValidateEditorRecorder::HostScope host;
    KitOptions load;
    load.padKeys = true;
    // Pads count from 0 here and in the file names, while the problem texts count from 1.
    for (const SInt16 pad : pads)
        load.padFiles.push_back({pad, folder + "/" + name + "-pad" + std::to_string(pad) + ".tkpp"});
    std::ostringstream quiet;
    KitRequests::Apply(instance, load, quiet);
}

} // namespace

void ValidateEditorHostChecks::RunAutomation(ValidateEditorContext& context)
{
    context.validate.report.Run("editor-host-automation", [&] {
        ValidateEditorSession& session = context.session;
        ValidateEditorWindow editor(session.Unit(), context.headless);
        Settle(session);

        struct Sweep {
            AudioUnitParameterID id;
            float low;
            float high;
            double hz;
            double phase;
        };
        // Filled on this thread before the other one starts and not changed after, so that thread
        // reads it without a lock. The random numbers are drawn here for the same reason: the
        // generator is never used by two threads.
        std::vector<Sweep> sweeps;
        std::uniform_real_distribution<double> hz(kSlowestSweepHz, kFastestSweepHz);
        // In turns, not radians; the 2 pi comes in with the sine.
        std::uniform_real_distribution<double> phase(0.0, 1.0);
        for (const ParameterDescription& parameter : session.Parameters())
            sweeps.push_back({parameter.id, parameter.minValue, parameter.maxValue, hz(context.validate.random),
                              phase(context.validate.random)});

        const double seconds = context.validate.quick ? kQuickAutomationSeconds : kAutomationSeconds;
        // The session's counts run on from earlier checks, so only the difference belongs to this
        // one.
        const std::int64_t renderedBefore = session.BlocksRendered();
        const std::int64_t silencedBefore = session.BlocksSilenced();
        std::atomic<bool> stop{false};
        std::atomic<std::int64_t> sets{0};
        std::atomic<std::int64_t> refused{0};
        // The thread works on this body's locals by reference, so it has to be joined before any
        // of them goes.
        std::thread automation([&] {
            using Clock = std::chrono::steady_clock;
            const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kAutomationHz));
            auto next = Clock::now();
            // Relaxed order will do: the flag guards no data, and the join makes the counters
            // complete before they are read.
            for (std::int64_t tick = 0; !stop.load(std::memory_order_relaxed); ++tick) {
                // Time comes from the tick number, not from the clock, so a late thread stretches
                // the sweep instead of making it jump.
                const double t = static_cast<double>(tick) / kAutomationHz;
                for (const Sweep& sweep : sweeps) {
                    // Brings the sine from -1..1 to 0..1 and then to the parameter's range. For a
                    // range of 20 to 100 at tick 0, phase 0.25 gives a sine of 1 and the value
                    // 100, and phase 0 gives a sine of 0 and the value 60.
                    const double position = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * (sweep.hz * t + sweep.phase));
                    const auto value = static_cast<float>(sweep.low + (sweep.high - sweep.low) * position);
                    // A refused set is counted for the detail line and is no problem by itself.
                    if (session.SetAnnounced(sweep.id, value) != noErr) refused.fetch_add(1, std::memory_order_relaxed);
                    sets.fetch_add(1, std::memory_order_relaxed);
                }
                next += period;
                // A host that falls behind carries on from now rather than catching up.
                if (Clock::now() > next + 4 * period) next = Clock::now();
                std::this_thread::sleep_until(next);
            }
        });
        // Keeps the editor's events going on this thread while the other one makes its sets.
        ValidateEditorViews::Pump(seconds);
        stop.store(true, std::memory_order_relaxed);
        // Joined before the settling pump, so that no set comes after it and the last change can
        // still reach the editor before the log is read.
        automation.join();
        ValidateEditorViews::Pump(kSettleSeconds);

        std::vector<std::string> problems;
        if (const std::vector<std::string> logged = LoggedExceptions(); !logged.empty())
            problems.push_back("the editor logged " + ListedText(logged, "exception", "exceptions"));
        // Inside this if, editor is the list of problems and hides the window of that name.
        if (const std::vector<std::string> editor = session.Recorder().TakeProblems(); !editor.empty())
            problems.push_back(ListedText(editor, "bad set", "bad sets"));
        const std::int64_t rendered = session.BlocksRendered() - renderedBefore;
        const std::int64_t silenced = session.BlocksSilenced() - silencedBefore;
        // Without this an instrument that had stopped playing would pass, as no block could then
        // count as silenced.
        if (rendered == 0) problems.push_back("no block was rendered meanwhile");
        if (silenced > 0)
            problems.push_back(std::to_string(silenced) + " of " + std::to_string(rendered) +
                               " blocks failed to render or held samples that are not finite");

        // Then the controls: each bound view shown follows a host set of its parameter.
        const Extremes extremes(session, context.validate.random);
        // The last argument asks for the third look, which works here because host sets can be
        // limited to the parameters given.
        const ValidateEditorFollow::Result follow = ValidateEditorFollow::Check(
            editor, session, [&](const Ids& only) { SetAll(session, extremes.a, only); },
            [&](const Ids& only) { SetAll(session, extremes.b, only); }, true);
        if (std::string stale = FollowProblem("host sets", follow); !stale.empty()) problems.push_back(stale);
        session.RestoreStart();
        ValidateEditorViews::Pump(kSettleSeconds);
        if (!problems.empty()) return CheckOutcome::Fail(ListedText(problems, "problem", "problems"));
        char detail[256];
        std::snprintf(detail, sizeof detail,
                      "%zu parameters at %g Hz for %g s from another thread (%lld sets, %lld refused), %lld blocks "
                      "rendered, all finite; %d bound views followed their parameters",
                      sweeps.size(), kAutomationHz, seconds, static_cast<long long>(sets.load()),
                      static_cast<long long>(refused.load()), static_cast<long long>(rendered), follow.compared);
        return CheckOutcome::Pass(detail);
    });
}

void ValidateEditorHostChecks::RunLoads(ValidateEditorContext& context)
{
    context.validate.report.Run("editor-kit-and-pad-loads", [&] {
        ValidateEditorSession& session = context.session;
        Host::AudioUnitInstance& instance = session.Instance();
        const std::string& folder = context.scratchFolder;
        ValidateEditorWindow editor(session.Unit(), context.headless);
        Settle(session);

        // Two settings saved as kits, pads and states: every parameter at one end of
        // its range in A, at the other end in B.
        const Extremes extremes(session, context.validate.random);
        // A is saved completely before B is set, as the files and the state take whatever the
        // instrument holds at that moment.
        SetAll(session, extremes.a, {});
        SaveFiles(instance, folder, "A");
        const CFRef<CFPropertyListRef> stateA = SaveState(instance);
        SetAll(session, extremes.b, {});
        SaveFiles(instance, folder, "B");
        const CFRef<CFPropertyListRef> stateB = SaveState(instance);
        // Pad 1 as in B, the others as in A: a copy or a swap of pads 1 and 2 changes them.
        RestoreState(instance, stateA.get());
        LoadPads(instance, folder, "B", {0});
        const CFRef<CFPropertyListRef> mixed = SaveState(instance);

        std::vector<std::string> problems;
        // Adds up over all steps, so a view that followed in several of them is counted in each.
        int compared = 0;
        const auto follow = [&](const std::string& after, const std::function<void()>& toA,
                                const std::function<void()>& toB) {
            // A load or a restore cannot be limited to some parameters, so the ids are ignored and
            // no third look is asked for.
            const ValidateEditorFollow::Result result = ValidateEditorFollow::Check(
                editor, session, [&](const Ids&) { toA(); }, [&](const Ids&) { toB(); }, false);
            compared += result.compared;
            if (std::string stale = FollowProblem(after, result); !stale.empty()) problems.push_back(stale);
            // Taken after each step, while the log is read once after the last, so a logged line
            // does not tell which step it came from.
            AddProblems(problems, session.Recorder().TakeProblems());
        };
        follow("a kit load", [&] { LoadKit(instance, folder, "A"); }, [&] { LoadKit(instance, folder, "B"); });
        follow("pad loads", [&] { LoadPads(instance, folder, "A", {0, 1, 2}); },
               [&] { LoadPads(instance, folder, "B", {0, 1, 2}); });
        // In mixed, pad 1 holds its B values and pad 2 its A values, and the copy from 0 to 1 puts
        // the first over the second. A parameter on which the two pads agree does not change and
        // drops out of the comparison.
        follow("a pad copy", [&] { RestoreState(instance, mixed.get()); },
               [&] { SetPadEdit(instance, kCopyPad, 0, 1); });
        // Starts from mixed again, because the copy before has overwritten pad 2.
        follow("a pad swap", [&] { RestoreState(instance, mixed.get()); },
               [&] { SetPadEdit(instance, kSwapPads, 0, 1); });
        for (UInt32 pad = 0; pad < kPadCount; ++pad) {
            // "Model", index 0 of each pad: to the next model and back.
            const AudioUnitParameterID model = pad * 99;
            // The parameter's number is the pad times 99: 0 for the first pad, 99 for the second.
            // The value is read before the step, which leaves the model at next.
            const float now = session.Value(model);
            // Goes round through 0, 1 and 2: from 0 comes 1, and from 2 comes 3, which the
            // remainder turns into 0.
            const float next = std::fmod(std::floor(now) + 1.0f, 3.0f);
            follow("a model change of pad " + std::to_string(pad + 1), [&] { session.SetAnnounced(model, now); },
                   [&] { session.SetAnnounced(model, next); });
        }
        follow("a state restore", [&] { RestoreState(instance, stateA.get()); },
               [&] { RestoreState(instance, stateB.get()); });
        if (const std::vector<std::string> logged = LoggedExceptions(); !logged.empty())
            problems.push_back("the editor logged " + ListedText(logged, "exception", "exceptions"));
        session.RestoreStart();
        ValidateEditorViews::Pump(kSettleSeconds);
        if (!problems.empty()) return CheckOutcome::Fail(ListedText(problems, "problem", "problems"));
        return CheckOutcome::Pass("a kit load, pad loads, a pad copy and a swap, a model change on each pad and a state "
                                  "restore: " +
                                  std::to_string(compared) + " bound views redrew with their new values");
    });
}

void ValidateEditorHostChecks::RunHostileValues(ValidateEditorContext& context)
{
    context.validate.report.Run("editor-hostile-values", [&] {
        ValidateEditorSession& session = context.session;
        ValidateEditorWindow editor(session.Unit(), context.headless);
        Settle(session);
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        constexpr float kLargest = std::numeric_limits<float>::max();
        // The value is a function of the parameter, since the last two kinds depend on its range.
        struct Hostile {
            const char* name;
            std::function<float(const ParameterDescription&)> value;
        };
        // For a range of 0 to 1, far above is 1 + 10000 * 2 = 20001 and far below is -20000. The 1
        // added to the width keeps the value outside when both limits are equal.
        const Hostile hostile[] = {
            {"NaN", [](const ParameterDescription&) { return std::numeric_limits<float>::quiet_NaN(); }},
            {"+inf", [&](const ParameterDescription&) { return kInfinity; }},
            {"-inf", [&](const ParameterDescription&) { return -kInfinity; }},
            {"the largest float", [&](const ParameterDescription&) { return kLargest; }},
            {"the most negative float", [&](const ParameterDescription&) { return -kLargest; }},
            {"far above the range",
             [](const ParameterDescription& p) { return p.maxValue + kFarOutside * (p.maxValue - p.minValue + 1.0f); }},
            {"far below the range",
             [](const ParameterDescription& p) { return p.minValue - kFarOutside * (p.maxValue - p.minValue + 1.0f); }},
        };
        std::vector<std::string> problems;
        std::size_t sets = 0;
        std::size_t refused = 0;
        for (const Hostile& kind : hostile) {
            // One kind of value goes to all parameters before the pump, so a problem is put down
            // to the kind and not to a single parameter.
            for (const ParameterDescription& parameter : session.Parameters()) {
                ++sets;
                // The instrument may refuse or accept; either passes, as long as nothing is logged
                // as an exception and the recorder has no problem to tell.
                if (session.SetAnnounced(parameter.id, kind.value(parameter)) != noErr) ++refused;
            }
            // The listeners need this time before the log is read; a problem that came later would
            // be put down to the next kind.
            ValidateEditorViews::Pump(kSettleSeconds);
            for (const std::string& line : LoggedExceptions())
                problems.push_back(std::string(kind.name) + ": logged " + line);
            for (const std::string& line : session.Recorder().TakeProblems())
                problems.push_back(std::string(kind.name) + ": " + line);
        }
        // Done before the outcome is decided, so that a failing check also hands the instrument on
        // at its starting setting.
        session.RestoreStart();
        ValidateEditorViews::Pump(kSettleSeconds);
        if (!problems.empty()) return CheckOutcome::Fail(ListedText(problems, "problem", "problems"));
        return CheckOutcome::Pass(std::to_string(std::size(hostile)) + " kinds of value on every parameter (" +
                                  std::to_string(sets) + " sets, " + std::to_string(refused) +
                                  " refused by the instrument): nothing logged, no bad set");
    });
}

} // namespace tkhost
