// The editor's kinds of drawing (a shading, a stroke inside a rounded outline, text)
// drawn by a view of a headless window and of an X11 window on a private Xvfb, read
// back from the X window itself: the same pixels as a bitmap drawing of the same
// picture. The X11 case skips when no X server can be started.
#include <AppKit/AppKit.h>
#include <AppKit/NSBezierPath.h>
#include <AppKit/NSColor.h>
#include <AppKit/NSFont.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSGraphicsContext.h>
#include <AppKit/NSStringDrawing.h>

#include <CoreGraphics/CoreGraphics.h>

#include <Foundation/Foundation.h>
#include <Foundation/NSDate.h>
#include <Foundation/NSDictionary.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 60;

void Blue(void*, const CGFloat* in, CGFloat* out)
{
    out[0] = 0;
    out[1] = 0.2 * in[0];
    out[2] = in[0];
    out[3] = 1;
}

// Draws the sample picture into the current context, in unflipped view coordinates.
void DrawSample()
{
    NSColor::colorWithCalibratedWhite(0.1, 1)->set();
    NSRectFill(NSMakeRect(0, 0, kWidth, kHeight));

    CGContextRef port = NSGraphicsContext::currentContext()->graphicsPort();
    const CGFunctionCallbacks callbacks{0, &Blue, nullptr};
    const CGFloat domain[2] = {0, 1};
    CGFunctionRef function = CGFunctionCreate(nullptr, 1, domain, 4, nullptr, &callbacks);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGShadingRef shading = CGShadingCreateAxial(space, CGPointMake(0, 10), CGPointMake(0, 50), function, false, false);
    CGContextSaveGState(port);
    CGContextClipToRect(port, CGRectMake(10, 10, 40, 40));
    CGContextDrawShading(port, shading);
    CGContextRestoreGState(port);
    CGShadingRelease(shading);
    CGColorSpaceRelease(space);
    CGFunctionRelease(function);

    NSBezierPath* outline = NSBezierPath::bezierPathWithRoundedRect(NSMakeRect(60, 10, 50, 40), 6, 6);
    outline->setLineWidth(2);
    NSColor::orangeColor()->set();
    outline->strokeInside();

    NSDictionary* attributes =
        NSDictionary::dictionaryWithEntries({{NSFontAttributeName, NSFont::fontWithName("Verdana"_ns, 12)},
                                             {NSForegroundColorAttributeName, NSColor::whiteColor()}});
    NSStringDrawing::drawAtPoint("Tk"_ns, NSMakePoint(72, 22), attributes);
}

class SampleView : public NSSubclass<SampleView, NSView> {
public:
    void drawRect(NSRect) override
    {
        DrawSample();
        ++draws;
    }
    int draws = 0;
};

// One private X server for the program; Xvfb picks a free display itself and writes
// its number to a pipe (-displayfd), so test programs running side by side never meet.
class XServer : public ::testing::Environment {
public:
    void SetUp() override
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        close(fds[0]);
        if (number.empty()) {
            waitpid(pid, nullptr, 0);
            pid = -1;
            return;
        }
        std::string display = ":";
        display.append(number);
        for (int i = 0; i < 100 && !ready; ++i) {
            if (Display* d = XOpenDisplay(display.c_str())) {
                XCloseDisplay(d);
                ready = true;
                setenv("DISPLAY", display.c_str(), 1);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    static inline bool ready = false;
    pid_t pid = -1;
};

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new XServer);

// The sample drawn into a bitmap: the reference, as 0xRRGGBB per pixel (opaque).
std::vector<std::uint32_t> ReferencePicture()
{
    CGContextRef port = CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, 0, nullptr,
                                              kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    NSGraphicsContext::saveGraphicsState();
    NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(port, NO));
    DrawSample();
    NSGraphicsContext::restoreGraphicsState();
    std::vector<std::uint32_t> picture;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            CGPixel p = CGBitmapContextGetPixel(port, static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            picture.push_back(std::uint32_t{p.red} << 16 | std::uint32_t{p.green} << 8 | p.blue);
        }
    }
    CGContextRelease(port);
    return picture;
}

class WindowDrawing : public ::testing::TestWithParam<NSWindowBackendKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == NSWindowBackendKind::X11 && !XServer::ready) GTEST_SKIP() << "no X server could be started";
        NSApplication::sharedApplication();
        NSApplication::setWindowBackend(GetParam());
        window = NSWindow::alloc()->initWithContentRect(NSMakeRect(30, 30, kWidth, kHeight), NSBorderlessWindowMask,
                                                        NSBackingStoreBuffered, NO);
        view = static_cast<SampleView*>(SampleView::alloc()->initWithFrame(NSMakeRect(0, 0, kWidth, kHeight)));
        window->setContentView(view);
        view->release();
        window->makeKeyAndOrderFront(nil);
    }
    void TearDown() override
    {
        if (window) {
            window->setReleasedWhenClosed(NO);
            window->close();
            window->release();
        }
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
    }
    // Lets the window reach the screen and draw.
    void pump(double seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            NSAutoreleaseScope scope;
            if (NSEvent* e = NSApp->nextEventMatchingMask(NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(0.02),
                                                         nil, YES))
                NSApp->sendEvent(e);
        }
    }

    NSAutoreleaseScope pool;
    NSWindow* window = nil;
    SampleView* view = nullptr;
};

TEST_P(WindowDrawing, TheWindowShowsTheSamePixelsAsABitmapDrawing)
{
    const std::vector<std::uint32_t> reference = ReferencePicture();
    pump(0.3);
    window->display();
    pump(0.2);
    ASSERT_GT(view->draws, 0);
    int differences = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t backing = window->pixelAtPoint(NSMakePoint(x, y)) & 0xFFFFFF;
            if (backing != reference[static_cast<std::size_t>(y * kWidth + x)]) ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
    if (GetParam() != NSWindowBackendKind::X11) return;

    ASSERT_TRUE(window->isX11Window());
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XSync(d, False);
    XImage* image = XGetImage(d, static_cast<Window>(window->nativeWindowID()), 0, 0, kWidth, kHeight, AllPlanes,
                              ZPixmap);
    ASSERT_NE(image, nullptr);
    differences = 0;
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t shown = static_cast<std::uint32_t>(XGetPixel(image, x, row)) & 0xFFFFFF;
            const int y = kHeight - 1 - row; // window points count from the bottom
            if (shown != reference[static_cast<std::size_t>(y * kWidth + x)]) ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
    // The picture is not blank: the shading's top is bright blue, the outline orange.
    EXPECT_EQ(static_cast<std::uint32_t>(XGetPixel(image, 61, kHeight - 30)) & 0xFFFFFF, 0xFF8000u);
    XDestroyImage(image);
    XCloseDisplay(d);
}

INSTANTIATE_TEST_SUITE_P(Backends, WindowDrawing,
                         ::testing::Values(NSWindowBackendKind::Headless, NSWindowBackendKind::X11),
                         [](const ::testing::TestParamInfo<NSWindowBackendKind>& info) {
                             return info.param == NSWindowBackendKind::X11 ? "X11" : "Headless";
                         });

} // namespace
