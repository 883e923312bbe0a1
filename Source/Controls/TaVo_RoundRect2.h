// The rounded panel that also takes the first click into an inactive window, making
// the window key. Main thread only.
#pragma once

#include "TaVo_RoundRect.h"

class TaVo_RoundRect2 : public NSSubclass<TaVo_RoundRect2, TaVo_RoundRect> {
public:
    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
};
