#include <AppKit/NSAccessibility.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSArray.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

namespace {

// An element that answers its own role, as a check-box cell does.
class CheckBoxElement : public NSSubclass<CheckBoxElement, NSObject> {
public:
    static NSClassTable<CheckBoxElement> classTable()
    {
        return {.methods = {{"accessibilityAttributeValue:", &CheckBoxElement::accessibilityAttributeValue}}};
    }
    id accessibilityAttributeValue(id attribute)
    {
        auto* name = dynamic_cast<NSString*>(attribute);
        if (name && name->isEqualToString(NSAccessibilityRoleAttribute)) return NSAccessibilityCheckBoxRole;
        return NSAccessibilityDefaultAttributeValue(this, name);
    }
};

class AccessibilityTest : public ::testing::Test {
protected:
    NSAutoreleaseScope pool;
};

TEST_F(AccessibilityTest, RoleDescriptionsAreTheSpokenWords)
{
    EXPECT_EQ(NSAccessibilityRoleDescription(NSAccessibilityCheckBoxRole, nil)->stdString(), "check box");
    EXPECT_EQ(NSAccessibilityRoleDescription(NSAccessibilityPopUpButtonRole, nil)->stdString(), "pop up button");
    EXPECT_EQ(NSAccessibilityRoleDescription("AXSomethingNew"_ns, nil)->stdString(), "unknown");
    EXPECT_EQ(NSAccessibilityRoleDescription(nil, nil)->stdString(), "unknown");
}

TEST_F(AccessibilityTest, AnElementsOwnRoleDecidesItsDescription)
{
    CheckBoxElement* element = CheckBoxElement::alloc();
    element->init();
    EXPECT_EQ(NSAccessibilityRoleDescriptionForUIElement(element)->stdString(), "check box");
    element->release();
}

TEST_F(AccessibilityTest, TheToolkitAnswersFromTheObject)
{
    NSMenuItem* item = static_cast<NSMenuItem*>(NSMenuItem::alloc()->initWithTitle("Load Kit"_ns, nullptr, nil));
    EXPECT_EQ(NSAccessibilityAttributeValueOfElement(item, NSAccessibilityRoleAttribute), NSAccessibilityMenuItemRole);
    EXPECT_TRUE(static_cast<NSString*>(NSAccessibilityAttributeValueOfElement(item, NSAccessibilityTitleAttribute))
                    ->isEqualToString("Load Kit"_ns));
    EXPECT_EQ(NSAccessibilityRoleDescriptionForUIElement(item)->stdString(), "menu item");
    EXPECT_EQ(NSAccessibilityAttributeValueOfElement(item, "AXNoSuchAttribute"_ns), nil);
    EXPECT_TRUE(NSAccessibilityDefaultAttributeNames(item)->containsObject(NSAccessibilityRoleAttribute));
    item->release();

    NSObject* plain = NSObject::alloc()->init();
    EXPECT_EQ(NSAccessibilityDefaultRole(plain), NSAccessibilityUnknownRole);
    plain->release();
}

} // namespace
