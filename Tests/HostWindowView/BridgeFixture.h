// The host-window view component opened by a host, for the bridge tests: a copy of
// the instrument whose resources hold a test editor (so the instrument names it as its
// Cocoa view), a bare copy that names none, the library domains pointed at scratch
// folders, and headless toolbox windows.
//
// One scratch folder per test process: CTest runs the cases as parallel processes.
// Test editors are linked into place, never copied, so that each is loaded from one
// file whatever path it is reached by.
#pragma once

#include "EnvironmentScope.h"
#include "TestEditorCounters.h"

#include <Host/AudioUnitInstance.h>
#include <Host/CarbonHostWindow.h>
#include <Host/CarbonViewInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/StreamFormat.h>

#include <AudioToolbox/AudioToolboxPlatform.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSView.h>

#include <Carbon/CarbonPlatform.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSPlatform.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

inline const ComponentDescription kBridgeDescription{kAudioUnitCarbonViewComponentType, FourCC("tkpc"),
                                                     FourCC("Pldv"), 0, 0};
inline const ComponentDescription kInstrumentDescription{kAudioUnitType_MusicDevice, FourCC("tkvl"), FourCC("Pldv"),
                                                         0, 0};
inline constexpr const char* kEditorInDomain =
    "Audio/Plug-Ins/Components/Tarvokinelle.component/Contents/Resources/TarvokinelleView.bundle";

inline fs::path TestEditor(const std::string& name) { return fs::path(TK_TEST_EDITORS_DIR) / (name + ".bundle"); }

// The scratch layout, made once per process and removed with it: the folder goes
// when the layout is destroyed at exit, so nothing reads the layout after its end.
struct BridgeLayout {
    fs::path root;
    fs::path components;     // the instrument with the plain test editor, and the view component
    fs::path bareComponents; // an instrument without an editor
    fs::path system;         // the machine's library domain
    fs::path user;           // the user's

    static const BridgeLayout& Shared()
    {
        static const BridgeLayout layout(fs::path(TK_BINARY_DIR) / "Tests" / "HostWindowView" / "scratch" /
                                         std::to_string(getpid()));
        return layout;
    }

