// The editor's two-state check control in one of three looks (setButtonStyle:): a
// labelled check box (0: envelope modes, LFO retrigger, "Polyphonic", the preference
// boxes), the power look (1: a pad strip's mute) and the outlined "S" (3: its solo).
// A click on an active button flips it and sends the action; the receiver reads
// integerValue. Its cell makes it a check box to accessibility clients. Starts on,
// labelled "Label". Unflipped.
#pragma once

#include "TaVo_TwoStateButton.h"

class TaVo_CheckButton : public NSSubclass<TaVo_CheckButton, TaVo_TwoStateButton> {
public:
    static constexpr NSInteger kCheckBoxStyle = 0;
    static constexpr NSInteger kPowerStyle = 1;
    static constexpr NSInteger kSoloStyle = 3;

    Class cellClass() override;
    TaVo_CheckButton* initWithFrame(NSRect frame) override;
    TaVo_CheckButton* initWithCoder(NSCoder* coder) override;
    void initCustomControl();
    // The outline (and face) of the current look; none for a look that does not exist.
    void initDrawing();

    NSString* buttonLabel() const noexcept { return mButtonLabel; }
    // Retains the new label; redraws.
    void setLabel(NSString* label);
    NSInteger buttonStyle() const noexcept { return mButtonStyle; }
    // Redraws in the new look; a look that does not exist leaves the button blank.
    void setButtonStyle(NSInteger buttonStyle);

    void drawRect(NSRect dirtyRect) override;
    // Option held records 4 in modifierKey (else 0); an inactive button becomes first
    // responder and nothing else happens.
    void mouseDown(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    void drawCheckBox();

    NSInteger mButtonStyle = kCheckBoxStyle;
    NSInteger buttonSize = 0;              // side of the check box: the height
    NSString* mButtonLabel = nil;          // retained
    NSMutableDictionary* attributes = nil; // owned: the face of the look; colour at each draw
    NSBezierPath* framePath = nil;         // owned; nil for a look that does not exist
};
