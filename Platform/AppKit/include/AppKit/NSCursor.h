// The pointer's visibility: hide and unhide count, as on the platform, so the
// pointer shows again only after as many unhides as hides. X11 windows follow.
#pragma once

#include <Foundation/NSObject.h>

class NSCursor : public NSSubclass<NSCursor, NSObject> {
public:
    static void hide();
    static void unhide();
    // This layer's own: the hides not yet undone (0 while the pointer shows).
    static NSInteger hideCount() noexcept;
};
