/*
 * Answers accessibility queries about controls, cells, menus and other elements. The query
 * functions first look for a Responder, the element itself or a control's cell, and send it the
 * query; if there is none, the Default functions work out an answer from the element's type and
 * state. Those never send the query back, so a class's own handler can call them for the
 * attributes it does not treat itself. Roles come from NSAccessibilityDefaultRole, and their
 * descriptions are English words found by role.
 */
#include <AppKit/NSAccessibility.h>

#include <AppKit/NSButtonCell.h>
#include <AppKit/NSCell.h>
#include <AppKit/NSControl.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSPopUpButtonCell.h>
#include <AppKit/NSTextField.h>

#include <Foundation/NSMutableArray.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

#include <string_view>

NSString* const NSAccessibilityRoleAttribute = "AXRole"_ns;
NSString* const NSAccessibilityRoleDescriptionAttribute = "AXRoleDescription"_ns;
NSString* const NSAccessibilitySubroleAttribute = "AXSubrole"_ns;
NSString* const NSAccessibilityTitleAttribute = "AXTitle"_ns;
NSString* const NSAccessibilityValueAttribute = "AXValue"_ns;
NSString* const NSAccessibilityValueDescriptionAttribute = "AXValueDescription"_ns;
NSString* const NSAccessibilityEnabledAttribute = "AXEnabled"_ns;

NSString* const NSAccessibilityButtonRole = "AXButton"_ns;
NSString* const NSAccessibilityCheckBoxRole = "AXCheckBox"_ns;
NSString* const NSAccessibilityPopUpButtonRole = "AXPopUpButton"_ns;
NSString* const NSAccessibilityMenuRole = "AXMenu"_ns;
NSString* const NSAccessibilityMenuItemRole = "AXMenuItem"_ns;
NSString* const NSAccessibilityTextFieldRole = "AXTextField"_ns;
NSString* const NSAccessibilityStaticTextRole = "AXStaticText"_ns;
NSString* const NSAccessibilityTextAreaRole = "AXTextArea"_ns;
NSString* const NSAccessibilityGroupRole = "AXGroup"_ns;
NSString* const NSAccessibilityImageRole = "AXImage"_ns;
NSString* const NSAccessibilitySliderRole = "AXSlider"_ns;
NSString* const NSAccessibilityUnknownRole = "AXUnknown"_ns;

namespace {

struct RoleWords {
    NSString* role;
    const char* words;
};

// Matches the exact name only. Subclasses are handled by the caller, which tries each superclass
// in turn.
NSString* RoleForClassName(std::string_view name)
{
    struct ClassRole {
        std::string_view className;
        NSString* role;
    };
    const ClassRole table[] = {
        {"NSPopUpButton", NSAccessibilityPopUpButtonRole}, {"NSPopUpButtonCell", NSAccessibilityPopUpButtonRole},
        {"NSButton", NSAccessibilityButtonRole},           {"NSButtonCell", NSAccessibilityButtonRole},
        {"NSTextField", NSAccessibilityTextFieldRole},     {"NSTextFieldCell", NSAccessibilityTextFieldRole},
        {"NSTextView", NSAccessibilityTextAreaRole},       {"NSMenu", NSAccessibilityMenuRole},
        {"NSMenuItem", NSAccessibilityMenuItemRole},       {"NSSlider", NSAccessibilitySliderRole},
        {"NSSliderCell", NSAccessibilitySliderRole},       {"NSImageView", NSAccessibilityImageRole},
        {"NSBox", NSAccessibilityGroupRole},               {"NSView", NSAccessibilityGroupRole},
    };
    for (const ClassRole& entry : table)
        if (entry.className == name) return entry.role;
    // Tells the caller to go on with the superclass; it is not yet the unknown role.
    return nil;
}

} // namespace

