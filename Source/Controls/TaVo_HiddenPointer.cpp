/*
 * Pairs each NSCursor hide with one unhide, because AppKit counts the calls.
 */
#include "TaVo_HiddenPointer.h"

#include <AppKit/NSCursor.h>

void TaVo_HiddenPointer::hide()
{
    if (mHidden) return;
    NSCursor::hide();
    mHidden = true;
}

void TaVo_HiddenPointer::show()
{
    if (!mHidden) return;
    NSCursor::unhide();
    mHidden = false;
}
