// Checks of a loaded interface file against what the code relies on: every outlet
// connected, every action the code expects sent by some control to an object of the
// right class, and every page that a box swaps owned by the file besides its box (a
// box releases the content it gives up, so a page owned only by its box would be freed
// by the first swap). Each check answers the problems it found, one line each.
#pragma once

#include <AppKit/NSControl.h>
#include <AppKit/NSView.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSClass.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace InterfaceFileCheck {

inline void CollectViews(NSView* view, std::vector<id>& into)
{
    for (NSView* subview : view->subviewList()) {
        into.push_back(subview);
        CollectViews(subview, into);
    }
}

// Every object the file made: its top-level objects and the views under them.
inline std::vector<id> ObjectsOfFile(NSArray* topLevelObjects)
{
    std::vector<id> objects;
    if (!topLevelObjects) return objects;
    for (id object : *topLevelObjects) {
        objects.push_back(object);
        if (auto* view = dynamic_cast<NSView*>(object)) CollectViews(view, objects);
    }
    return objects;
}

// The outlets of the owner and of every object of the file that are still nil,
// as "Class.outlet", leaving out those named in optional.
inline std::vector<std::string> UnconnectedOutlets(id owner, NSArray* topLevelObjects,
                                                   const std::set<std::string>& optional = {})
{
    std::vector<std::string> problems;
    std::vector<id> objects = ObjectsOfFile(topLevelObjects);
    if (owner) objects.insert(objects.begin(), owner);
    for (id object : objects) {
        Class cls = object->getClass();
        for (const std::string& name : cls->outletNames()) {
            const std::string qualified = cls->name() + "." + name;
            if (optional.count(qualified)) continue;
            if (!cls->outletForName(name)->get(object)) problems.push_back(qualified + " is not connected");
        }
    }
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return problems;
}

struct ExpectedAction {
    std::string targetClass; // the class (or a superclass) of the target; "" for the responder chain
    std::string selector;
};

// The expected actions that no control of the file sends.
inline std::vector<std::string> MissingActions(NSArray* topLevelObjects, const std::vector<ExpectedAction>& expected)
{
    std::vector<std::string> problems;
    const std::vector<id> objects = ObjectsOfFile(topLevelObjects);
    for (const ExpectedAction& action : expected) {
        const bool sent = std::any_of(objects.begin(), objects.end(), [&](id object) {
            auto* control = dynamic_cast<NSControl*>(object);
            if (!control || control->action() != sel(action.selector.c_str())) return false;
            if (action.targetClass.empty()) return control->target() == nil;
            Class wanted = objc_getClass(action.targetClass);
            return control->target() && wanted && control->target()->isKindOfClass(wanted);
        });
        if (!sent)
            problems.push_back(action.selector + " to " + (action.targetClass.empty() ? "the responder chain" : action.targetClass) +
                               " is sent by no control");
    }
    return problems;
}

// For each page outlet ("Class.outlet" of an object of the file or of the owner), the
// page must be one of the file's top-level objects: the file then holds a reference
// of its own, whatever box shows the page.
inline std::vector<std::string> PagesWithoutOwner(id owner, NSArray* topLevelObjects,
                                                  const std::vector<std::string>& pageOutlets)
{
    std::vector<std::string> problems;
    std::vector<id> objects = ObjectsOfFile(topLevelObjects);
    if (owner) objects.insert(objects.begin(), owner);
    for (const std::string& qualified : pageOutlets) {
        const std::size_t dot = qualified.find('.');
        const std::string className = qualified.substr(0, dot);
        const std::string outlet = qualified.substr(dot + 1);
        bool found = false;
        for (id object : objects) {
            if (object->getClass()->name() != className) continue;
            const NSOutlet* entry = object->getClass()->outletForName(outlet);
            if (!entry) continue;
            found = true;
            id page = entry->get(object);
            const bool topLevel =
                page && std::find(topLevelObjects->begin(), topLevelObjects->end(), page) != topLevelObjects->end();
            if (!topLevel) problems.push_back(qualified + " is owned by nothing but its box");
        }
        if (!found) problems.push_back(qualified + " names no outlet of the file");
    }
    return problems;
}

} // namespace InterfaceFileCheck
