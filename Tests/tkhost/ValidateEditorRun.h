// tkhost validate --editor run by the tests: a component folder of its own per case
// (the instrument copied, an editor bundle linked in its place, the view component
// beside it), the run's report, and the line of one check.
#pragma once

#include "ProgramRun.h"
#include "StandInComponent.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Every editor check, in the order the run makes them.
inline const std::vector<std::string> kEditorChecks = {
    "editor-opens",          "editor-open-close-cycles", "editor-host-automation", "editor-every-control",
    "editor-kit-and-pad-loads", "editor-bridge-cycles",  "editor-hostile-values",
};

class ValidateFolder {
public:
    // The instrument with the editor bundle at editorBundle in the place of its own.
    ValidateFolder(const std::string& name, const fs::path& editorBundle)
        : mFolder(fs::path(TK_BINARY_DIR) / "Tests" / "tkhost" / "scratch" /
                  ("validate-" + name + "-" + std::to_string(getpid())))
    {
        fs::remove_all(mFolder);
        MakeStandInComponent(mFolder, editorBundle);
        fs::create_directory_symlink(TK_CARBON_BUNDLE, mFolder / "TarvokinelleCarbon.component");
    }
    ~ValidateFolder()
    {
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    ValidateFolder(const ValidateFolder&) = delete;
    ValidateFolder& operator=(const ValidateFolder&) = delete;

    fs::path Component() const { return mFolder / "Tarvokinelle.component"; }

private:
    fs::path mFolder;
};

// With display empty, no display: the checks use off-screen windows.
inline ProgramRun ValidateEditor(const fs::path& component, const std::string& display = {})
{
    const std::string environment = display.empty() ? "env -u DISPLAY " : "env DISPLAY=" + display + " ";
    return RunShell(environment + std::string(TKHOST_PROGRAM) + " validate --editor --quick --seed 7 --component " +
                    component.string());
}

// The report line of a check ("PASS name: ..." or "FAIL name: ..."); empty when absent.
inline std::string LineOf(const std::string& output, const std::string& check)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PASS " + check + ":", 0) == 0 || line.rfind("FAIL " + check + ":", 0) == 0) return line;
    return {};
}

// The stand-in editor bundle, or one with a fault ("LeakyTimer", ...).
inline fs::path StandIn(const std::string& variant) { return fs::path(TK_STAND_IN_FOLDER) / ("StandInEditor" + variant + ".bundle"); }
