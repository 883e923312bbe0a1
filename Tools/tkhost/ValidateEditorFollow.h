// Whether the controls an editor binds to parameters show new values. A check brings
// the instrument to two settings in turn (host sets, a kit load, a state restore); each
// bound view shown under both, whose parameter the instrument holds at different values
// in them, must look different: it redrew. Main thread.
#pragma once

#include "ValidateEditorSession.h"
#include "ValidateEditorWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace tkhost {

class ValidateEditorFollow {
public:
    // Seconds the editor is given to hear a change and draw it (its listeners deliver
    // every 0.1 s at most).
    static constexpr double kSettleSeconds = 0.3;

    // Brings the instrument to one of the two settings. A change made by host sets
    // takes the parameters to change (empty: all); others leave them aside.
    using Change = std::function<void(const std::vector<AudioUnitParameterID>& only)>;

    struct Result {
        int compared = 0;               // views whose parameter changed
        std::vector<std::string> stale; // those that did not redraw, described
    };

    // toA, then toB. With again, the views that only the second setting shows (a page
    // the change brought up) are compared once more: toA for their parameters alone.
    static Result Check(const ValidateEditorWindow& editor, const ValidateEditorSession& session, const Change& toA,
                        const Change& toB, bool again);
};

} // namespace tkhost
