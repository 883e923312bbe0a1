// A parameter's caption, which its controller renames (distortion tone names,
// envelope and LFO labels) or greys out: the toolkit's text field in the label font
// and colour, drawn by the toolkit. Main thread only.
#pragma once

#include "TaVo_GUIStyle.h"

#include <AppKit/AppKit.h>

#include <Foundation/NSRef.h>

class TaVo_ControlLabel : public NSSubclass<TaVo_ControlLabel, NSTextField> {
public:
    TaVo_ControlLabel* initWithFrame(NSRect frame) override;
    TaVo_ControlLabel* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    BOOL isInactive() const noexcept { return mIsInactive; }
    // Greyed in the style's inactive colour, or back in the label colour.
    void setIsInactive(BOOL flag);

private:
    TaVo_GUIStyle* style = nil; // shared, not retained
    NSRect viewRect{};
    NSRef<NSBezierPath> framePath; // the outline of the bounds; the label draws none
    BOOL mIsInactive = NO;
};
