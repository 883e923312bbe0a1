// The fields in a real X window on a private Xvfb, driven by real pointer and key
// events from xdotool: a number field dragged (with and without shift) and wheeled,
// a name field edited and ended with Return, a note field moved by the arrow keys
// and put into learn mode. Skipped cleanly when no X server can be started.
#include "TaVo_MIDINoteField.h"
#include "TaVo_NumberField.h"
#include "TaVo_TextField.h"

#include "support/ControlNib.h"

#include <AppKit/AppKit.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/PrivateXServer.h" // last: it brings Xlib

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer);

// Runs a program with its arguments (no shell); its exit status, -1 when it could not
// be started.
int RunProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Notes each action as the editor's controllers read it.
class Recorder : public NSSubclass<Recorder, NSObject> {
public:
    static NSClassTable<Recorder> classTable() { return {.methods = {{"changed:", &Recorder::changed}}}; }
    void changed(id sender)
    {
        senders.push_back(sender);
        if (auto* number = dynamic_cast<TaVo_NumberField*>(sender)) {
            codes.push_back(number->getAutomationGesture());
            values.push_back(number->floatValue());
        }
        if (auto* note = dynamic_cast<TaVo_MIDINoteField*>(sender)) notes.push_back(note->noteValue());
        if (auto* text = dynamic_cast<TaVo_TextField*>(sender)) strings.push_back(text->stringValue()->stdString());
    }
    std::vector<id> senders;
    std::vector<AutomationGesture> codes;
    std::vector<float> values;
    std::vector<NSInteger> notes;
    std::vector<std::string> strings;
};

class FieldsInAnXWindow : public ::testing::Test {
protected:
    static constexpr NSRect kWindow{{100, 100}, {300, 200}};

    void SetUp() override
    {
        if (!PrivateXServer::ready()) GTEST_SKIP() << "no X server could be started";
        NSApplicationLoad();
        NSApplication::setWindowBackend(NSWindowBackendKind::X11);
        recorder = Recorder::allocInit();
        window = NSWindow::alloc()->initWithContentRect(kWindow, NSBorderlessWindowMask, NSBackingStoreBuffered, NO);
        window->setReleasedWhenClosed(NO);
        number = add(static_cast<TaVo_NumberField*>(
            TaVo_NumberField::alloc()->initWithFrame(NSMakeRect(20, 150, 56, 16))));
        number->updateDisplayString("0.50"_ns, 0.5f);
        note = add(static_cast<TaVo_MIDINoteField*>(
            TaVo_MIDINoteField::alloc()->initWithFrame(NSMakeRect(20, 100, 40, 14))));
        note->setNoteValue(36);
        name = add(ControlFromInterfaceFile<TaVo_TextField>(
            "TaVo_TextField", FrameSetting(20, 40, 140, 18) +
                                  "<key>cellClass</key><string>TaVo_TextFieldCell</string>"
                                  "<key>sendsActionOnEndEditing</key><true/>"
                                  "<key>stringValue</key><string>Kit</string>"));
        window->makeKeyAndOrderFront(nil);
        window->display();
        pump(0.3);
        ASSERT_TRUE(window->isX11Window());
    }
    void TearDown() override
    {
        if (window) {
            window->close();
            window->release();
        }
        if (recorder) recorder->release();
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
    }
    template <class Control> Control* add(Control* control)
    {
        EXPECT_NE(control, nil);
        if (!control) return nil;
        window->contentView()->addSubview(control);
        control->release();
        control->setTarget(recorder);
        control->setAction(sel("changed:"));
        return control;
    }
    void pump(double seconds)
    {
        runUntil([] { return false; }, seconds);
    }
    template <class Pred> bool runUntil(Pred pred, double seconds = 5.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            NSAutoreleaseScope scope;
            if (NSEvent* e = NSApp->nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.02),
                                                         nil, YES))
                NSApp->sendEvent(e);
        }
        return pred();
    }
    // A point of a view in screen pixels (origin top left), as xdotool takes them.
    static std::vector<std::string> screen(NSView* view, double x, double y)
    {
        const NSPoint inWindow = view->convertPointToView(NSMakePoint(x, y), nil);
        const int top = PrivateXServer::kScreenHeight - static_cast<int>(kWindow.origin.y + kWindow.size.height);
        return {std::to_string(static_cast<int>(kWindow.origin.x + inWindow.x)),
                std::to_string(top + static_cast<int>(kWindow.size.height - inWindow.y))};
    }
    static void xdotool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        ASSERT_EQ(RunProgram(arguments), 0);
    }
    static std::vector<std::string> moveTo(NSView* view, double x, double y)
    {
        std::vector<std::string> move{"mousemove", "--sync"};
        for (const std::string& c : screen(view, x, y)) move.push_back(c);
        return move;
    }
    static std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    NSAutoreleaseScope pool; // first: drained after everything else
    Recorder* recorder = nullptr;
    NSWindow* window = nil;
    TaVo_NumberField* number = nullptr;
    TaVo_MIDINoteField* note = nullptr;
    TaVo_TextField* name = nullptr;
};

