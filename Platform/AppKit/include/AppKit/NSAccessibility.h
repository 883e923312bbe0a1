// Accessibility attribute queries. An element answers them itself
// (accessibilityAttributeNames, accessibilityAttributeValue:, accessibilityIsIgnored
// in its class, which controls and cells override); what the toolkit answers for an
// object that says nothing of its own is read from the object: its role from its
// class, its title, value and enabled state from the object's own accessors.
#pragma once

#include <Foundation/NSObject.h>

class NSArray;
class NSString;

extern NSString* const NSAccessibilityRoleAttribute;
extern NSString* const NSAccessibilityRoleDescriptionAttribute;
extern NSString* const NSAccessibilitySubroleAttribute;
extern NSString* const NSAccessibilityTitleAttribute;
extern NSString* const NSAccessibilityValueAttribute;
extern NSString* const NSAccessibilityValueDescriptionAttribute;
extern NSString* const NSAccessibilityEnabledAttribute;

extern NSString* const NSAccessibilityButtonRole;
extern NSString* const NSAccessibilityCheckBoxRole;
extern NSString* const NSAccessibilityPopUpButtonRole;
extern NSString* const NSAccessibilityMenuRole;
extern NSString* const NSAccessibilityMenuItemRole;
extern NSString* const NSAccessibilityTextFieldRole;
extern NSString* const NSAccessibilityStaticTextRole;
extern NSString* const NSAccessibilityTextAreaRole;
extern NSString* const NSAccessibilityGroupRole;
extern NSString* const NSAccessibilityImageRole;
extern NSString* const NSAccessibilitySliderRole;
extern NSString* const NSAccessibilityUnknownRole;

// The words a screen reader says for a role ("check box", "pop up button"); the
// subrole is accepted and not used. Unknown roles answer "unknown".
NSString* NSAccessibilityRoleDescription(NSString* role, NSString* subrole);
// The description of the element's own role: asks the element for its role
// attribute (through accessibilityAttributeValue: when its class lists it, else the
// toolkit's answer for it).
NSString* NSAccessibilityRoleDescriptionForUIElement(id element);

// The toolkit's answers for an element, used by the classes' own methods and by
// elements that answer nothing themselves.
NSArray* NSAccessibilityDefaultAttributeNames(id element);
// Role and role description from the element's class (the nearest toolkit class it
// derives from); title from a title or a selected item; value from an integer value
// or a string value; nil for an attribute it does not know.
id NSAccessibilityDefaultAttributeValue(id element, NSString* attribute);
// The role the toolkit gives the element's class.
NSString* NSAccessibilityDefaultRole(id element);

// Whether the toolkit leaves the element out of what clients see: plain views and
// cells of no known role are left out; controls, their cells, menus and items are
// not.
BOOL NSAccessibilityDefaultIsIgnored(id element);

// Ask the element: its own accessibilityAttributeValue: (id(id)),
// accessibilityAttributeNames (id()) or accessibilityIsIgnored (BOOL()) when its
// class table lists it; for a control that lists none, its cell's when the cell's
// class lists it (a control speaks through its cell); otherwise the toolkit's
// answer for the element. Exceptions go to the caller.
id NSAccessibilityAttributeValueOfElement(id element, NSString* attribute);
NSArray* NSAccessibilityAttributeNamesOfElement(id element);
BOOL NSAccessibilityIsIgnoredElement(id element);
