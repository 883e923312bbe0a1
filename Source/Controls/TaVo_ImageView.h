// A clickable picture (the product and maker logos): the image at its own size,
// centred when the view is larger, dimmed to 0.75 opacity while the pointer is over
// it. A click released inside sends the action. Not flipped, not opaque. Main thread
// only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_HoverState.h"

#include <Foundation/NSRef.h>

class TaVo_ImageView : public NSSubclass<TaVo_ImageView, TaVo_BaseControl> {
public:
    TaVo_ImageView* initWithFrame(NSRect frame) override;
    TaVo_ImageView* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    NSImage* image() const noexcept { return mImage.get(); }
    // Retained; no redraw. Without an image the view draws nothing.
    void setImage(NSImage* image);
    float alpha() const noexcept { return mAlpha; }
    // The opacity while the pointer is not over the view; redraws.
    void setAlpha(float alpha);
    BOOL isHighlighted() const noexcept { return hover.isHighlighted; }

    BOOL isFlipped() override { return NO; }
    BOOL isOpaque() override { return NO; }
    void drawRect(NSRect dirtyRect) override;
    void resetCursorRects() override;
    // Takes the hover state from where the pointer is now and replaces the tracking
    // rectangle.
    void resetTrackingRect();
    void mouseEntered(NSEvent* event) override;
    void mouseExited(NSEvent* event) override;
    void mouseDown(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;

    static constexpr float kHighlightedAlpha = 0.75f;

private:
    NSRect viewRect{};
    NSRef<NSImage> mImage;
    float mAlpha = 1.0f;
    TaVo_HoverState hover;
};