TEST_F(FieldsInAnXWindow, ANumberFieldDraggedUpAndWheeled)
{
    // 32 points up in four moves: a quarter of the range.
    xdotool(join({moveTo(number, 10, 8), {"mousedown", "1"}, moveTo(number, 10, 16), moveTo(number, 10, 24),
                  moveTo(number, 10, 32), moveTo(number, 10, 40), {"mouseup", "1"}}));
    ASSERT_TRUE(runUntil([&] { return !recorder->codes.empty() && recorder->codes.back() == kGestureEnd; }));
    EXPECT_FLOAT_EQ(number->floatValue(), 0.75f);
    ASSERT_GE(recorder->codes.size(), 3u);
    EXPECT_EQ(recorder->codes.front(), kGestureBegin);
    for (std::size_t i = 1; i + 1 < recorder->codes.size(); ++i) EXPECT_EQ(recorder->codes[i], kGestureValueChange);
    EXPECT_EQ(NSCursor::hideCount(), 0); // shown again at the release

    // With shift held, eight times finer.
    recorder->codes.clear();
    xdotool(join({{"keydown", "shift"}, moveTo(number, 10, 8), {"mousedown", "1"}, moveTo(number, 10, 24),
                  moveTo(number, 10, 40), {"mouseup", "1"}, {"keyup", "shift"}}));
    ASSERT_TRUE(runUntil([&] { return !recorder->codes.empty() && recorder->codes.back() == kGestureEnd; }));
    EXPECT_FLOAT_EQ(number->floatValue(), 0.75f + 0.03125f);

    // A wheel notch up opens a gesture; leaving the field closes it.
    recorder->codes.clear();
    xdotool(join({moveTo(number, 10, 8), {"click", "4"}}));
    ASSERT_TRUE(runUntil([&] { return !recorder->codes.empty(); }));
    EXPECT_EQ(recorder->codes, (std::vector<AutomationGesture>{kGestureBegin}));
    EXPECT_FLOAT_EQ(number->floatValue(), 0.75f + 0.03125f + 0.0078125f);
    xdotool(moveTo(number, 200, 8));
    ASSERT_TRUE(runUntil([&] { return recorder->codes.size() == 2; }));
    EXPECT_EQ(recorder->codes.back(), kGestureEnd);
}

TEST_F(FieldsInAnXWindow, ANameFieldEditedAndEndedWithReturn)
{
    xdotool(join({moveTo(name, 100, 9), {"click", "1"}}));
    ASSERT_TRUE(runUntil([&] { return name->currentEditor() != nil; }));
    xdotool({"key", "End"});
    xdotool({"type", "--delay", "20", " 2"});
    ASSERT_TRUE(runUntil([&] { return name->stringValue()->stdString() == "Kit 2"; }));
    EXPECT_TRUE(recorder->strings.empty());
    xdotool({"key", "Return"});
    ASSERT_TRUE(runUntil([&] { return !recorder->strings.empty(); }));
    EXPECT_EQ(recorder->strings, (std::vector<std::string>{"Kit 2"}));
    EXPECT_EQ(name->currentEditor(), nil);
    EXPECT_NE(window->firstResponder(), name);
}

TEST_F(FieldsInAnXWindow, ANoteFieldDrivenByKeys)
{
    xdotool(join({moveTo(note, 20, 7), {"click", "1"}}));
    ASSERT_TRUE(runUntil([&] { return window->firstResponder() == note; }));
    xdotool({"key", "Up", "Up", "Left"});
    ASSERT_TRUE(runUntil([&] { return recorder->notes.size() == 3; }));
    EXPECT_EQ(recorder->notes, (std::vector<NSInteger>{48, 60, 59}));
    EXPECT_EQ(note->displayString()->stdString(), "B:2");
    // A double-click starts learn mode; Return ends it, with the name field present.
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(runUntil([&] { return note->learnMode(); }));
    xdotool({"key", "Return"});
    ASSERT_TRUE(runUntil([&] { return !note->learnMode(); }));
    EXPECT_NE(window->firstResponder(), note);
    EXPECT_EQ(recorder->notes.size(), 3u);
    EXPECT_EQ(note->noteValue(), 59);
}

} // namespace
