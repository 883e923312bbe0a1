// A momentary titled button ("Close" on the main view's information page): a dark
// rounded panel with a soft gradient, lighter under the pointer, the title centred.
#pragma once

#include "TaVo_MomentaryButton.h"

class TaVo_PushButton : public NSSubclass<TaVo_PushButton, TaVo_MomentaryButton> {
public:
    TaVo_PushButton* initWithFrame(NSRect frame) override;
    // Also reads the interface file's "title" setting, for a button whose owner sets no
    // title in code (the toolbar's panic and setup buttons).
    TaVo_PushButton* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    NSString* title() const noexcept { return mTitle; }
    // Retains the new title; shows at the next redraw (the owner sets it before the
    // button is first drawn).
    void setTitle(NSString* title);

    void drawRect(NSRect dirtyRect) override;

protected:
    void dealloc() override;

private:
    NSString* mTitle = nil;                // retained; "Title" at start
    NSMutableDictionary* attributes = nil; // owned: the label font; the colour set at each draw
    NSBezierPath* framePath = nil;         // owned
};
