// A headless toolbox window with a standard handler and a close box, and handlers that
// record what reached them, for the toolbox tests.
#pragma once

#include <Carbon/Carbon.h>
#include <Carbon/CarbonPlatform.h>

#include <AppKit/NSApplication.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSPlatform.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What one recording handler does when an event reaches it.
struct Recorder {
    std::string name;
    // Borrowed from the fixture, which outlives its recorders. record() sets it for each recorder
    // it makes.
    std::vector<std::string>* log = nullptr;
    std::function<OSStatus(EventHandlerCallRef, EventRef)> action; // null: not handled

    // A static function, as the toolbox takes a plain callback; the Recorder travels as the user
    // data. It logs before it runs the action, so when an action sends or passes on events, the
    // log shows the outer handler first.
    static OSStatus Handle(EventHandlerCallRef call, EventRef event, void* userData)
    {
        auto* self = static_cast<Recorder*>(userData);
        self->log->push_back(self->name + ":" + std::to_string(GetEventKind(event)));
        return self->action ? self->action(call, event) : eventNotHandledErr;
    }
};

// Base of the toolbox tests. The order of its teardown matters, because the installed handlers
// hold raw pointers to the recorders.
class CarbonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the window is made, so that no real window system is needed.
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        // Throws away messages left by earlier tests, so that Logged() sees those of this test.
        NSPlatform::TakeLogMessages();
        window = MakeWindow(kWindowStandardHandlerAttribute | kWindowCloseBoxAttribute);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        DisposeWindow(window); // ignored when a test disposed of it already
        // The status is ignored on purpose, as a test may have removed a handler already. The
        // recorders are freed after this, when no handler can still point at them.
        for (EventHandlerRef handler : named) RemoveEventHandler(handler);
        recorders.clear();
    }

    static WindowRef MakeWindow(WindowAttributes attributes, SInt16 width = 300, SInt16 height = 200)
    {
        // Rect lists top, left, bottom, right. With the default size this is {100, 50, 300, 350},
        // which is 300 wide and 200 high.
        const Rect bounds{100, 50, SInt16(100 + height), SInt16(50 + width)};
        WindowRef made = nullptr;
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, attributes, &bounds, &made), noErr);
        return made;
    }

    // A handler named name for the events on the target; its name is removed at the end.
    Recorder* record(EventTargetRef target, const std::string& name, std::vector<EventTypeSpec> types,
                     std::function<OSStatus(EventHandlerCallRef, EventRef)> action = nullptr)
    {
        // Each Recorder is allocated by itself because its address is handed out as user data and
        // must not change when the vector grows.
        recorders.push_back(std::make_unique<Recorder>(Recorder{name, &log, std::move(action)}));
        EventHandlerRef handler = nullptr;
        EXPECT_EQ(InstallEventHandler(target, NewEventHandlerUPP(Recorder::Handle), types.size(), types.data(),
                                      recorders.back().get(), &handler),
                  noErr);
        named.push_back(handler);
        return recorders.back().get();
    }

    // Creates an event, sends it and releases it, and returns the status of the send. Tests that
    // read parameters afterwards have to create and send their own event.
    static OSStatus Send(EventTargetRef target, UInt32 eventClass, UInt32 kind)
    {
        EventRef event = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, eventClass, kind, GetCurrentEventTime(), kEventAttributeNone, &event), noErr);
        const OSStatus status = SendEventToEventTarget(event, target);
        ReleaseEvent(event);
        return status;
    }

    // Empties the message log as it reads, so a second call finds only what was logged in between.
    // Tests with several checks on the same messages should take the list once.
    static bool Logged(const std::string& part)
    {
        for (const std::string& line : NSPlatform::TakeLogMessages())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    NSAutoreleaseScope pool;
    WindowRef window = nullptr;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Recorder>> recorders;
    std::vector<EventHandlerRef> named;
};

// These are objects with an address rather than plain values, so tests can pass &kHidden where a
// list of one type is wanted.
inline constexpr EventTypeSpec kShown{kEventClassWindow, kEventWindowShown};
inline constexpr EventTypeSpec kHidden{kEventClassWindow, kEventWindowHidden};
inline constexpr EventTypeSpec kClose{kEventClassWindow, kEventWindowClose};
inline constexpr EventTypeSpec kClosed{kEventClassWindow, kEventWindowClosed};
