// A copy of the instrument whose resources hold the tests' stand-in editor (or another
// editor bundle) in the place of its own (so the instrument names it as its Cocoa view), for the tkhost edit
// tests and benchmark. The instrument is copied, not linked: it finds its resources
// from its own file; the editor is linked into place, so it is loaded from one file.
#pragma once

#include <filesystem>

inline std::filesystem::path MakeStandInComponent(const std::filesystem::path& folder,
                                                  const std::filesystem::path& editor)
{
    namespace fs = std::filesystem;
    const fs::path component = folder / "Tarvokinelle.component";
    const fs::path from(TK_INSTRUMENT_BUNDLE);
    fs::create_directories(component / "Contents" / "x86_64-linux");
    fs::create_directories(component / "Contents" / "Resources");
    fs::copy_file(from / "Contents" / "Info.plist", component / "Contents" / "Info.plist");
    fs::copy_file(from / "Contents" / "x86_64-linux" / "Tarvokinelle.so",
                  component / "Contents" / "x86_64-linux" / "Tarvokinelle.so");
    fs::create_directory_symlink(editor, component / "Contents" / "Resources" / "TarvokinelleView.bundle");
    return component;
}

#ifdef TK_STAND_IN_EDITOR
// With the tests' stand-in editor.
inline std::filesystem::path MakeStandInComponent(const std::filesystem::path& folder)
{
    return MakeStandInComponent(folder, TK_STAND_IN_EDITOR);
}
#endif
