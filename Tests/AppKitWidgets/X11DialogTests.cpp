// The toolkit's file dialog and menu window in a real X server: a private Xvfb
// started for the test program (skipped when Xvfb is not installed). The
// dialogs come up as X windows by themselves, because no presenter is installed;
// the user's clicks are queued as events once each is up.
#include <AppKit/NSApplication.h>
#include <AppKit/NSDialogPresenters.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSFilePanelPresenter.h>
#include <AppKit/NSMenuPresenter.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSSavePanel.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSString.h>

#include <TestSupport/PrivateXServer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer(640, 480));

// Queues a left press and release at the middle of the view with this tag. The events are posted,
// not dispatched, so they wait until the dialog's loop takes them; NO puts each at the end of the
// queue, which keeps the press ahead of the release. A missing view ends only this helper, with
// nothing queued.
void PostClick(NSPanel* window, NSInteger tag)
{
    NSView* button = window->contentView()->viewWithTag(tag);
    ASSERT_NE(button, nil);
    const NSRect bounds = button->bounds();
    // Converting to nil gives window coordinates, which is what a mouse event carries.
    const NSPoint point = button->convertPointToView(NSMakePoint(bounds.size.width / 2, bounds.size.height / 2), nil);
    for (NSEventType type : {NSLeftMouseDown, NSLeftMouseUp})
        NSApplication::sharedApplication()->postEvent(
            NSEvent::mouseEventWithType(type, point, 0, 1.0, window->windowNumber(), nil, 0, 1, 1.0f), NO);
}

class X11DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TK_NEEDS_X_SERVER();
        NSApplication::setWindowBackend(NSWindowBackendKind::X11);
        NSApplicationLoad();
        // With no presenter installed the toolkit falls back on its own dialog and menu window.
        // The returned pointers are kept for TearDown to put back.
        previousPanels = NSFilePanelPresenter::setCurrent(nullptr);
        previousMenus = NSMenuPresenter::setCurrent(nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp. Restoring then would install the null pointers
        // still in the fields.
        if (!PrivateXServer::Running()) return;
        EXPECT_EQ(PrivateXServer::TakeErrors(), "");
        NSFilePanelPresenter::setCurrent(previousPanels);
        NSMenuPresenter::setCurrent(previousMenus);
        // The hooks refer to locals of the finished test and the presenters are shared, so they
        // are cleared before another test can reach them.
        NSFilePanelDialogPresenter::shared().willRunDialog = nullptr;
        NSMenuWindowPresenter::shared().willRunMenu = nullptr;
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
    }

    NSAutoreleaseScope pool;
    NSFilePanelPresenter* previousPanels = nullptr;
    NSMenuPresenter* previousMenus = nullptr;
};

TEST_F(X11DialogTest, SavePanelShowsTheToolkitsDialogInAnXWindow)
{
    ASSERT_EQ(NSFilePanelPresenter::current(), &NSFilePanelDialogPresenter::shared());
    bool shownInX = false;
    // The panel call below blocks until the dialog ends, so the click has to be queued from this
    // hook.
    NSFilePanelDialogPresenter::shared().willRunDialog = [&](NSPanel* dialog) {
        shownInX = dialog->isX11Window() && dialog->nativeWindowID() != 0;
        PostClick(dialog, 1);
    };
    const std::string folder = std::filesystem::temp_directory_path().string();
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->setRequiredFileType("tkpl"_ns);
    ASSERT_EQ(panel->runModalForDirectory(NSString::stringWithStdString(folder), "tk-x11-dialog-Groove"_ns),
              NSFileHandlingPanelOKButton);
    EXPECT_TRUE(shownInX);
    // The required type is appended to the proposed name: tk-x11-dialog-Groove becomes
    // tk-x11-dialog-Groove.tkpl.
    EXPECT_EQ(panel->filename()->stdString(),
              (std::filesystem::path(folder) / "tk-x11-dialog-Groove.tkpl").string());
}

TEST_F(X11DialogTest, PopUpButtonOpensTheMenuWindow)
{
    NSWindow* window = static_cast<NSWindow*>(
        NSWindow::alloc()->initWithContentRect(NSMakeRect(50, 50, 300, 100), NSTitledWindowMask, NSBackingStoreBuffered, NO));
    NSView* content = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 300, 100));
    window->setContentView(content);
    content->release();
    auto* popUp = static_cast<NSPopUpButton*>(NSPopUpButton::alloc()->initWithFrame(NSMakeRect(10, 40, 120, 22)));
    content->addSubview(popUp);
    popUp->release();
    for (const char* title : {"Omni", "1", "2"}) popUp->addItemWithTitle(NSString::stringWithUTF8String(title));
    window->makeKeyAndOrderFront(nil);

    bool shownInX = false;
    NSMenuWindowPresenter::shared().willRunMenu = [&](NSPanel* menuWindow) {
        shownInX = menuWindow->isX11Window();
        // Tag 3 is the row at index 2, titled "2": row tags run one ahead of the indexes.
        PostClick(menuWindow, 3);
    };
    // The point (20, 50) lies inside the button, which spans 10 to 130 across and 40 to 62 up in
    // the window.
    popUp->mouseDown(NSEvent::mouseEventWithType(NSLeftMouseDown, NSMakePoint(20, 50), 0, 1.0, window->windowNumber(),
                                                 nil, 0, 1, 1.0f));
    EXPECT_TRUE(shownInX);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
    window->close();
}

} // namespace