// The subrole is accepted but has no effect on the words. A nil role, or one the table does not
// list, reads as "unknown".
NSString* NSAccessibilityRoleDescription(NSString* role, NSString*)
{
    const RoleWords table[] = {
        {NSAccessibilityButtonRole, "button"},         {NSAccessibilityCheckBoxRole, "check box"},
        {NSAccessibilityPopUpButtonRole, "pop up button"}, {NSAccessibilityMenuRole, "menu"},
        {NSAccessibilityMenuItemRole, "menu item"},    {NSAccessibilityTextFieldRole, "text field"},
        {NSAccessibilityStaticTextRole, "text"},       {NSAccessibilityTextAreaRole, "text entry area"},
        {NSAccessibilityGroupRole, "group"},           {NSAccessibilityImageRole, "image"},
        {NSAccessibilitySliderRole, "slider"},
    };
    if (role)
        for (const RoleWords& entry : table)
            if (entry.role->isEqualToString(role)) return NSString::stringWithUTF8String(entry.words);
    return NSString::stringWithUTF8String("unknown");
}

// The two special cases come before the walk up the classes, which would find the plain button or
// text field role for them.
NSString* NSAccessibilityDefaultRole(id element)
{
    if (!element) return NSAccessibilityUnknownRole;
    // A switch-type button reads as a check box, a field that cannot be edited as text.
    if (auto* cell = dynamic_cast<NSButtonCell*>(element); cell && cell->buttonType() == NSSwitchButton)
        return NSAccessibilityCheckBoxRole;
    if (auto* field = dynamic_cast<NSTextField*>(element); field && !field->isEditable())
        return NSAccessibilityStaticTextRole;
    // The nearest listed ancestor wins. A subclass of NSSlider gets the slider role before the
    // walk reaches NSView, while a custom view with no closer match ends as a group.
    for (Class cls = element->getClass(); cls; cls = cls->superclass())
        if (NSString* role = RoleForClassName(cls->name())) return role;
    return NSAccessibilityUnknownRole;
}

namespace {

// Who answers a query for the element: the element when its class lists the query;
// for a control that does not, its cell when the cell's class does (controls leave
// their accessibility to their cells, as on the platform); else nobody (nil), and
// the toolkit answers for the element.
id Responder(id element, SEL query)
{
    // The element goes first, so a control that handles the query itself overrides its cell.
    if (element->respondsToSelector(query)) return element;
    if (auto* control = dynamic_cast<NSControl*>(element))
        if (NSCell* cell = control->cell(); cell && cell->respondsToSelector(query)) return cell;
    return nil;
}

} // namespace

id NSAccessibilityAttributeValueOfElement(id element, NSString* attribute)
{
    if (!element) return nil;
    static const SEL query = sel("accessibilityAttributeValue:");
    // The responder's answer is final, even nil; the defaults are not tried after it. The type
    // given to NSSendMessage has to match the method's signature, here one object in and one out.
    if (id responder = Responder(element, query)) return NSSendMessage<id(id)>(responder, query, attribute);
    return NSAccessibilityDefaultAttributeValue(element, attribute);
}

NSArray* NSAccessibilityAttributeNamesOfElement(id element)
{
    if (!element) return NSArray::array();
    static const SEL query = sel("accessibilityAttributeNames");
    if (id responder = Responder(element, query))
        if (auto* names = dynamic_cast<NSArray*>(NSSendMessage<id()>(responder, query))) return names;
    return NSAccessibilityDefaultAttributeNames(element);
}

BOOL NSAccessibilityIsIgnoredElement(id element)
{
    // No element means nothing to present, so it counts as ignored.
    if (!element) return YES;
    static const SEL query = sel("accessibilityIsIgnored");
    if (id responder = Responder(element, query)) return NSSendMessage<BOOL()>(responder, query);
    return NSAccessibilityDefaultIsIgnored(element);
}

BOOL NSAccessibilityDefaultIsIgnored(id element)
{
    if (!element) return YES;
    // These are kept whatever their role, so a custom control with no listed role of its own is
    // not lost.
    if (dynamic_cast<NSControl*>(element) || dynamic_cast<NSMenu*>(element) || dynamic_cast<NSMenuItem*>(element))
        return NO;
    NSString* role = NSAccessibilityDefaultRole(element);
    // Comparing pointers is enough because NSAccessibilityDefaultRole returns these very
    // constants. A plain NSView is a group and is ignored; an NSTextView is a text area and is
    // kept.
    return role == NSAccessibilityUnknownRole || role == NSAccessibilityGroupRole;
}

