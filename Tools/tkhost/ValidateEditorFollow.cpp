/*
 * Finds bound views that kept the same picture although their parameter's value changed. Check
 * brings in the first setting, waits and looks, does the same for the second, and compares the two
 * looks view by view; views seen only in the second can get a third look. Each look holds a retain
 * on its views until Release gives it back, and all comparing has to happen before that.
 */
#include "ValidateEditorFollow.h"

#include "ValidateContext.h"
#include "ValidateEditorViews.h"

#include <AppKit/NSView.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tkhost {

namespace {

// Copying a Seen copies the pointer without retaining, so each list handed to Release needs
// retains of its own.
struct Seen {
    NSView* view = nullptr; // retained while the check runs
    AudioUnitParameterID parameter = 0;
    ValidateEditorViews::Picture picture;
    AudioUnitParameterValue value = 0;
};

// The bound views shown now, as they look, with their parameters' values. Each view is
// retained, so that no other view takes its place in memory before the comparison.
std::vector<Seen> Look(const ValidateEditorWindow& editor, const ValidateEditorSession& session)
{
    std::vector<Seen> seen;
    for (const ValidateEditorViews::Bound& bound : ValidateEditorViews::ShownBound(editor.View(), editor.Window())) {
        Seen one;
        one.view = NSRetain(bound.view);
        one.parameter = bound.parameter;
        one.picture = ValidateEditorViews::TakePicture(editor.Window(), ValidateEditorViews::VisibleRectInWindow(bound.view));
        one.value = session.Value(bound.parameter);
        seen.push_back(std::move(one));
    }
    return seen;
}

void Release(std::vector<Seen>& seen)
{
    for (Seen& one : seen) NSRelease(one.view);
    seen.clear();
}

// The rectangle has to match as well, since a view that moved or changed size gives pictures that
// cannot be compared. The result points into the list searched.
const Seen* Find(const std::vector<Seen>& in, const Seen& like)
{
    for (const Seen& one : in)
        if (one.view == like.view && one.parameter == like.parameter &&
            NSEqualRects(one.picture.rect, like.picture.rect))
            return &one;
    return nullptr;
}


// Compares what both looks hold; the views of after that before did not hold go to unmatched.
void Compare(const std::vector<Seen>& before, const std::vector<Seen>& after, const ValidateEditorSession& session,
             ValidateEditorFollow::Result& result, std::vector<const Seen*>* unmatched)
{
    for (const Seen& now : after) {
        const Seen* then = Find(before, now);
        if (!then) {
            if (unmatched) unmatched->push_back(&now);
            continue;
        }
        // An unchanged value asks for no redraw, and NaN never equals itself and so would look
        // like a change.
        if (!std::isfinite(then->value) || !std::isfinite(now.value) || then->value == now.value) continue;
        ++result.compared;
        if (then->picture == now.picture)
            result.stale.push_back(ValidateEditorViews::Describe(now.view) + " (parameter " +
                                   session.Name(now.parameter) + " from " + NumberText(then->value) + " to " +
                                   NumberText(now.value) + ")");
    }
}

} // namespace

ValidateEditorFollow::Result ValidateEditorFollow::Check(const ValidateEditorWindow& editor,
                                                         const ValidateEditorSession& session, const Change& toA,
                                                         const Change& toB, bool again)
{
    Result result;
    toA({});
    ValidateEditorViews::Pump(kSettleSeconds);
    std::vector<Seen> a = Look(editor, session);
    toB({});
    ValidateEditorViews::Pump(kSettleSeconds);
    std::vector<Seen> b = Look(editor, session);
    // Points into b, so b has to stay as it is until the loop below has copied the entries.
    std::vector<const Seen*> onlyInB;
    Compare(a, b, session, result, again ? &onlyInB : nullptr);
    if (!onlyInB.empty()) {
        std::vector<AudioUnitParameterID> parameters;
        std::vector<Seen> left;
        for (const Seen* one : onlyInB) {
            if (std::find(parameters.begin(), parameters.end(), one->parameter) == parameters.end())
                parameters.push_back(one->parameter);
            left.push_back(*one);
            NSRetain(one->view);
        }
        // Sets back only the parameters of those views and leaves the others at the second
        // setting, so that the page it brought up can stay. A view seen at 1 in b is then compared
        // with its look at, say, 0 in c.
        toA(parameters);
        ValidateEditorViews::Pump(kSettleSeconds);
        std::vector<Seen> c = Look(editor, session);
        Compare(left, c, session, result, nullptr);
        Release(c);
        Release(left);
    }
    Release(a);
    Release(b);
    return result;
}

} // namespace tkhost
