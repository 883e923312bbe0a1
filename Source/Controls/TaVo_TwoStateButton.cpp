/*
 * Stores a button's state and redraws, even when the value is unchanged.
 */
#include "TaVo_TwoStateButton.h"

void TaVo_TwoStateButton::setIntegerValue(NSInteger value)
{
    mIntegerValue = value;
    setNeedsDisplay(YES);
}

void TaVo_TwoStateButton::flipState() { setIntegerValue(mIntegerValue == 1 ? 0 : 1); }
