// The editor's kinds of drawing (a shading, a stroke inside a rounded outline, text)
// drawn by a view of a headless window and of an X11 window on a private Xvfb, read
// back from the X window itself: the same pixels as a bitmap drawing of the same
// picture. The X11 case skips when Xvfb is not installed.
#include <AppKit/AppKit.h>
#include <AppKit/NSBezierPath.h>
#include <AppKit/NSColor.h>
#include <AppKit/NSFont.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSGraphicsContext.h>
#include <AppKit/NSStringDrawing.h>

#include <CoreGraphics/CoreGraphics.h>

#include <Foundation/Foundation.h>
#include <Foundation/NSDictionary.h>

#include <TestSupport/PrivateXServer.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Shared by the window, the view, the bitmap and the index y * kWidth + x, so all the pictures
// have the same size and the comparison stays in step.
constexpr int kWidth = 120;
constexpr int kHeight = 60;

// Maps the position along the shading, 0 to 1, to red, green, blue and alpha: 0.5 gives (0, 0.1,
// 0.5, 1). Alpha stays 1, so the picture remains opaque.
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
    // Covers the whole area first, so no pixel depends on what the bitmap or window held before.
    NSColor::colorWithCalibratedWhite(0.1, 1)->set();
    NSRectFill(NSMakeRect(0, 0, kWidth, kHeight));

    CGContextRef port = NSGraphicsContext::currentContext()->graphicsPort();
    const CGFunctionCallbacks callbacks{0, &Blue, nullptr};
    const CGFloat domain[2] = {0, 1};
    CGFunctionRef function = CGFunctionCreate(nullptr, 1, domain, 4, nullptr, &callbacks);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // The axis runs up from y 10 to y 50 and is not extended past either end, so y 30 is position
    // 0.5.
    CGShadingRef shading = CGShadingCreateAxial(space, CGPointMake(0, 10), CGPointMake(0, 50), function, false, false);
    // Saved so that the clip below does not cut off the outline and the text drawn later.
    CGContextSaveGState(port);
    // An axial shading has no limit across its axis; the clip keeps it to x 10 to 50.
    CGContextClipToRect(port, CGRectMake(10, 10, 40, 40));
    CGContextDrawShading(port, shading);
    CGContextRestoreGState(port);
    CGShadingRelease(shading);
    CGColorSpaceRelease(space);
    CGFunctionRelease(function);

    // A stroke of width 2 kept inside this rectangle covers x 60 to 62 on the left side, so the
    // pixel at x 61 is fully orange, away from the rounded corners. The window test probes that
    // pixel.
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
    // Lets the test tell that the view was really asked to draw.
    int draws = 0;
};

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer(320, 240));

// The sample drawn into a bitmap: the reference, as 0xRRGGBB per pixel (opaque).
std::vector<std::uint32_t> ReferencePicture()
{
    CGContextRef port = CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, 0, nullptr,
                                              kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    // DrawSample draws into whatever context is current, so the bitmap is made current just for
    // that call and the earlier context is put back afterwards.
    NSGraphicsContext::saveGraphicsState();
    NSGraphicsContext::setCurrentContext(NSGraphicsContext::graphicsContextWithGraphicsPort(port, NO));
    DrawSample();
    NSGraphicsContext::restoreGraphicsState();
    std::vector<std::uint32_t> picture;
    // Row by row, so pixel (x, y) lands at y * kWidth + x: (61, 29) is entry 3541.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            CGPixel p = CGBitmapContextGetPixel(port, static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            // Red 255, green 128, blue 0 packs to 0xFF8000; alpha is left out.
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
        // Comes before any window is made; a skipped case leaves window nil, which TearDown allows
        // for.
        if (GetParam() == NSWindowBackendKind::X11) TK_NEEDS_X_SERVER();
        NSApplication::sharedApplication();
        // Set before the window is created, so that the window is made by the backend under test.
        NSApplication::setWindowBackend(GetParam());
        window = NSWindow::alloc()->initWithContentRect(NSMakeRect(30, 30, kWidth, kHeight), NSBorderlessWindowMask,
                                                        NSBackingStoreBuffered, NO);
        view = static_cast<SampleView*>(SampleView::alloc()->initWithFrame(NSMakeRect(0, 0, kWidth, kHeight)));
        window->setContentView(view);
        // The window holds the view from here on; the pointer kept in the fixture is only borrowed
        // and is good while the window lives.
        view->release();
        window->makeKeyAndOrderFront(nil);
        if (GetParam() == NSWindowBackendKind::X11) {
            // Stops the X11 case here if the window is not a real X window, since its pixels could
            // not be read back.
            ASSERT_TRUE(window->isX11Window()) << "the toolkit could not show its window on the X server";
        }
    }
    void TearDown() override
    {
        EXPECT_EQ(PrivateXServer::TakeErrors(), "");
        if (window) {
            // Closing must not give up a reference of its own, because the release below balances
            // the alloc in SetUp.
            window->setReleasedWhenClosed(NO);
            window->close();
            window->release();
        }
        // The backend is set for the whole application, so it is put back for the tests that
        // follow.
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
    }
    // Declared before the other members, so it is destroyed after them and after TearDown has run.
    NSAutoreleaseScope pool;
    NSWindow* window = nil;
    SampleView* view = nullptr;
};

TEST_P(WindowDrawing, TheWindowShowsTheSamePixelsAsABitmapDrawing)
{
    const std::vector<std::uint32_t> reference = ReferencePicture();
    window->display();
    ASSERT_GT(view->draws, 0);
    int differences = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The mask drops the top byte, because the reference holds colour only.
            std::uint32_t backing = window->pixelAtPoint(NSMakePoint(x, y)) & 0xFFFFFF;
            // Differences are counted, so a wrong picture gives one failure with a total and not
            // up to 7200 separate ones.
            if (backing != reference[static_cast<std::size_t>(y * kWidth + x)]) ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
    if (GetParam() != NSWindowBackendKind::X11) return;

    // A round trip on the toolkit's connection: the server has done its drawing.
    window->mouseLocationOutsideOfEventStream();
    const XWindowPixels shown = PrivateXServer::ReadWindow(window->nativeWindowID(), 0, 0, kWidth, kHeight);
    ASSERT_EQ(shown.problem, "");
    differences = 0;
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            // Row 0 is the top of the X window, so it is compared with y 59 of the reference.
            const int y = kHeight - 1 - row; // window points count from the bottom
            if (shown.at(x, row) != reference[static_cast<std::size_t>(y * kWidth + x)]) ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
    // The picture is not blank: the outline is orange.
    EXPECT_EQ(shown.at(61, kHeight - 30), 0xFF8000u);
}

INSTANTIATE_TEST_SUITE_P(Backends, WindowDrawing,
                         ::testing::Values(NSWindowBackendKind::Headless, NSWindowBackendKind::X11),
                         [](const ::testing::TestParamInfo<NSWindowBackendKind>& info) {
                             // The name becomes the suffix of the test's name, so each backend can
                             // be picked out with a test filter.
                             return info.param == NSWindowBackendKind::X11 ? "X11" : "Headless";
                         });

} // namespace
