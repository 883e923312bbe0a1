// tkhost edit --carbon on a private Xvfb, with the stand-in editor: the host window and
// the panel both appear (the host window transparent, the panel the editor's size);
// hide, show and close act on the host window and the panel follows; the panel's editor
// moves its meter while the demo loops; closing the panel closes the host window and
// ends the run.
#include "CarbonLayout.h"
#include "StandInEditor.h"

#include <TestSupport/PrivateXServer.h>

#include <chrono>
#include <optional>
#include <set>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would clash with other headers.
#include "WindowManagerClose.h"

#include <X11/Xatom.h>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The host window tkhost makes for the view (CarbonEditor.cpp).
constexpr int kHostWindowWidth = 400;
constexpr int kHostWindowHeight = 300;
constexpr const char* kPanelTitle = "Plondavertisk: Tarvokinelle";
// How long a test waits for the windows to change: only a failure waits it out.
constexpr auto kWindowWait = std::chrono::seconds(60);

::testing::Environment* const gServer =
    ::testing::AddGlobalTestEnvironment(new PrivateXServer(kScreenWidth, kScreenHeight));

struct TopLevel {
    Window id = 0;
    std::string title;
    bool viewable = false;
    int width = 0;
    int height = 0;
    std::optional<unsigned long> opacity; // _NET_WM_WINDOW_OPACITY, 0xFFFFFFFF opaque
};

