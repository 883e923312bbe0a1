// A two-state button drawn from the power images: lit when on (a pad that sounds),
// dark when off (muted). Starts on. The main view's mute button.
#pragma once

#include "TaVo_TwoStateButton.h"

class TaVo_PowerButton : public NSSubclass<TaVo_PowerButton, TaVo_TwoStateButton> {
public:
    TaVo_PowerButton* initWithFrame(NSRect frame) override;
    TaVo_PowerButton* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    // State 0 the off image, 1 the on image, centred; any other state an orange panel.
    void drawRect(NSRect dirtyRect) override;
    void mouseDown(NSEvent* event) override;
};