    // Lays the scratch folder out anew at root.
    explicit BridgeLayout(fs::path scratch)
        : root(std::move(scratch)), components(root / "Components"), bareComponents(root / "Bare"),
          system(root / "System"), user(root / "User")
    {
        fs::remove_all(root);
        CopyInstrument(components / "Tarvokinelle.component");
        fs::create_directory_symlink(TestEditor("PlainTestEditor"),
                                     components / "Tarvokinelle.component/Contents/Resources/TarvokinelleView.bundle");
        fs::create_directory_symlink(TK_CARBON_BUNDLE, components / "TarvokinelleCarbon.component");
        CopyInstrument(bareComponents / "TarvokinelleBare.component");
    }
    BridgeLayout(const BridgeLayout&) = delete;
    BridgeLayout& operator=(const BridgeLayout&) = delete;
    ~BridgeLayout()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

private:
    static void CopyInstrument(const fs::path& into)
    {
        const fs::path from(TK_INSTRUMENT_BUNDLE);
        fs::create_directories(into / "Contents" / "x86_64-linux");
        fs::create_directories(into / "Contents" / "Resources");
        fs::copy_file(from / "Contents" / "Info.plist", into / "Contents" / "Info.plist");
        // A copy, not a link: the instrument finds its resources from its own file.
        fs::copy_file(from / "Contents" / "x86_64-linux" / "Tarvokinelle.so",
                      into / "Contents" / "x86_64-linux" / "Tarvokinelle.so");
    }
};

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        const BridgeLayout& layout = BridgeLayout::Shared();
        for (const fs::path& domain : {layout.system, layout.user}) {
            fs::remove_all(domain);
            fs::create_directories(domain);
        }
        env.Set("TK_COMPONENT_PATH", layout.components.c_str());
        env.Set("TK_SYSTEM_LIBRARY", layout.system.c_str());
        env.Set("TK_USER_LIBRARY", layout.user.c_str());
        NSPlatform::TakeLogMessages();
    }
    void TearDown() override
    {
        view.reset();
        window.reset();
        instrument.reset();
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true);
    }

    // Opens and initialises the instrument in the bundle folder.
    void OpenInstrument(const fs::path& bundlePath)
    {
        std::string error;
        auto bundle = Host::ComponentBundle::Open(bundlePath.string(), &error);
        ASSERT_TRUE(bundle) << error;
        const Host::ComponentInfo* info = bundle->Find(kInstrumentDescription);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(Host::AudioUnitInstance::Open(bundle, *info, &instrument), noErr);
        ASSERT_EQ(instrument->SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, 2, false)), noErr);
        ASSERT_EQ(instrument->Initialize(), noErr);
    }
    void OpenInstrumentWithEditor() { OpenInstrument(BridgeLayout::Shared().components / "Tarvokinelle.component"); }
    void OpenBareInstrument() { OpenInstrument(BridgeLayout::Shared().bareComponents / "TarvokinelleBare.component"); }

    // Places an editor bundle (or a bundle folder of the test's own) in a domain as the
    // Part's fixed path names it.
    static void PlaceEditor(const fs::path& domain, const fs::path& bundle)
    {
        const fs::path at = domain / kEditorInDomain;
        fs::create_directories(at.parent_path());
        fs::create_directory_symlink(bundle, at);
    }

    // The host's part: a window, the view component the instrument names, its view.
    OSStatus OpenViewInWindow(bool showFirst = false)
    {
        OSStatus status = noErr;
        window = Host::CarbonHostWindow::Create(60, 80, 400, 300, &status);
        EXPECT_TRUE(window);
        if (!window) return status;
        if (showFirst) window->Show();
        std::string error;
        status = Host::CarbonViewInstance::OpenListed(kBridgeDescription, &view, &error);
        EXPECT_EQ(status, noErr) << error;
        if (status != noErr) return status;
        return view->CreateView(instrument->Unit(), window->Window(), nullptr, {0, 0}, {400, 300}, &pane);
    }

    // One create and close round's end, the way the round number picks: the panel's
    // close box, the host window's, or the host closing the view component first; then
    // the view component and the window go, and the run loop takes what they left.
    void EndRound(int round)
    {
        switch (round % 3) {
        case 0: ThePanel()->performClose(nil); break;
        case 1: window->RequestClose(); break;
        default: break;
        }
        view.reset();
        window.reset();
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true);
    }

    CGFloat HostAlpha() const
    {
        CGFloat alpha = -1;
        EXPECT_EQ(GetWindowAlpha(window->Window(), &alpha), noErr);
        return alpha;
    }

    // The application's panels (the bridge's is the only kind these tests make).
    static std::vector<NSPanel*> Panels()
    {
        NSAutoreleaseScope scope;
        std::vector<NSPanel*> panels;
        for (id object : *NSApplication::sharedApplication()->windows())
            if (auto* panel = dynamic_cast<NSPanel*>(object)) panels.push_back(panel);
        return panels;
    }
    static NSPanel* ThePanel()
    {
        std::vector<NSPanel*> panels = Panels();
        EXPECT_EQ(panels.size(), 1u);
        return panels.empty() ? nil : panels.front();
    }

    // The plain test editor's counters (all zero before it is loaded).
    static TestEditorCounts EditorCounts()
    {
        const fs::path executable = TestEditor("PlainTestEditor") / "Contents/x86_64-linux/PlainTestEditor.so";
        void* handle = dlopen(executable.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) return {};
        auto counts = reinterpret_cast<TestEditorCountsFunction>(dlsym(handle, kTestEditorCountsSymbol));
        TestEditorCounts result = counts ? counts() : TestEditorCounts{};
        dlclose(handle);
        return result;
    }

    static bool Logged(const std::string& part)
    {
        for (const std::string& line : NSPlatform::TakeLogMessages())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    static fs::path Artifact(const std::string& name)
    {
        const fs::path dir = fs::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "HostWindowView";
        fs::create_directories(dir);
        return dir / name;
    }

    NSAutoreleaseScope pool;
    EnvironmentScope env;
    std::unique_ptr<Host::AudioUnitInstance> instrument;
    std::unique_ptr<Host::CarbonHostWindow> window;
    std::unique_ptr<Host::CarbonViewInstance> view;
    ControlRef pane = nullptr;
};
