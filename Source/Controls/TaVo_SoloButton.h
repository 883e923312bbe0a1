// A two-state outlined "S": amber when on (the pad is soloed), grey when off. Starts
// on. The main view's solo button.
#pragma once

#include "TaVo_TwoStateButton.h"

class TaVo_SoloButton : public NSSubclass<TaVo_SoloButton, TaVo_TwoStateButton> {
public:
    TaVo_SoloButton* initWithFrame(NSRect frame) override;
    TaVo_SoloButton* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    void drawRect(NSRect dirtyRect) override;
    void mouseDown(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    NSBezierPath* framePath = nil;          // owned
    NSMutableDictionary* attributes = nil; // owned: the "S" face; its colour set at each draw
};
