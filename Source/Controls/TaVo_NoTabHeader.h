// A section caption: a rounded panel in the style's tab-on colour shaded with its
// highlight gradient, framed in black inside the outline, with the caption centred
// in the menu font. Not flipped. Main thread only.
#pragma once

#include "TaVo_BaseControl.h"

#include <Foundation/NSRef.h>

class TaVo_NoTabHeader : public NSSubclass<TaVo_NoTabHeader, TaVo_BaseControl> {
public:
    TaVo_NoTabHeader* initWithFrame(NSRect frame) override;
    TaVo_NoTabHeader* initWithCoder(NSCoder* coder) override;
    // The caption "Test" until one is set.
    void initCustomControl();

    NSString* label() const noexcept { return mLabel.get(); }
    // Copied; no redraw.
    void setLabel(NSString* label);

    void drawRect(NSRect dirtyRect) override;

private:
    NSRect viewRect{};
    NSRef<NSString> mLabel;
    NSRef<NSMutableDictionary> attributes; // the menu font in black
    NSRef<NSBezierPath> framePath;
    NSRect titleRect{}; // the bounds inset by 1
};
