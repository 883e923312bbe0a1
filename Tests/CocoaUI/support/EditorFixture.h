// The real editor as a host gets it: the view factory asked for a view of the
// instrument built in this tree, with the interface files the build writes from
// Resources/TarvokinelleView in this program's folder (its bundle), shown in a headless
// window of the view's size. Preferences go to a scratch folder. Every case ends by
// checking that nothing of the editor is left: no object, no listener.
#pragma once

#include "support/EditorTestSupport.h"

#include "EnvironmentScope.h"
#include "TempFolder.h"

#include "TaVo_BundleClasses.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"
#include "Tarvokinelle_View.h"
#include "Tarvokinelle_ViewFactory.h"

#include <TarvokinelleProperties.h>

#include <AudioToolbox/AudioToolboxPlatform.h>
#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AUCocoaUIView.h>

#include <AppKit/AppKit.h>

#include <CoreFoundation/CFRef.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSPlatform.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The object an outlet of the object's class holds, as the interface file connected it.
template <class T> T* Outlet(id object, const char* name)
{
    if (!object) return nil;
    const NSOutlet* outlet = object->getClass()->outletForName(name);
    EXPECT_NE(outlet, nullptr) << object->getClass()->name() << " has no outlet " << name;
    return outlet ? dynamic_cast<T*>(outlet->get(object)) : nil;
}

inline std::string LogText(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// A place for pictures a person looks at: build/<preset>/Tests/artifacts/editor/.
inline std::filesystem::path EditorArtifact(const std::string& name)
{
    const auto folder = std::filesystem::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "editor";
    std::filesystem::create_directories(folder);
    return folder / name;
}

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        NSApplicationLoad();
        TaVo_BundleClasses::registerAll();
        env.Set("XDG_CONFIG_HOME", config.Path().c_str());
        NSPlatform::SetLogEchoToStandardError(false);
        instrument = OpenInstrument();
        ASSERT_TRUE(instrument);
        unit = instrument->Unit();
        // What lives for the process once an editor has been shown (the style, the
        // images, fonts) is there before the count is taken.
        {
            NSAutoreleaseScope warmUp;
            Tarvokinelle_ViewFactory* factory = Tarvokinelle_ViewFactory::allocInit();
            NSView* view = AUCocoaUIBaseViewForAudioUnit(factory, unit, NSMakeSize(0, 0));
            ASSERT_NE(view, nil) << LogText(NSPlatform::TakeLogMessages());
            NSWindow* window = MakeWindow(view->frame().size);
            window->setContentView(view);
            window->display();
            window->setContentView(nil);
            window->release();
            factory->release();
        }
        RunLoopFor(0.01);
        NSPlatform::TakeLogMessages();
        liveObjects = NSPlatform::LiveObjectCount();
        liveListeners = AudioToolboxPlatform::LiveListenerCount();
        pool.emplace();
    }
    void TearDown() override
    {
        CloseEditor();
        pool.reset();
        if (instrument) {
            EXPECT_EQ(NSPlatform::LiveObjectCount(), liveObjects) << "objects of the editor are left";
            EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), liveListeners) << "listeners of the editor are left";
        }
        instrument.reset();
        NSPlatform::SetLogEchoToStandardError(true);
    }

    static NSWindow* MakeWindow(NSSize size)
    {
        NSWindow* made = NSWindow::alloc()->initWithContentRect(NSMakeRect(0, 0, size.width, size.height),
                                                                NSTitledWindowMask | NSClosableWindowMask,
                                                                NSBackingStoreBuffered, NO);
        made->setReleasedWhenClosed(NO);
        return made;
    }

    // A new editor from a new factory, shown in a new window.
    void OpenEditor(AudioUnit editedUnit = nullptr)
    {
        factory = Tarvokinelle_ViewFactory::allocInit();
        NSView* made = AUCocoaUIBaseViewForAudioUnit(factory, editedUnit ? editedUnit : unit, NSMakeSize(0, 0));
        ASSERT_NE(made, nil) << LogText(NSPlatform::TakeLogMessages());
        view = dynamic_cast<Tarvokinelle_View*>(made);
        ASSERT_NE(view, nil);
        view->retain();
        window = MakeWindow(view->frame().size);
        window->setContentView(view);
        window->makeKeyAndOrderFront(nil);
        window->display();
    }
    // The host's part at the end: the view leaves its window, then everything goes.
    void CloseEditor()
    {
        if (window) {
            window->setContentView(nil);
            window->close();
            window->release();
            window = nil;
        }
        if (view) {
            view->removeFromSuperview();
            view->release();
            view = nil;
        }
        NSRelease(factory);
        factory = nil;
    }

    template <class T> T* Control(const char* name) { return Outlet<T>(view, name); }
    template <class T> T* StripControl(UInt32 pad, const char* name) { return Outlet<T>(view->padController(pad), name); }

    float Get(AudioUnitParameterID id)
    {
        float value = 0;
        EXPECT_EQ(AudioUnitGetParameter(unit, id, kAudioUnitScope_Global, 0, &value), noErr) << id;
        return value;
    }
    // A plain set: the instrument holds the value, nobody is told.
    void Set(AudioUnitParameterID id, float value)
    {
        ASSERT_EQ(AudioUnitSetParameter(unit, id, kAudioUnitScope_Global, 0, value, 0), noErr) << id;
    }
    // A set as host automation: announced to every listener.
    void Automate(AudioUnitParameterID id, float value)
    {
        const AudioUnitParameter parameter{unit, id, kAudioUnitScope_Global, 0};
        ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, value, 0), noErr) << id;
    }
    template <class T> void SetProperty(AudioUnitPropertyID id, const T& value)
    {
        ASSERT_EQ(AudioUnitSetProperty(unit, id, kAudioUnitScope_Global, 0, &value, sizeof value), noErr) << id;
    }
    void SetPadName(SInt32 pad, const char* name)
    {
        CFRef<CFStringRef> text(CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8));
        SetProperty(TarvokinelleProperty::kProperty_PartName, PV_PadNameProperty{pad, text.get()});
    }
    void SetKitName(const char* name)
    {
        CFRef<CFStringRef> text(CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8));
        SetProperty(TarvokinelleProperty::kProperty_KitName, text.get());
    }

    TempFolder config;
    EnvironmentScope env;
    std::unique_ptr<Host::AudioUnitInstance> instrument;
    AudioUnit unit = nullptr;
    std::optional<NSAutoreleaseScope> pool;
    NSUInteger liveObjects = 0;
    std::size_t liveListeners = 0;
    Tarvokinelle_ViewFactory* factory = nil;
    Tarvokinelle_View* view = nil; // retained
    NSWindow* window = nil;        // owned
};
