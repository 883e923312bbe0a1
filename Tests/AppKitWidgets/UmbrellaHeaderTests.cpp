// The toolkit's one header brings the widget classes along with the views, as the
// platform's does: the controls include nothing else.
#include <AppKit/AppKit.h>

#include <gtest/gtest.h>

namespace {

TEST(UmbrellaHeader, DeclaresTheWidgetsBesideTheViews)
{
    NSApplicationLoad();
    NSAutoreleaseScope pool;
    NSTextField* field = NSTextField::alloc()->initWithFrame(NSMakeRect(0, 0, 80, 20));
    NSPopUpButton* menu = NSPopUpButton::alloc()->initWithFrame(NSMakeRect(0, 0, 80, 20));
    EXPECT_EQ(field->currentEditor(), nil);
    EXPECT_EQ(menu->numberOfItems(), 0);
    EXPECT_NE(NSPasteboard::pasteboardWithName(NSDragPboard), nil);
    EXPECT_EQ(NSDragOperationCopy, 1u);
    EXPECT_NE(NSAccessibilityCheckBoxRole, nil);
    EXPECT_NE(NSWorkspace::sharedWorkspace(), nil);
    EXPECT_NE(NSMenuItem::separatorItem(), nil);
    EXPECT_TRUE(field->wantsDefaultClipping());
    menu->release();
    field->release();
}

} // namespace
