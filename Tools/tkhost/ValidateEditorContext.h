// What every editor check shares: the run's report, size and random choices, the
// instrument playing with its calls recorded, where the editor's windows are shown,
// the scratch folder for the files the checks write, and what the first open found.
#pragma once

#include "ValidateContext.h"
#include "ValidateEditorSession.h"

#include <Foundation/NSGeometry.h>

#include <string>

namespace tkhost {

struct ValidateEditorContext {
    ValidateContext& validate;
    ValidateEditorSession& session;
    bool headless = true;        // off-screen windows; otherwise X11 windows
    std::string scratchFolder;   // for kit, pad and state files
    std::string componentFolder; // the folder that holds the component bundle
    NSSize editorSize{};         // the view's size as the factory gave it at the first open
};

} // namespace tkhost
