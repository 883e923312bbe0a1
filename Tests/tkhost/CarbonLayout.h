// The folders the tkhost edit --carbon tests run with, in the process's scratch folder
// (StandInScratch), made once per process:
//   Tarvokinelle.component                  the instrument with the stand-in editor
//   TarvokinelleCarbon.component            the host-window view component beside it
//   Components/TarvokinelleCarbon.component the same, in the folder TK_COMPONENT_PATH names
//   Bare/Tarvokinelle.component             an instrument without an editor, alone
//   Empty, System, User                     an empty component folder and library domains
// The view component is linked into place, never copied, so that it is loaded from
// one file whichever path reaches it. CarbonEnvironment points TK_COMPONENT_PATH and
// the library domains there for one test (and the programs it starts).
#pragma once

#include "EditSession.h"
#include "EnvironmentScope.h"

#include <filesystem>

struct CarbonLayout {
    fs::path components;
    fs::path empty;
    fs::path bareInstrument;
    fs::path system;
    fs::path user;

    static const CarbonLayout& Shared()
    {
        static const CarbonLayout layout = Make();
        return layout;
    }

private:
    static CarbonLayout Make()
    {
        const fs::path root = StandInScratch();
        CarbonLayout l{root / "Components", root / "Empty", root / "Bare" / "Tarvokinelle.component", root / "System",
                       root / "User"};
        for (const fs::path& folder : {l.components, l.empty, l.system, l.user}) fs::create_directories(folder);
        fs::create_directory_symlink(TK_CARBON_BUNDLE, root / "TarvokinelleCarbon.component");
        fs::create_directory_symlink(TK_CARBON_BUNDLE, l.components / "TarvokinelleCarbon.component");
        const fs::path bare = l.bareInstrument / "Contents";
        fs::create_directories(bare / "x86_64-linux");
        fs::copy_file(StandInComponent() / "Contents" / "Info.plist", bare / "Info.plist");
        fs::copy_file(StandInComponent() / "Contents" / "x86_64-linux" / "Tarvokinelle.so",
                      bare / "x86_64-linux" / "Tarvokinelle.so");
        return l;
    }
};

// The component path and the library domains of the layout for the life of a test.
class CarbonEnvironment {
public:
    // componentPath: the folders of TK_COMPONENT_PATH (null: unset).
    explicit CarbonEnvironment(const char* componentPath = CarbonLayout::Shared().components.c_str())
    {
        const CarbonLayout& layout = CarbonLayout::Shared();
        mScope.Set("TK_COMPONENT_PATH", componentPath);
        mScope.Set("TK_SYSTEM_LIBRARY", layout.system.c_str());
        mScope.Set("TK_USER_LIBRARY", layout.user.c_str());
    }
    void Set(const std::string& name, const char* value) { mScope.Set(name, value); }

private:
    EnvironmentScope mScope;
};
