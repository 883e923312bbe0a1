// tkhost edit in an X11 window on a private Xvfb (skipped without one): the window
// has the editor view's size, the control commands answer as headless, a click on the
// stand-in's control reaches the instrument and the trace, and closing the window ends
// the run with the state saved.
#include "EditSession.h"
#include "PrivateXServer.h"
#include "StandInEditor.h"
#include "WindowManagerClose.h"

#include <chrono>
#include <thread>

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer);

// The top-level X window titled "Tarvokinelle", or 0.
Window EditorWindowOn(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == "Tarvokinelle") found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

int RunCommand(const std::string& command) { return std::system(command.c_str()); }

class TkhostEditX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateXServer::ready()) GTEST_SKIP() << "no private X server";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        if (display) XCloseDisplay(display);
    }
    // Waits for the editor's window to be mapped; a guard against a hang, not a measure.
    Window AwaitWindow()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            XSync(display, False);
            if (Window window = EditorWindowOn(display)) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
                    return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }
    Display* display = nullptr;
};

TEST_F(TkhostEditX11, TheEditorShowsInAWindowOfItsSizeThatAClickAndAClosingReach)
{
    const fs::path trace = StandInScratch() / "x11-trace.txt";
    const fs::path state = StandInScratch() / "x11-state.plist";
    const fs::path artifacts = fs::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "tkhost";
    fs::create_directories(artifacts);
    const fs::path shot = artifacts / "edit-stand-in-x11.png";
    EditSession edit({"--control", "--audio", "none", "--trace", trace.string(), "--state-out", state.string()}, "x11");
    ASSERT_TRUE(edit.Started());
    // The first answer means the window is up.
    EXPECT_EQ(edit.Ask("get 4"), "0 0%") << edit.ErrorOutput();
    const Window window = AwaitWindow();
    ASSERT_NE(window, 0u) << edit.ErrorOutput();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, static_cast<int>(kStandInWidth));
    EXPECT_EQ(attributes.height, static_cast<int>(kStandInHeight));
    EXPECT_NE(edit.ErrorOutput().find("in an X11 window"), std::string::npos);

    const std::vector<std::string> views = edit.AskBlock("views");
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[2].rfind("2 StandInTuningControl ", 0), 0u);

    // A click in the middle of the stand-in's control, in window pixels from the top left.
    const double x = kStandInPanel[0] + kStandInControl[0] + kStandInControl[2] / 2;
    const double y = kStandInHeight - (kStandInPanel[1] + kStandInControl[1] + kStandInControl[3] / 2);
    ASSERT_EQ(RunCommand("xdotool mousemove --sync --window " + std::to_string(window) + " " + std::to_string(int(x)) + " " +
                  std::to_string(int(y)) + " click 1"),
              0);
    std::string tuning;
    for (int tries = 0; tries < 100 && tuning != "1 +8%"; ++tries) {
        tuning = edit.Ask("get 4");
        if (tuning != "1 +8%") edit.Ask("wait 0.05");
    }
    EXPECT_EQ(tuning, "1 +8%") << "the click sent the tuning one up";
    EXPECT_EQ(edit.AskBlock("props").front(), "kit Stand-in") << "the click set the kit name";
    EXPECT_EQ(edit.Ask("note 2 64"), "ok");
    EXPECT_EQ(edit.Ask("set 297 -2"), "ok");
    EXPECT_EQ(edit.Ask("wait 0.4"), "ok");
    EXPECT_EQ(edit.Ask("shot " + shot.string()), "ok");
    const Picture picture = ReadPicture(shot, 2, 2);
    EXPECT_EQ(picture.width, static_cast<std::size_t>(kStandInWidth));
    EXPECT_EQ(picture.pixel.red, 0) << "a velocity curve of -2 has no red in the stand-in";

    SendWindowManagerClose(display, window);
    EXPECT_EQ(edit.Line(), "(no answer)") << "the program ends without a command";
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
    EXPECT_TRUE(fs::exists(state)) << "saved as the editor closed";

    const std::vector<std::string> events = TracedEvents(trace);
    // The click's sends, then those the velocity curve set off.
    ASSERT_GE(events.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 4),
              (std::vector<std::string>{"begin 4", "param 4", "end 4", "property 0x10040"}));
}

} // namespace
