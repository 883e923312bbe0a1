// A component bundle on disk: finds it, reads the components its Info.plist lists,
// loads its executable and resolves each component's entry.
//
// Bundle layout
//   <Name>.component/Contents/Info.plist
//   <Name>.component/Contents/x86_64-linux/<CFBundleExecutable>.so
//   <Name>.component/Contents/Resources/...
//
// Info.plist keys read by the host (an XML property list dictionary):
//   CFBundleIdentifier   string   the bundle's identifier ("com.example.tarvokinelle")
//   CFBundleExecutable   string   the executable's name, without ".so"
//   AudioComponents      array    one dictionary per component the executable holds:
//     type               string   four characters: the component type ("aumu")
//     subtype            string   four characters
//     manufacturer       string   four characters
//     name               string   "Manufacturer: Name" as hosts show it
//     version            integer  the component version (0xMMMMmmbb)
//     factoryFunction    string   the exported entry symbol,
//                                 OSStatus Entry(ComponentParameters*, void* storage)
// Other keys are left to the bundle.
#pragma once

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CFRef.h>

#include <memory>
#include <string>
#include <vector>

namespace Host {

struct ComponentInfo {
    ComponentDescription description{}; // flags and mask 0
    std::string name;
    UInt32 version = 0;
    std::string factoryFunction;
    ComponentRoutine entry = nullptr;    // resolved when the bundle was opened
};

class ComponentBundle {
public:
    // Opens the bundle folder at path: reads its Info.plist, loads the executable and
    // resolves every listed entry. Null, with a message naming the bundle and what was
    // wrong in *error, when any of that fails.
    static std::shared_ptr<ComponentBundle> Open(const std::string& path, std::string* error = nullptr);

    // Where a bundle is looked for when a name rather than a path is given: the folders
    // of TK_COMPONENT_PATH (colon-separated), then the platform's component folders
    // ~/Library/Audio/Plug-Ins/Components and /Library/Audio/Plug-Ins/Components, as
    // their domains resolve here (CFPlatform::DomainPath).
    static std::vector<std::string> ComponentFolders();
    // A path that names an existing folder is returned as it is; otherwise the first
    // <folder>/<name> or <folder>/<name>.component that exists; "" when none does.
    static std::string Locate(const std::string& nameOrPath);
    // The first <folder>/*.component, folder by folder and by name within a folder,
    // whose Info.plist lists a component matching the description (zero fields match
    // anything); "" when none does. Only Info.plist files are read: no executable is
    // loaded.
    static std::string FindListing(const ComponentDescription& match);
    // The same search in the given folders, in their order.
    static std::string FindListing(const ComponentDescription& match, const std::vector<std::string>& folders);

    ~ComponentBundle();
    ComponentBundle(const ComponentBundle&) = delete;
    ComponentBundle& operator=(const ComponentBundle&) = delete;

    const std::string& Path() const { return mPath; }
    const std::string& Identifier() const { return mIdentifier; }
    CFBundleRef Bundle() const { return mBundle.get(); }
    const std::vector<ComponentInfo>& Components() const { return mComponents; }

    // The first component matching the description; zero fields match anything.
    const ComponentInfo* Find(const ComponentDescription& match) const;
    static bool Matches(const ComponentDescription& match, const ComponentDescription& description);

private:
    ComponentBundle() = default;

    std::string mPath;
    std::string mIdentifier;
    CFRef<CFBundleRef> mBundle;
    std::vector<ComponentInfo> mComponents;
};

// "aumu" for 'aumu'; non-printable bytes as '?'.
std::string FourCharString(OSType code);
// The code of a four-character ASCII string; false when the text is not four characters.
bool ParseFourChar(const std::string& text, OSType* code);

} // namespace Host
