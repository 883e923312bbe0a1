/*
 * Answers accessibility queries from the live button reached through controlView, holding no copy
 * of its state or label. The class table ties each selector to its method, and whatever is not
 * answered here goes on to the toolkit's defaults.
 */
#include "TaVo_CheckButtonCell.h"

#include "TaVo_CheckButton.h"

NSClassTable<TaVo_CheckButtonCell> TaVo_CheckButtonCell::classTable()
{
    return {.methods = {{"accessibilityIsIgnored", &TaVo_CheckButtonCell::accessibilityIsIgnored},
                        {"accessibilityAttributeNames", &TaVo_CheckButtonCell::accessibilityAttributeNames},
                        {"accessibilityAttributeValue:", &TaVo_CheckButtonCell::accessibilityAttributeValue}}};
}

id TaVo_CheckButtonCell::accessibilityAttributeNames()
{
    // Built as a new mutable array, so the two additions leave the toolkit's own list as it was.
    NSMutableArray* names = NSMutableArray::arrayWithArray(NSAccessibilityDefaultAttributeNames(this));
    names->addObject(NSAccessibilityValueAttribute);
    names->addObject(NSAccessibilityValueDescriptionAttribute);
    return names;
}

id TaVo_CheckButtonCell::accessibilityAttributeValue(id attribute)
{
    // An attribute that is not a string becomes null, skips every comparison and reaches the
    // default call as a null name.
    auto* name = dynamic_cast<NSString*>(attribute);
    auto* button = dynamic_cast<TaVo_CheckButton*>(controlView());
    if (name) {
        if (name->isEqualToString(NSAccessibilityRoleAttribute)) return NSAccessibilityCheckBoxRole;
        if (name->isEqualToString(NSAccessibilityRoleDescriptionAttribute))
            return NSAccessibilityRoleDescriptionForUIElement(this);
        // Without a check button as control view, value and title fall through to the toolkit's
        // answer.
        if (button && name->isEqualToString(NSAccessibilityValueAttribute))
            return NSNumber::numberWithInteger(button->integerValue());
        if (button && name->isEqualToString(NSAccessibilityTitleAttribute)) return button->buttonLabel();
    }
    return NSAccessibilityDefaultAttributeValue(this, name);
}
