/*
 * Checks how the toolkit finds the role, value, title and spoken description of an element. The
 * sample classes answer some attributes themselves and pass the rest to the toolkit's default
 * answer, while menu items, plain objects and plain controls rely on the defaults alone. For a
 * control, the question goes on to its cell, and the cell reads the value back from the control
 * that owns it. The tests move from bare role names to single objects and then to this pair of
 * control and cell.
 */
#include <AppKit/NSAccessibility.h>
#include <AppKit/NSActionCell.h>
#include <AppKit/NSControl.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSArray.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

namespace {

// An element that answers its own role, as a check-box cell does.
class CheckBoxElement : public NSSubclass<CheckBoxElement, NSObject> {
public:
    static NSClassTable<CheckBoxElement> classTable()
    {
        // Ties the selector to the member function, so the toolkit can find the method by its
        // selector name.
        return {.methods = {{"accessibilityAttributeValue:", &CheckBoxElement::accessibilityAttributeValue}}};
    }
    id accessibilityAttributeValue(id attribute)
    {
        // A nil attribute, or one that is not a string, gives a null name; the comparison is then
        // skipped and the default answer is used.
        auto* name = dynamic_cast<NSString*>(attribute);
        if (name && name->isEqualToString(NSAccessibilityRoleAttribute)) return NSAccessibilityCheckBoxRole;
        return NSAccessibilityDefaultAttributeValue(this, name);
    }
};

// A check control whose cell answers for it, with the control's value and label.
class CheckCell : public NSSubclass<CheckCell, NSActionCell> {
public:
    static NSClassTable<CheckCell> classTable()
    {
        // With these three selectors the cell takes over the values, the list of names and the
        // ignored flag.
        return {.methods = {{"accessibilityAttributeValue:", &CheckCell::accessibilityAttributeValue},
                            {"accessibilityAttributeNames", &CheckCell::accessibilityAttributeNames},
                            {"accessibilityIsIgnored", &CheckCell::accessibilityIsIgnored}}};
    }
    id accessibilityAttributeValue(id attribute)
    {
        auto* name = dynamic_cast<NSString*>(attribute);
        if (name && name->isEqualToString(NSAccessibilityRoleAttribute)) return NSAccessibilityCheckBoxRole;
        if (name && name->isEqualToString(NSAccessibilityTitleAttribute)) return "Polyphonic"_ns;
        // The value is read from the control at each call and not kept in the cell, so it follows
        // later changes. The cast is unchecked: the cell must belong to an NSControl when it is
        // asked.
        if (name && name->isEqualToString(NSAccessibilityValueAttribute))
            return NSNumber::numberWithInteger(static_cast<NSControl*>(controlView())->integerValue());
        return NSAccessibilityDefaultAttributeValue(this, name);
    }
    id accessibilityAttributeNames()
    {
        // Title is answered above but not listed here, so the list has two names, a count the test
        // uses to tell that it came from the cell.
        return NSArray::arrayWithObjects({NSAccessibilityRoleAttribute, NSAccessibilityValueAttribute});
    }
    // Answers for the control too: the test asks the control and expects NO.
    BOOL accessibilityIsIgnored() { return NO; }
};

class CheckControl : public NSSubclass<CheckControl, NSControl> {
public:
    // The only thing this control changes: it names the cell class to use. It has no accessibility
    // methods of its own, so what the tests see as a check box comes from the cell.
    Class cellClass() override { return CheckCell::classObject(); }
};

class AccessibilityTest : public ::testing::Test {
protected:
    NSAutoreleaseScope pool;
};

TEST_F(AccessibilityTest, RoleDescriptionsAreTheSpokenWords)
{
    EXPECT_EQ(NSAccessibilityRoleDescription(NSAccessibilityCheckBoxRole, nil)->stdString(), "check box");
    EXPECT_EQ(NSAccessibilityRoleDescription(NSAccessibilityPopUpButtonRole, nil)->stdString(), "pop up button");
    // A role the toolkit does not know, and nil, both give a readable word and not nil, so
    // stdString can be called on the result.
    EXPECT_EQ(NSAccessibilityRoleDescription("AXSomethingNew"_ns, nil)->stdString(), "unknown");
    EXPECT_EQ(NSAccessibilityRoleDescription(nil, nil)->stdString(), "unknown");
}

TEST_F(AccessibilityTest, AnElementsOwnRoleDecidesItsDescription)
{
    CheckBoxElement* element = CheckBoxElement::alloc();
    // The result of init is not used, so the test counts on init giving back the same object.
    element->init();
    // No role is passed in: the description must come from asking the element, whose class is
    // otherwise a plain object.
    EXPECT_EQ(NSAccessibilityRoleDescriptionForUIElement(element)->stdString(), "check box");
    element->release();
}

TEST_F(AccessibilityTest, TheToolkitAnswersFromTheObject)
{
    // The menu item is used as it comes, so its role and title below are the toolkit's own
    // answers, drawn from the item's class and title.
    NSMenuItem* item = static_cast<NSMenuItem*>(NSMenuItem::alloc()->initWithTitle("Load Kit"_ns, nullptr, nil));
    EXPECT_EQ(NSAccessibilityAttributeValueOfElement(item, NSAccessibilityRoleAttribute), NSAccessibilityMenuItemRole);
    EXPECT_TRUE(static_cast<NSString*>(NSAccessibilityAttributeValueOfElement(item, NSAccessibilityTitleAttribute))
                    ->isEqualToString("Load Kit"_ns));
    EXPECT_EQ(NSAccessibilityRoleDescriptionForUIElement(item)->stdString(), "menu item");
    // An unknown attribute is answered with nil and raises nothing.
    EXPECT_EQ(NSAccessibilityAttributeValueOfElement(item, "AXNoSuchAttribute"_ns), nil);
    EXPECT_TRUE(NSAccessibilityDefaultAttributeNames(item)->containsObject(NSAccessibilityRoleAttribute));
    item->release();

    NSObject* plain = NSObject::alloc()->init();
    // An object of no special kind still gets a role, the unknown one.
    EXPECT_EQ(NSAccessibilityDefaultRole(plain), NSAccessibilityUnknownRole);
    plain->release();
}

TEST_F(AccessibilityTest, AControlThatAnswersNothingItselfSpeaksThroughItsCell)
{
    auto* check = static_cast<CheckControl*>(CheckControl::alloc()->initWithFrame(NSMakeRect(0, 0, 16, 16)));
    // Set on the control, then read back through the cell as 1: the question goes from control to
    // cell, and the cell asks its control.
    check->setIntegerValue(1);
    EXPECT_EQ(NSAccessibilityAttributeValueOfElement(check, NSAccessibilityRoleAttribute), NSAccessibilityCheckBoxRole);
    EXPECT_EQ(NSAccessibilityRoleDescriptionForUIElement(check)->stdString(), "check box");
    auto* value = dynamic_cast<NSNumber*>(NSAccessibilityAttributeValueOfElement(check, NSAccessibilityValueAttribute));
    // Must stop the test here, since the next check calls a method on the number.
    ASSERT_NE(value, nil);
    EXPECT_EQ(value->integerValue(), 1);
    EXPECT_EQ(static_cast<NSString*>(NSAccessibilityAttributeValueOfElement(check, NSAccessibilityTitleAttribute))
                  ->stdString(),
              "Polyphonic");
    EXPECT_EQ(NSAccessibilityAttributeNamesOfElement(check)->count(), 2u);
    EXPECT_FALSE(NSAccessibilityIsIgnoredElement(check));
    check->release();

    // A plain control with a plain cell keeps the toolkit's answers.
    NSControl* plain = NSControl::alloc()->initWithFrame(NSMakeRect(0, 0, 16, 16));
    // Shows that the check-box role above came from CheckCell and is not what controls answer in
    // general.
    EXPECT_EQ(NSAccessibilityAttributeValueOfElement(plain, NSAccessibilityRoleAttribute), NSAccessibilityGroupRole);
    plain->release();
}

} // namespace
