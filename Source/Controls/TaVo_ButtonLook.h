// The two button looks that the power and solo buttons share with the check button's
// power and solo styles: the power image centred in the button (an orange panel for a
// state that is neither on nor off), and the outlined "S".
#pragma once

#include <AppKit/AppKit.h>

class TaVo_ButtonLook {
public:
    TaVo_ButtonLook() = delete;

    // The "S" colour of a soloed pad.
    static NSColor* soloColor();
    // The "S" face: "Lucida Grande" at 11 points.
    static NSFont* soloFont();

    // The off image for state 0 or when off is true, the on image for state 1, whole
    // and centred in viewRect; any other state fills viewRect in orange instead.
    static void drawPower(NSRect viewRect, NSInteger state, BOOL off);
    // Strokes framePath inside its outline in colour at lineWidth and draws "S" in
    // colour, centred, with attributes (which take the colour).
    static void drawSolo(NSBezierPath* framePath, NSRect viewRect, NSColor* colour, CGFloat lineWidth,
                         NSMutableDictionary* attributes);
};
