// The target of the controls in the tests: receives "changed:" and writes down, for
// each action, its sender, the sender's gesture code (99 for a toolkit control) and
// value as the controllers read them inside the action, and, through note, whatever else the test reads from
// the sender there.
#pragma once

#include "TaVo_BaseControl.h"

#include <AppKit/AppKit.h>

#include <functional>
#include <string>
#include <vector>

class ActionLog : public NSSubclass<ActionLog, NSObject> {
public:
    static NSClassTable<ActionLog> classTable() { return {.methods = {{"changed:", &ActionLog::changed}}}; }
    void changed(id sender)
    {
        auto* control = dynamic_cast<TaVo_BaseControl*>(sender);
        auto* toolkitControl = dynamic_cast<NSControl*>(sender);
        senders.push_back(sender);
        codes.push_back(control ? control->getAutomationGesture() : 99u);
        values.push_back(toolkitControl ? toolkitControl->floatValue() : -1.0f);
        notes.push_back(note ? note(sender) : std::string());
    }
    // Aims a control at the log.
    void listenTo(NSControl* control)
    {
        control->setTarget(this);
        control->setAction(sel("changed:"));
    }
    // The gesture codes and what note wrote down for the actions of one sender, in order.
    std::vector<AutomationGesture> codesFrom(id sender) const { return from(sender, codes); }
    std::vector<std::string> notesFrom(id sender) const { return from(sender, notes); }
    void clear()
    {
        senders.clear();
        codes.clear();
        values.clear();
        notes.clear();
    }

    std::function<std::string(id)> note;
    std::vector<id> senders;
    std::vector<AutomationGesture> codes;
    std::vector<float> values;
    std::vector<std::string> notes; // "" for each action when no note is set

private:
    template <class T> std::vector<T> from(id sender, const std::vector<T>& all) const
    {
        std::vector<T> of;
        for (std::size_t i = 0; i < senders.size(); ++i)
            if (senders[i] == sender) of.push_back(all[i]);
        return of;
    }
};
