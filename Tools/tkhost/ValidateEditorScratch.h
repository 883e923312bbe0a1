// What the editor checks change around the process, all put back by the destructor:
// a scratch folder for the files they write and for the editor's preferences (the
// configuration folder points there while they run, so a user's own preferences are
// never read or changed), and the toolkit's log and the component's alerts, kept for
// the checks to read instead of written to standard error.
#pragma once

#include <string>

namespace tkhost {

class ValidateEditorScratch {
public:
    // Throws Failure when no scratch folder can be made.
    ValidateEditorScratch();
    // Removes the folder and everything in it.
    ~ValidateEditorScratch();
    ValidateEditorScratch(const ValidateEditorScratch&) = delete;
    ValidateEditorScratch& operator=(const ValidateEditorScratch&) = delete;

    const std::string& Folder() const { return mFolder; }

private:
    std::string mFolder;
    bool mHadConfig = false;
    std::string mConfig; // XDG_CONFIG_HOME before
};

} // namespace tkhost
