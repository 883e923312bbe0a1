// A target for the buttons, switches, selectors and pads: receives "acted:", notes the
// sender's gesture code and, through note, whatever the test reads from the sender
// inside the action (as the controllers read it).
#pragma once

#include "TaVo_BaseControl.h"

#include <AppKit/AppKit.h>

#include <functional>
#include <string>
#include <vector>

class ActionLog : public NSSubclass<ActionLog, NSObject> {
public:
    static NSClassTable<ActionLog> classTable() { return {.methods = {{"acted:", &ActionLog::acted}}}; }
    void acted(id sender)
    {
        auto* control = dynamic_cast<TaVo_BaseControl*>(sender);
        codes.push_back(control ? control->getAutomationGesture() : 99u);
        if (note) notes.push_back(note(sender));
    }
    // Aims a control at the log.
    void listenTo(NSControl* control)
    {
        control->setTarget(this);
        control->setAction(sel("acted:"));
    }

    std::function<std::string(id)> note;
    std::vector<AutomationGesture> codes;
    std::vector<std::string> notes;
};