NSString* NSAccessibilityRoleDescriptionForUIElement(id element)
{
    // Asked through the query function, so a role set by the element's class or cell is the one
    // described. An answer that is not a string becomes nil and then the unknown role.
    auto* role = dynamic_cast<NSString*>(NSAccessibilityAttributeValueOfElement(element, NSAccessibilityRoleAttribute));
    auto* subrole =
        dynamic_cast<NSString*>(NSAccessibilityAttributeValueOfElement(element, NSAccessibilitySubroleAttribute));
    return NSAccessibilityRoleDescription(role ? role : NSAccessibilityUnknownRole, subrole);
}

NSArray* NSAccessibilityDefaultAttributeNames(id element)
{
    NSMutableArray* names = NSMutableArray::array();
    names->addObject(NSAccessibilityRoleAttribute);
    names->addObject(NSAccessibilityRoleDescriptionAttribute);
    names->addObject(NSAccessibilityTitleAttribute);
    // Only cells and controls have a default value and enabled state. For other elements
    // NSAccessibilityDefaultAttributeValue returns nil for both, so they are not listed.
    if (dynamic_cast<NSCell*>(element) || dynamic_cast<NSControl*>(element)) {
        names->addObject(NSAccessibilityValueAttribute);
        names->addObject(NSAccessibilityEnabledAttribute);
    }
    return names;
}

// Returns nil for an attribute it does not know, such as the subrole, and for one that does not
// apply to the element.
id NSAccessibilityDefaultAttributeValue(id element, NSString* attribute)
{
    if (!element || !attribute) return nil;
    if (attribute->isEqualToString(NSAccessibilityRoleAttribute)) return NSAccessibilityDefaultRole(element);
    if (attribute->isEqualToString(NSAccessibilityRoleDescriptionAttribute))
        return NSAccessibilityRoleDescription(NSAccessibilityDefaultRole(element), nil);
    // Each cast gives null when the element is of another kind. The branches below test the
    // specific kinds before the general control and cell, which would otherwise answer for them.
    auto* popUp = dynamic_cast<NSPopUpButton*>(element);
    auto* popUpCell = dynamic_cast<NSPopUpButtonCell*>(element);
    auto* control = dynamic_cast<NSControl*>(element);
    auto* cell = dynamic_cast<NSCell*>(element);
    if (attribute->isEqualToString(NSAccessibilityTitleAttribute)) {
        if (auto* item = dynamic_cast<NSMenuItem*>(element)) return item->title();
        if (auto* menu = dynamic_cast<NSMenu*>(element)) return menu->title();
        if (popUp) return popUp->title();
        if (popUpCell) return popUpCell->shownTitle();
        if (dynamic_cast<NSTextField*>(element)) return nil; // a field's text is its value
        if (auto* button = dynamic_cast<NSButtonCell*>(element)) return button->title();
        return nil;
    }
    if (attribute->isEqualToString(NSAccessibilityValueAttribute)) {
        // A pop-up's value is the title of its selected item, not a number as for other buttons.
        if (popUp) return popUp->titleOfSelectedItem();
        if (popUpCell) return popUpCell->titleOfSelectedItem();
        // A text field is a control, so control is not null here.
        if (dynamic_cast<NSTextField*>(element)) return control->stringValue();
        // The state as a number: 1 for on, 0 for off.
        if (auto* button = dynamic_cast<NSButtonCell*>(element)) return NSNumber::numberWithInteger(button->state());
        // What is left, such as a slider, reports its integer value; the cell line does the same
        // when the element is a bare cell.
        if (control) return NSNumber::numberWithInteger(control->integerValue());
        if (cell) return NSNumber::numberWithInteger(cell->integerValue());
        return nil;
    }
    if (attribute->isEqualToString(NSAccessibilityEnabledAttribute)) {
        if (control) return NSNumber::numberWithBool(control->isEnabled());
        if (cell) return NSNumber::numberWithBool(cell->isEnabled());
        return nil;
    }
    return nil;
}
