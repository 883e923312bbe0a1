// A momentary labelled button with a lit (target) state that only its owner sets:
// each pad strip's edit button, labelled with the pad number and lit for the pad
// being edited. Its three looks (lit, normal, hover) are cached layers.
#pragma once

#include "TaVo_Layer.h"
#include "TaVo_MomentaryButton.h"

class TaVo_TargetButton : public NSSubclass<TaVo_TargetButton, TaVo_MomentaryButton> {
public:
    TaVo_TargetButton* initWithFrame(NSRect frame) override;
    TaVo_TargetButton* initWithCoder(NSCoder* coder) override;
    void initCustomControl();
    // Idle, unlit, no label; the layers are drawn again at the next display.
    void initDrawing();

    NSString* label() const noexcept { return mLabel; }
    // Retains the new label; shows at the next redraw.
    void setLabel(NSString* label);
    BOOL targetOn() const noexcept { return mTargetOn; }
    // Redraws.
    void setTargetOn(BOOL flag);

    BOOL isOpaque() override { return NO; }
    void drawRect(NSRect dirtyRect) override;
    // The pressed button shows lit until the release.
    void mouseDown(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    void renderLayers(CGContextRef port);

    NSString* mLabel = nil; // retained
    BOOL mTargetOn = NO;
    BOOL initLayers = NO;
    TaVo_Layer target1Layer; // lit
    TaVo_Layer target2Layer; // normal
    TaVo_Layer target3Layer; // hover
};
