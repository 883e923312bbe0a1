// A delegate that answers every message the selectors and the pad button send, and
// writes each down as "selector argument"; and the log lines of exceptions the
// toolkit's dispatchers contained.
#pragma once

#include <AppKit/AppKit.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Stands in for a control's delegate and turns each message into one string in a shared list, so a
// test can compare the order and arguments of what was sent. The class table binds each selector
// to a method, each method passes its own selector text to add, and add appends the line before it
// runs the test's hook. The list grows until the test empties it. The free function below reads
// the platform log instead and shares no state with the class.
class DelegateLog : public NSSubclass<DelegateLog, NSObject> {
public:
    static NSClassTable<DelegateLog> classTable()
    {
        // A selector's colon stands for the one NSInteger its method takes; those without a colon
        // take nothing. The text here and the text passed to add are separate literals, so
        // renaming a message means changing both.
        return {.methods = {{"rightClickCell:", &DelegateLog::rightClickCell},
                            {"rightClickCellReleased:", &DelegateLog::rightClickCellReleased},
                            {"currentHighlightCell:", &DelegateLog::currentHighlightCell},
                            {"mouseLeavingFrame", &DelegateLog::mouseLeavingFrame},
                            {"padTriggerShiftClick", &DelegateLog::padTriggerShiftClick},
                            {"padTriggerShiftAlternateClick", &DelegateLog::padTriggerShiftAlternateClick},
                            {"padTriggerCommandClick", &DelegateLog::padTriggerCommandClick},
                            {"padTriggerMovePad:", &DelegateLog::padTriggerMovePad},
                            {"padTriggerCopyPad:", &DelegateLog::padTriggerCopyPad}}};
    }
    // Cell 3 is recorded as "rightClickCell: 3", with the colon kept and one space before the
    // number.
    void rightClickCell(NSInteger cell) { add("rightClickCell:", cell); }
    void rightClickCellReleased(NSInteger cell) { add("rightClickCellReleased:", cell); }
    void currentHighlightCell(NSInteger cell) { add("currentHighlightCell:", cell); }
    void mouseLeavingFrame() { add("mouseLeavingFrame"); }
    void padTriggerShiftClick() { add("padTriggerShiftClick"); }
    void padTriggerShiftAlternateClick() { add("padTriggerShiftAlternateClick"); }
    void padTriggerCommandClick() { add("padTriggerCommandClick"); }
    void padTriggerMovePad(NSInteger pad) { add("padTriggerMovePad:", pad); }
    void padTriggerCopyPad(NSInteger pad) { add("padTriggerCopyPad:", pad); }

    std::vector<std::string> messages;
    // Runs inside each message, after it is written down.
    std::function<void()> onMessage;

private:
    // The temporary string lives until the inner add returns, and that add stores a copy, so the
    // pointer is not left dangling.
    void add(const char* selector, NSInteger value) { add((std::string(selector) + " " + std::to_string(value)).c_str()); }
    void add(const char* message)
    {
        messages.push_back(message);
        // An empty std::function throws when called, hence the test. Inside the hook
        // messages.back() is the current message, and messages sent from the hook land after it.
        if (onMessage) onMessage();
    }
};

// The exceptions logged as contained since the last call: their reasons.
inline std::vector<std::string> ContainedExceptions()
{
    std::vector<std::string> reasons;
    // Taking the messages drains the log, so lines that fail the test below are dropped too and a
    // second call sees only newer ones.
    for (const std::string& line : NSPlatform::TakeLogMessages()) {
        const std::string marker = "NSInternalInconsistencyException: ";
        const auto at = line.find(marker);
        // Both texts must be in the line; one ending in "NSInternalInconsistencyException: bad
        // row" yields "bad row", while an exception of another name is passed over.
        if (line.find("Exception caught") != std::string::npos && at != std::string::npos)
            reasons.push_back(line.substr(at + marker.size()));
    }
    return reasons;
}
