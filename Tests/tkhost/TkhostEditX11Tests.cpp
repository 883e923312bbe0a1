// tkhost edit with the instrument's own editor in an X11 window on a private Xvfb: the
// window has the editor's size; the control commands answer; a set from the control
// channel changes the pixels of the controls bound to it on the screen; a drag of a
// pad strip's slider with xdotool reaches the instrument and the trace; the demo loop
// moves the meters on the screen; closing the window ends the run with the state saved.
#include "EditSession.h"
#include "WindowManagerClose.h"

#include <TestSupport/PrivateXServer.h>

#include <chrono>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace {

constexpr int kEditorWidth = 1184;
constexpr int kEditorHeight = 712;

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer(1280, 800));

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

// What the screen shows of a view of a views answer.
XWindowPixels Shown(Window window, const std::vector<std::string>& view)
{
    return PrivateXServer::ReadWindow(window, std::stoi(view[2]), std::stoi(view[3]), std::stoi(view[4]),
                                      std::stoi(view[5]));
}

long Differing(const XWindowPixels& a, const XWindowPixels& b)
{
    if (!a.problem.empty() || !b.problem.empty() || a.pixels.size() != b.pixels.size()) return -1;
    long differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    return differing;
}

class TkhostEditX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        TK_NEEDS_X_SERVER();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        if (display) XCloseDisplay(display);
        if (PrivateXServer::Running()) {
            EXPECT_EQ(PrivateXServer::TakeErrors(), "");
        }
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

TEST_F(TkhostEditX11, TheEditorInAWindowFollowsTheControlChannelTheMouseAndTheSound)
{
    const fs::path trace = StandInScratch() / "x11-trace.txt";
    const fs::path state = StandInScratch() / "x11-state.plist";
    const fs::path artifacts = fs::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "tkhost";
    fs::create_directories(artifacts);
    const fs::path shot = artifacts / "edit-editor-x11.png";
    EditSession edit({"--control", "--audio", "none", "--trace", trace.string(), "--state-out", state.string()}, "x11",
                     RealComponent());
    ASSERT_TRUE(edit.Started());
    // The first answer means the window is up.
    EXPECT_EQ(edit.Ask("get 4"), "0 0%") << edit.ErrorOutput();
    const Window window = AwaitWindow();
    ASSERT_NE(window, 0u) << edit.ErrorOutput();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, kEditorWidth);
    EXPECT_EQ(attributes.height, kEditorHeight);
    EXPECT_NE(edit.ErrorOutput().find("editor: Tarvokinelle_View 1184x712 in an X11 window"), std::string::npos);

    const std::vector<std::string> views = edit.AskBlock("views");
    ASSERT_FALSE(views.empty());
    EXPECT_EQ(views.front(), "0 Tarvokinelle_View 0 0 1184 712 shown");
    std::vector<std::string> curve;
    std::vector<std::string> stripTuning;
    for (const auto& view : ViewsOfClass(views, "TaVo_VelocityCurveView")) curve = view;
    for (const auto& slider : ViewsOfClass(views, "TaVo_BarSlider"))
        if (BoundParameter(slider) == 4 && stripTuning.empty()) stripTuning = slider; // pad 1's strip comes first
    ASSERT_FALSE(curve.empty());
    ASSERT_FALSE(stripTuning.empty());

    // A set from the control channel: the velocity curve's view changes on the screen.
    const XWindowPixels curveBefore = Shown(window, curve);
    ASSERT_EQ(curveBefore.problem, "");
    EXPECT_EQ(edit.Ask("set 297 6"), "ok");
    EXPECT_EQ(edit.Ask("wait 0.4"), "ok");
    EXPECT_GT(Differing(curveBefore, Shown(window, curve)), 100) << "the curve bends";

    // A drag along pad 1's tuning slider, from its middle to the right.
    const int x = std::stoi(stripTuning[2]) + std::stoi(stripTuning[4]) / 2;
    const int y = std::stoi(stripTuning[3]) + std::stoi(stripTuning[5]) / 2;
    const std::string w = std::to_string(window);
    ASSERT_EQ(RunCommand("xdotool mousemove --sync --window " + w + " " + std::to_string(x) + " " + std::to_string(y) +
                         " mousedown 1 mousemove --window " + w + " " + std::to_string(x + 20) + " " + std::to_string(y) +
                         " sleep 0.1 mousemove --window " + w + " " + std::to_string(x + 40) + " " + std::to_string(y) +
                         " sleep 0.1 mouseup 1"),
              0);
    std::string tuning;
    for (int tries = 0; tries < 100; ++tries) {
        tuning = edit.Ask("get 4");
        if (tuning.rfind("0 ", 0) != 0) break;
        edit.Ask("wait 0.05");
    }
    EXPECT_NE(tuning.rfind("0 ", 0), 0u) << "the drag tuned pad 1: " << tuning;

    // The demo loop moves the meters on the screen.
    const auto meters = ViewsOfClass(views, "TaVo_Meter");
    ASSERT_EQ(meters.size(), 4u);
    std::vector<XWindowPixels> master;
    for (int look = 0; look < 5; ++look) {
        EXPECT_EQ(edit.Ask("wait 0.25"), "ok");
        master.push_back(Shown(window, meters.back()));
    }
    long moves = 0;
    for (std::size_t i = 1; i < master.size(); ++i) moves += Differing(master[i - 1], master[i]) > 0;
    EXPECT_GE(moves, 2) << "the master meter moves";

    EXPECT_EQ(edit.Ask("note 2 64"), "ok");
    EXPECT_EQ(edit.Ask("shot " + shot.string()), "ok");
    const Picture picture = ReadPicture(shot, 0, 0);
    EXPECT_EQ(picture.width, static_cast<std::size_t>(kEditorWidth));
    EXPECT_EQ(picture.height, static_cast<std::size_t>(kEditorHeight));

    SendWindowManagerClose(display, window);
    EXPECT_EQ(edit.Line(), "(no answer)") << "the program ends without a command";
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
    EXPECT_TRUE(fs::exists(state)) << "saved as the editor closed";

    // The trace: what the drag sent, as the instrument received it, and none of the
    // host's own sets (the set and note commands).
    std::vector<std::string> events;
    for (const std::string& line : FileLines(trace)) {
        const std::vector<std::string> words = Words(line);
        if (words.size() >= 3) events.push_back(words[1] + " " + words[2]);
    }
    ASSERT_GE(events.size(), 3u) << "a begin, at least one value and an end";
    EXPECT_EQ(events.front(), "begin 4");
    EXPECT_EQ(events[1], "param 4");
    EXPECT_EQ(events.back(), "end 4");
    for (const std::string& event : events) EXPECT_EQ(event.substr(event.size() - 2), " 4") << event;
}

TEST_F(TkhostEditX11, QuitEndsTheRunWithTheWindowUp)
{
    EditSession edit({"--control", "--audio", "none"}, "x11-quit", RealComponent());
    EXPECT_EQ(edit.Ask("get 297").rfind("1 ", 0), 0u) << edit.ErrorOutput();
    ASSERT_NE(AwaitWindow(), 0u);
    EXPECT_EQ(edit.Ask("quit"), "ok");
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
    XSync(display, False);
    EXPECT_EQ(EditorWindowOn(display), 0u) << "the window went with the program";
}

} // namespace
