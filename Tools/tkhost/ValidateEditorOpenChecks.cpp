/*
 * Opens the instrument's editor in a window, compares the view's size with the size shown, and
 * later repeats this many times while watching the meters and what each close leaves. RunFirstOpen
 * must succeed before RunCycles, because it stores the size that every later open is compared
 * with. Each check runs as a lambda given to the report, and its first failure ends it.
 */
#include "ValidateEditorOpenChecks.h"

#include "ValidateEditorLeftovers.h"
#include "ValidateEditorMeters.h"
#include "ValidateEditorViews.h"
#include "ValidateEditorWindow.h"

#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSPlatform.h>

#include <cstdio>

namespace tkhost {

namespace {

// The repeats make slow growth visible: from the second close on, object counts are held against
// those after the first.
constexpr int kCycles = 50;
// The longest an open editor is given to show its meters moving.
constexpr double kMeterSeconds = 2.0;

std::string Size(NSSize size)
{
    char text[64];
    std::snprintf(text, sizeof text, "%gx%g", size.width, size.height);
    return text;
}

// What the log holds since the last take, joined; empty when nothing.
std::string Logged()
{
    std::string text;
    for (const std::string& line : NSPlatform::TakeLogMessages()) text += (text.empty() ? "" : "; ") + line;
    return text;
}

} // namespace

bool ValidateEditorOpenChecks::RunFirstOpen(ValidateEditorContext& context)
{
    bool opened = false;
    context.validate.report.Run("editor-opens", [&] {
        // Older messages are thrown away here, so that a failure below quotes only what this open
        // logged.
        NSPlatform::TakeLogMessages();
        // Declared outside the try block because the editor is used after it, when the inner pool
        // has already gone.
        std::unique_ptr<ValidateEditorWindow> editor;
        try {
            NSAutoreleaseScope pool;
            editor = std::make_unique<ValidateEditorWindow>(context.session.Unit(), context.headless);
        } catch (const Failure& failure) {
            const std::string logged = Logged();
            return CheckOutcome::Fail(std::string(failure.what()) + (logged.empty() ? "" : " (logged: " + logged + ")"));
        }
        const NSSize size = editor->GivenSize();
        const NSSize shown = editor->Window()->contentView()->frame().size;
        if (size.width < 1 || size.height < 1) return CheckOutcome::Fail("the editor's view has no size: " + Size(size));
        // The window is expected to show the view at exactly the size it was given, with no
        // tolerance.
        if (!NSEqualSizes(size, shown))
            return CheckOutcome::Fail("a window of the view's size shows it at " + Size(shown) + ", not " + Size(size));
        ValidateEditorViews::Pump(0.2);
        const std::size_t views = ValidateEditorViews::Shown(editor->Window()).size();
        const std::size_t bound = ValidateEditorViews::ShownBound(editor->View(), editor->Window()).size();
        context.editorSize = size;
        // Set only once the size tests have passed. Each earlier return leaves it false, which is
        // what the caller gets back.
        opened = true;
        return CheckOutcome::Pass(editor->View()->getClass()->name() + " " + Size(size) + " from " +
                                  editor->Editor().BundlePath() + ": " + std::to_string(views) + " views shown, " +
                                  std::to_string(bound) + " bound to parameters");
    });
    return opened;
}

void ValidateEditorOpenChecks::RunCycles(ValidateEditorContext& context)
{
    context.validate.report.Run("editor-open-close-cycles", [&] {
        // Work still pending is run before the baseline is counted, so that what it releases or
        // creates is not charged to the first cycle.
        ValidateEditorViews::Pump(0);
        const ValidateEditorLeftovers beforeFirst = ValidateEditorLeftovers::Count();
        ValidateEditorLeftovers afterFirst;
        const std::int64_t readsBefore = context.session.Recorder().MeterReads();
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            const std::string when = "open " + std::to_string(cycle) + ": ";
            {
                // The order of these two matters: locals are destroyed in reverse, so the editor
                // closes first and the pool then drains what the close autoreleased. Both are over
                // before the count below; an object still waiting in the pool would look like a
                // leftover.
                NSAutoreleaseScope pool;
                ValidateEditorWindow editor(context.session.Unit(), context.headless);
                const NSSize size = editor.GivenSize();
                const NSSize shown = editor.Window()->contentView()->frame().size;
                // Both sizes are compared with the stored one, so an editor that grows or shrinks
                // on reopening fails even when its window follows it.
                if (!NSEqualSizes(size, context.editorSize) || !NSEqualSizes(shown, context.editorSize))
                    return CheckOutcome::Fail(when + "the editor is " + Size(size) + " in a window showing " +
                                              Size(shown) + ", not " + Size(context.editorSize) + " as at first");
                // The instrument must be playing here, since silent meters would use up the whole
                // wait and fail the cycle.
                const std::string still =
                    ValidateEditorMeters::WaitForMotion(editor.Window(), context.session.Recorder(), kMeterSeconds);
                if (!still.empty()) return CheckOutcome::Fail(when + "the meters did not move: " + still);
            }
            // Gives work queued by the close a chance to run before anything is counted.
            ValidateEditorViews::Pump(0);
            const std::string left = ValidateEditorLeftovers::LeftByClose(cycle, beforeFirst, afterFirst);
            if (!left.empty())
                return CheckOutcome::Fail("closing the editor left " + left + " behind (after open " +
                                          std::to_string(cycle) + (cycle == 1 ? "" : ", against the first close") +
                                          ")");
        }
        return CheckOutcome::Pass(std::to_string(kCycles) + " opens and closes while the instrument played, the meters "
                                  "read " +
                                  std::to_string(context.session.Recorder().MeterReads() - readsBefore) +
                                  " times; nothing left behind");
    });
}

} // namespace tkhost
