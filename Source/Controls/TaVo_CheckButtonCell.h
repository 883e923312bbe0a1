// The check button's cell: it makes the button appear to accessibility clients as a
// check box whose value is the button's state and whose title is its label. The
// toolkit asks the cell on the button's behalf.
#pragma once

#include <AppKit/AppKit.h>

class TaVo_CheckButtonCell : public NSSubclass<TaVo_CheckButtonCell, NSActionCell> {
public:
    static NSClassTable<TaVo_CheckButtonCell> classTable();

    BOOL accessibilityIsIgnored() { return NO; }
    // The toolkit's names for the cell, and the value and its description.
    id accessibilityAttributeNames();
    // Role check box (and its description), value the state as a number, title the
    // label; anything else as the toolkit answers for the cell.
    id accessibilityAttributeValue(id attribute);
};