class TkhostEditCarbonX11 : public ::testing::Test {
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
    }

    std::vector<TopLevel> TopLevels() const
    {
        std::vector<TopLevel> found;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XSync(display, False);
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
        const Atom opacityAtom = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
        for (unsigned i = 0; i < count; ++i) {
            TopLevel window;
            window.id = children[i];
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, window.id, &attributes)) continue;
            window.viewable = attributes.map_state == IsViewable;
            window.width = attributes.width;
            window.height = attributes.height;
            char* name = nullptr;
            if (XFetchName(display, window.id, &name) && name) {
                window.title = name;
                XFree(name);
            }
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, window.id, opacityAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data) {
                if (items == 1) window.opacity = *reinterpret_cast<unsigned long*>(data);
                XFree(data);
            }
            found.push_back(window);
        }
        if (children) XFree(children);
        return found;
    }
    // The panel and the host window as they are now (an id of 0 for one not there).
    std::pair<TopLevel, TopLevel> PanelAndHost() const
    {
        std::pair<TopLevel, TopLevel> windows;
        for (const TopLevel& window : TopLevels()) {
            if (window.title == kPanelTitle) windows.first = window;
            else if (window.opacity && window.width == kHostWindowWidth && window.height == kHostWindowHeight)
                windows.second = window;
        }
        return windows;
    }
    // Waits until both are shown (or both not), the answer being whether they are.
    bool AwaitBoth(bool viewable) const
    {
        const auto end = std::chrono::steady_clock::now() + kWindowWait;
        while (std::chrono::steady_clock::now() < end) {
            const auto [panel, host] = PanelAndHost();
            if (panel.viewable == viewable && host.viewable == viewable) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    Display* display = nullptr;
    CarbonEnvironment environment;
};

// What the screen shows, as a PNG file (to be looked at: the panel above the host
// window, which shows without a compositing window manager to make it transparent).
void WriteScreen(Window root, const fs::path& path)
{
    const XWindowPixels screen = PrivateXServer::ReadWindow(root, 0, 0, kScreenWidth, kScreenHeight);
    ASSERT_EQ(screen.problem, "");
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef image = CGBitmapContextCreate(nullptr, kScreenWidth, kScreenHeight, 8, 0, space,
                                               kCGImageAlphaNoneSkipFirst);
    CGColorSpaceRelease(space);
    ASSERT_NE(image, nullptr);
    auto* rows = static_cast<unsigned char*>(CGBitmapContextGetData(image));
    for (int row = 0; row < kScreenHeight; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(rows + row * CGBitmapContextGetBytesPerRow(image));
        for (int x = 0; x < kScreenWidth; ++x) pixels[x] = 0xFF000000u | screen.at(x, row);
    }
    EXPECT_TRUE(CGContextWritePNGFile(image, path.c_str()));
    CGContextRelease(image);
}

// The lit pixels along the middle row of the stand-in's meter on the screen.
int MeterLitPixels(Window panel)
{
    const int row = static_cast<int>(kStandInHeight - (kStandInMeter[1] + kStandInMeter[3] / 2));
    const XWindowPixels pixels = PrivateXServer::ReadWindow(panel, static_cast<int>(kStandInMeter[0]), row,
                                                            static_cast<int>(kStandInMeter[2]), 1);
    if (!pixels.problem.empty()) {
        ADD_FAILURE() << pixels.problem;
        return -1;
    }
    int lit = 0;
    for (int x = 0; x < pixels.width; ++x)
        if (((pixels.at(x, 0) >> 8) & 0xFF) == kStandInMeterLitGreen) ++lit;
    return lit;
}

TEST_F(TkhostEditCarbonX11, BothWindowsAppearFollowEachOtherAndThePanelsEditorMoves)
{
    EditSession edit({"--carbon", "--control", "--audio", "none"}, "carbon-x11");
    ASSERT_TRUE(edit.Started());
    EXPECT_EQ(edit.Ask("show"), "host window shown, panel shown") << edit.ErrorOutput();
    EXPECT_NE(edit.ErrorOutput().find(" beside its host window, on X11\n"), std::string::npos) << edit.ErrorOutput();
    ASSERT_TRUE(AwaitBoth(true)) << edit.ErrorOutput();
    const auto [panel, host] = PanelAndHost();
    EXPECT_EQ(panel.width, static_cast<int>(kStandInWidth));
    EXPECT_EQ(panel.height, static_cast<int>(kStandInHeight));
    EXPECT_EQ(host.opacity, 0ul) << "the host window is transparent";
    EXPECT_EQ(PrivateXServer::TakeErrors(), "");

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(edit.Ask("hide"), "host window hidden, panel hidden") << round;
        EXPECT_TRUE(AwaitBoth(false)) << round;
        EXPECT_EQ(edit.Ask("show"), "host window shown, panel shown") << round;
        EXPECT_TRUE(AwaitBoth(true)) << round;
    }
    EXPECT_EQ(PanelAndHost().first.id, panel.id) << "the same panel each time";

    // The editor's timer polls the meters while the demo loops: the meter on the
    // screen shows more than one level. A guard on the tries, not on the time.
    std::set<int> levels;
    for (int tries = 0; tries < 300 && levels.size() < 2; ++tries) {
        ASSERT_EQ(edit.Ask("wait 0.05"), "ok");
        levels.insert(MeterLitPixels(panel.id));
    }
    EXPECT_GE(levels.size(), 2u) << "the meter never moved";
    EXPECT_GT(*levels.rbegin(), 0) << "the meter never lit";
    const fs::path artifacts = fs::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "tkhost";
    fs::create_directories(artifacts);
    EXPECT_EQ(edit.Ask("shot " + (artifacts / "edit-carbon-stand-in-x11.png").string()), "ok");
    WriteScreen(DefaultRootWindow(display), artifacts / "edit-carbon-screen-x11.png");

    // The panel's close box closes the host window, which ends the run.
    SendWindowManagerClose(display, panel.id);
    EXPECT_EQ(edit.Line(), "(no answer)") << "the program ends without a command";
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
    const auto [panelAfter, hostAfter] = PanelAndHost();
    EXPECT_EQ(panelAfter.id, 0u);
    EXPECT_EQ(hostAfter.id, 0u);
}

TEST_F(TkhostEditCarbonX11, CloseClosesTheHostWindowAndThePanelWithIt)
{
    EditSession edit({"--carbon", "--control", "--audio", "none"}, "carbon-x11-close");
    ASSERT_TRUE(edit.Started());
    EXPECT_EQ(edit.Ask("show"), "host window shown, panel shown") << edit.ErrorOutput();
    ASSERT_TRUE(AwaitBoth(true)) << edit.ErrorOutput();
    EXPECT_EQ(edit.Ask("close"), "ok");
    EXPECT_EQ(edit.Line(), "(no answer)");
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
    EXPECT_TRUE(AwaitBoth(false));
}

} // namespace
