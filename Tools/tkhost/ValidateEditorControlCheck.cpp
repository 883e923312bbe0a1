/*
 * Plays a user who tries a table of gestures on the controls it finds, and reports each wrong
 * effect together with the control and the gesture that led to it. Run opens the editor, empties
 * the log and the recorder, and then repeats for each view and gesture: perform, pump, collect.
 * Collecting empties them again, which is what ties a problem to the gesture just made. Problems
 * are gathered rather than ending the run, and the start setting is restored once at the end.
 */
#include "ValidateEditorControlCheck.h"

#include "ValidateEditorUser.h"
#include "ValidateEditorViews.h"
#include "ValidateEditorWindow.h"

#include <TarvokinelleProperties.h>

#include <AppKit/NSControl.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSView.h>
#include <AppKit/TkEventDriver.h>

#include <AudioUnit/AUViewParameterBinding.h>

#include <Foundation/NSException.h>
#include <Foundation/NSPlatform.h>

#include <cmath>
#include <cstdio>
#include <set>

namespace tkhost {

namespace {

using namespace TarvokinelleProperty;

// Rounds through the view list: a gesture may bring up a page with controls of its own.
constexpr int kRounds = 3;
// How far a drag goes past the control's edges, in points.
constexpr double kDragBeyond = 8.0;
// A wheel gesture ends one step above where it began, 3 up and 2 down, unless an end of the range
// stops it.
constexpr int kWheelStepsUp = 3;
constexpr int kWheelStepsDown = 2;

// Says which events are sent; the modifier keys held meanwhile are kept apart in Gesture, so that
// one kind serves several rows.
enum class Kind { PressDragRelease, RightClick, Wheel, WheelThenClick };

struct Gesture {
    const char* name;
    Kind kind;
    NSUInteger modifiers;
};

// Each control gets the rows from top to bottom, and the setting is not restored in between, so a
// row starts from what the one before left.
constexpr Gesture kGestures[] = {
    {"press-drag-release", Kind::PressDragRelease, 0},
    {"option-press-drag-release", Kind::PressDragRelease, NSAlternateKeyMask},
    {"command-press-drag-release", Kind::PressDragRelease, NSCommandKeyMask},
    {"shift-press-drag-release", Kind::PressDragRelease, NSShiftKeyMask},
    {"shift-option-press-drag-release", Kind::PressDragRelease, NSShiftKeyMask | NSAlternateKeyMask},
    {"control-press-drag-release", Kind::PressDragRelease, NSControlKeyMask},
    {"right-click", Kind::RightClick, 0},
    {"wheel", Kind::Wheel, 0},
    {"command-wheel", Kind::Wheel, NSCommandKeyMask},
    // A click while a wheel gesture is open: the click's release must close that one.
    {"wheel-then-click", Kind::WheelThenClick, 0},
};

// Outside the window: the pointer going there leaves every control.
const NSPoint kAway{-20, -20};

void Perform(TkEventDriver& user, NSView* view, const Gesture& gesture)
{
    // The visible part, so a control partly scrolled out of view is still hit where it shows.
    const NSRect rect = ValidateEditorViews::VisibleRectInWindow(view);
    const NSPoint centre{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
    // From the centre to 8 points past the edge: a control 20 wide and 40 high is dragged 28 up
    // and down and 18 to the right.
    const double up = rect.size.height / 2 + kDragBeyond;
    const double across = rect.size.width / 2 + kDragBeyond;
    const NSUInteger flags = gesture.modifiers;
    user.moveTo(centre, flags);
    switch (gesture.kind) {
    case Kind::PressDragRelease:
        user.mouseDown(centre, flags);
        user.dragTo({centre.x, centre.y + up}, flags);
        user.dragTo({centre.x, centre.y - up}, flags);
        user.dragTo({centre.x + across, centre.y}, flags);
        // Back to the centre, so that the button is released inside the control.
        user.dragTo(centre, flags);
        user.mouseUp(centre, flags);
        break;
    case Kind::RightClick:
        user.rightMouseDown(centre, flags);
        user.rightMouseUp(centre, flags);
        break;
    case Kind::Wheel:
        for (int step = 0; step < kWheelStepsUp; ++step) user.scroll(centre, 0, 1, flags);
        for (int step = 0; step < kWheelStepsDown; ++step) user.scroll(centre, 0, -1, flags);
        break;
    case Kind::WheelThenClick:
        for (int step = 0; step < kWheelStepsUp; ++step) user.scroll(centre, 0, 1, flags);
        user.mouseDown(centre, flags);
        user.mouseUp(centre, flags);
        break;
    }
    user.moveTo(kAway, 0);
}


// What is wrong after a gesture, one text each. Pads left sounding are silenced, so
// that the next gesture starts clean.
std::vector<std::string> Afterwards(ValidateEditorContext& context, ValidateEditorUser& user)
{
    ValidateEditorSession& session = context.session;
    std::vector<std::string> problems;
    // Taking the messages empties the log, so lines without the "*** " prefix are dropped here
    // too.
    for (const std::string& line : NSPlatform::TakeLogMessages())
        if (line.rfind("*** ", 0) == 0) problems.push_back("logged " + line);
    for (std::string& problem : session.Recorder().TakeProblems()) problems.push_back(std::move(problem));
    for (const AudioUnitParameterID id : session.Recorder().TakeOpenGestures())
        problems.push_back("began a gesture on parameter " + session.Name(id) + " and did not end it");
    for (const UInt32 pad : session.Recorder().TakeSoundingPads()) {
        problems.push_back("left pad " + std::to_string(pad + 1) + " sounding: a note-on without its note-off");
        ValidateEditorRecorder::HostScope host;
        const PV_NoteTriggerProperty off{pad, 0, 127};
        session.Instance().SetProperty(kProperty_NoteTrigger, kAudioUnitScope_Global, 0, &off, sizeof off);
    }
    for (const ParameterDescription& parameter : session.Parameters()) {
        const float value = session.Value(parameter.id);
        // The finite test has to be there: NaN compares false with both limits and would pass as
        // inside the range. The limits themselves are allowed.
        if (!std::isfinite(value) || value < parameter.minValue || value > parameter.maxValue)
            problems.push_back("left parameter " + session.Name(parameter.id) + " at " + NumberText(value) + ", outside " +
                               NumberText(parameter.minValue) + " to " + NumberText(parameter.maxValue));
    }
    for (const std::string& title : user.TakeStoppedModals())
        problems.push_back("ran a modal window (\"" + title + "\") that nothing in the editor ended");
    return problems;
}

// A control, or a view the editor binds to a parameter, that has not had its turn.
bool Wanted(NSView* view, NSView* editor, const std::set<NSView*>& done)
{
    if (done.count(view)) return false;
    // A control is wanted even when no parameter is bound to it, for instance a button that opens
    // a menu or a page.
    if (dynamic_cast<NSControl*>(view)) return true;
    // Parameter 0 is a valid one, so -1 stands for none; it also stays when the lookup raises, and
    // the view is then left out.
    SInt64 parameter = -1;
    NSCatchAndLog("parameterIDForView:", [&] { parameter = AUViewParameterIDForView(editor, view); });
    return parameter >= 0;
}

} // namespace

void ValidateEditorControlCheck::Run(ValidateEditorContext& context)
{
    context.validate.report.Run("editor-every-control", [&] {
        ValidateEditorSession& session = context.session;
        ValidateEditorUser user;
        // The event driver hands its events straight to the window: a headless one,
        // whatever the other checks use.
        ValidateEditorWindow editor(session.Unit(), true);
        ValidateEditorViews::Pump(0.3);
        // What opening the editor logged or recorded is thrown away, so that the first gesture is
        // not blamed for it.
        NSPlatform::TakeLogMessages();
        session.Recorder().TakeProblems();
        session.Recorder().TakeOpenGestures();
        session.Recorder().TakeSoundingPads();
        // The recorder's counts run on from earlier checks, so the detail line shows differences.
        const std::int64_t gesturesBefore = session.Recorder().GesturesBegun();
        const std::int64_t notesBefore = session.Recorder().NotesStarted();

        TkEventDriver driver(editor.Window());
        std::set<NSView*> done;
        std::vector<NSView*> kept; // retained, so that no other view takes a done one's place
        std::vector<std::string> problems;
        std::size_t gestures = 0;
        for (int round = 0; round < kRounds; ++round) {
            std::vector<NSView*> controls;
            for (NSView* view : ValidateEditorViews::Shown(editor.Window()))
                if (Wanted(view, editor.View(), done)) controls.push_back(view);
            if (controls.empty()) break;
            // The whole list is marked and retained before the first gesture, since a gesture may
            // make the editor throw away views further down the list, and their pointers are still
            // used below.
            for (NSView* view : controls) {
                done.insert(view);
                kept.push_back(NSRetain(view));
            }
            for (NSView* view : controls) {
                for (const Gesture& gesture : kGestures) {
                    // An earlier gesture may have put another page in its place.
                    if (!ValidateEditorViews::IsShown(view, editor.Window())) break;
                    const std::string what = ValidateEditorViews::Describe(view) + ", " + gesture.name;
                    Perform(driver, view, gesture);
                    // Lets the editor react before the problems are collected; a late one would be
                    // put down to the next gesture.
                    ValidateEditorViews::Pump(0);
                    ++gestures;
                    for (const std::string& problem : Afterwards(context, user)) problems.push_back(what + ": " + problem);
                }
            }
        }
        for (NSView* view : kept) NSRelease(view);
        // Leaves the instrument at its starting setting for the checks that follow, whether this
        // one passes or fails.
        session.RestoreStart();
        ValidateEditorViews::Pump(0.3);
        if (!problems.empty()) return CheckOutcome::Fail(ListedText(problems, "problem", "problems"));
        char detail[320];
        std::snprintf(detail, sizeof detail,
                      "%zu controls, %zu gestures: %lld gestures begun and ended, %lld notes played and released, "
                      "%zu menus shown (%zu items chosen), %zu file panels cancelled, %zu addresses not opened",
                      done.size(), gestures, static_cast<long long>(session.Recorder().GesturesBegun() - gesturesBefore),
                      static_cast<long long>(session.Recorder().NotesStarted() - notesBefore), user.MenusShown(),
                      user.ItemsChosen(), user.PanelsShown(), user.AddressesOpened());
        return CheckOutcome::Pass(detail);
    });
}

} // namespace tkhost
