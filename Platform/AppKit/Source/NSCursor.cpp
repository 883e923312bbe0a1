/*
 * Counts nested hides and reports only the first hide and the last unhide; surplus unhides leave
 * the count at zero.
 */
#include <AppKit/NSCursor.h>

#include "CursorState.h"

namespace {
NSInteger gHideCount = 0;
}

void NSCursor::hide()
{
    if (++gHideCount == 1) AppKitDetail::CursorVisibilityChanged(true);
}

void NSCursor::unhide()
{
    if (gHideCount == 0) return;
    if (--gHideCount == 0) AppKitDetail::CursorVisibilityChanged(false);
}

NSInteger NSCursor::hideCount() noexcept
{
    return gHideCount;
}
