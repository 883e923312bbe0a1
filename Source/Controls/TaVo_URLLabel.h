// An underlined link: a click opens its address in the user's browser at once, on
// mouse-down, and sends no action. Under the pointer the text turns to the style's
// tab-off colour. Both strings are copied. Not flipped. Main thread only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_HoverState.h"

#include <Foundation/NSRef.h>

class TaVo_URLLabel : public NSSubclass<TaVo_URLLabel, TaVo_BaseControl> {
public:
    TaVo_URLLabel* initWithFrame(NSRect frame) override;
    TaVo_URLLabel* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    // The text shown and the address it opens (both copied); no redraw.
    void setLabel(NSString* label, NSString* url);
    NSString* labelString() const noexcept { return mLabelString.get(); }
    NSString* urlString() const noexcept { return mUrlString.get(); }
    BOOL isHighlighted() const noexcept { return hover.isHighlighted; }

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    void drawRect(NSRect dirtyRect) override;
    void resetCursorRects() override;
    void resetTrackingRect();
    void mouseEntered(NSEvent* event) override;
    void mouseExited(NSEvent* event) override;
    void mouseDown(NSEvent* event) override;

private:
    NSRect viewRect{};
    NSRef<NSString> mLabelString;
    NSRef<NSString> mUrlString;
    NSRef<NSMutableDictionary> attributes; // font, colour, single underline
    TaVo_HoverState hover; // the label takes no press of its own
};
