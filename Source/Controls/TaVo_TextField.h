// The editable kit and pad name fields: the toolkit's text field in the label colour
// on the controls' dark fill. While it is the field being edited, Return, Enter and
// Tab end the edit by giving the keyboard focus to the window's content view; at any
// other time those keys are left to whoever has the focus (another field, a note
// field in learn mode). Its interface file gives it a TaVo_TextFieldCell for the
// rounded background and the selection colours. Main thread only.
#pragma once

#include "TaVo_GUIStyle.h"

#include <AppKit/AppKit.h>

class TaVo_TextField : public NSSubclass<TaVo_TextField, NSTextField> {
public:
    TaVo_TextField* initWithFrame(NSRect frame) override;
    TaVo_TextField* initWithCoder(NSCoder* coder) override;
    void initCustomControl();

    BOOL performKeyEquivalent(NSEvent* event) override;

private:
    TaVo_GUIStyle* style = nil; // shared, not retained
};
