// Draws every gallery page in a headless window and in an X11 window on a private
// Xvfb, writes each as a PNG under Tests/artifacts/controls/gallery/<backend>/ to look
// at, and checks that the X window shows what the page drew.
#include "Gallery/GalleryPages.h"

#include <AppKit/AppKit.h>

#include <TestSupport/AppEvents.h>
#include <TestSupport/PrivateXServer.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer(800, 600));

std::filesystem::path ArtifactFolder(const char* backend)
{
    auto folder = std::filesystem::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "controls" / "gallery" / backend;
    // Makes the missing parent folders too, and an existing folder is no error.
    std::filesystem::create_directories(folder);
    return folder;
}

// A borderless window showing the page, drawn once.
NSWindow* ShowPage(const GalleryPages::Entry& entry)
{
    NSWindow* window = NSWindow::alloc()->initWithContentRect(
        NSMakeRect(20, 20, entry.size.width, entry.size.height), NSBorderlessWindowMask, NSBackingStoreBuffered, NO);
    // Closing must not release the window: the test calls close() and then its own release(),
    // which would otherwise be one release too many.
    window->setReleasedWhenClosed(NO);
    NSView* page = entry.make();
    window->setContentView(page);
    // The window retains its content view, so this gives up the reference that make() handed over.
    page->release();
    window->makeKeyAndOrderFront(nil);
    window->display();
    return window;
}

// The window's backing image, 0xRRGGBB per point from the bottom row up.
std::vector<std::uint32_t> Pixels(NSWindow* window, NSSize size)
{
    std::vector<std::uint32_t> pixels;
    // Pixel (x, y) lands at index y * width + x, with y counted from the bottom. The mask clears
    // the top eight bits, so they cannot cause a mismatch.
    for (int y = 0; y < static_cast<int>(size.height); ++y)
        for (int x = 0; x < static_cast<int>(size.width); ++x)
            pixels.push_back(window->pixelAtPoint(NSMakePoint(x, y)) & 0xFFFFFF);
    return pixels;
}

using GalleryCase = std::tuple<std::size_t, NSWindowBackendKind>;

class Gallery : public ::testing::TestWithParam<GalleryCase> {
protected:
    void SetUp() override { NSApplicationLoad(); }
    void TearDown() override
    {
        // The backend is an application-wide setting that an X11 case changes. It is put back
        // here, which also happens when an ASSERT has ended the test body early.
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        if (PrivateXServer::Running()) {
            EXPECT_EQ(PrivateXServer::TakeErrors(), "");
        }
    }
    // As a member it outlives the test body and TearDown, and ends with the fixture.
    NSAutoreleaseScope pool;
};

TEST_P(Gallery, DrawsThePageAndTheWindowShowsIt)
{
    const auto [index, backend] = GetParam();
    const GalleryPages::Entry& entry = GalleryPages::all()[index];
    if (backend == NSWindowBackendKind::X11) TK_NEEDS_X_SERVER();

    // An X11 case draws the page headless first as well, because those pixels are the reference
    // for both later comparisons.
    NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
    NSWindow* reference = ShowPage(entry);
    const std::vector<std::uint32_t> drawn = Pixels(reference, entry.size);
    // Something beyond the background was drawn.
    std::size_t painted = 0;
    // Counts pixels that are not black, which relies on a black page background; with another
    // colour the background itself would count. For the 400 x 200 meter page, more than 80000 / 20
    // = 4000 pixels must be painted.
    for (std::uint32_t p : drawn) painted += p != 0;
    EXPECT_GT(painted, drawn.size() / 20) << entry.name;
    if (backend == NSWindowBackendKind::Headless) {
        const auto file = ArtifactFolder("headless") / (entry.name + ".png");
        EXPECT_TRUE(reference->writeContentsToPNGFile(NSString::stringWithStdString(file.string())));
    }
    reference->close();
    reference->release();
    if (backend == NSWindowBackendKind::Headless) return;

    NSApplication::setWindowBackend(NSWindowBackendKind::X11);
    NSWindow* window = ShowPage(entry);
    // An ASSERT, since the steps below read the window through its native X11 number.
    ASSERT_TRUE(window->isX11Window());
    PumpEvents(0.3);
    window->display();
    PumpEvents(0.2);
    const auto file = ArtifactFolder("x11") / (entry.name + ".png");
    EXPECT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString(file.string())));
    EXPECT_EQ(Pixels(window, entry.size), drawn) << "the X11 window's drawing differs from the headless one";
    // And the X server shows what the window holds, once the toolkit's drawing has
    // reached it (the pointer's place is a round trip on the toolkit's connection).
    window->mouseLocationOutsideOfEventStream();
    const int width = static_cast<int>(entry.size.width), height = static_cast<int>(entry.size.height);
    const XWindowPixels shown = PrivateXServer::ReadWindow(window->nativeWindowID(), 0, 0, width, height);
    ASSERT_EQ(shown.problem, "");
    std::size_t differences = 0;
    // The X image counts rows from the top, the reference from the bottom, so the row is flipped.
    // On a 400 x 200 page, row 0 is compared with the pixels from index 199 * 400 = 79600, the
    // last row stored.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            differences += shown.at(x, row) != drawn[static_cast<std::size_t>((height - 1 - row) * width + x)];
    EXPECT_EQ(differences, 0u);
    window->close();
    window->release();
}

// GoogleTest evaluates the parameter generators when it is initialised, not during static
// initialisation, so the pages of the other source files are already in the list.
std::vector<std::size_t> PageIndexes()
{
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < GalleryPages::all().size(); ++i) indexes.push_back(i);
    return indexes;
}

INSTANTIATE_TEST_SUITE_P(Pages, Gallery,
                         ::testing::Combine(::testing::ValuesIn(PageIndexes()),
                                            ::testing::Values(NSWindowBackendKind::Headless, NSWindowBackendKind::X11)),
                         [](const ::testing::TestParamInfo<GalleryCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "bar-sliders" becomes "bar_sliders_X11". Page names that differ
                             // only in punctuation would give the same test name, which GoogleTest
                             // rejects.
                             std::string name;
                             for (char c : GalleryPages::all()[std::get<0>(info.param)].name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + (std::get<1>(info.param) == NSWindowBackendKind::X11 ? "_X11" : "_Headless");
                         });

} // namespace
