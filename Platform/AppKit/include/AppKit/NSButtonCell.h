// The cell of a button: its kind (how a click changes the state), title, key
// equivalent and look.
#pragma once

#include <AppKit/NSActionCell.h>

using NSButtonType = NSUInteger;
inline constexpr NSButtonType NSMomentaryLightButton = 0;
inline constexpr NSButtonType NSPushOnPushOffButton = 1;
inline constexpr NSButtonType NSToggleButton = 2;
inline constexpr NSButtonType NSSwitchButton = 3;
inline constexpr NSButtonType NSRadioButton = 4;
inline constexpr NSButtonType NSMomentaryChangeButton = 5;
inline constexpr NSButtonType NSOnOffButton = 6;
inline constexpr NSButtonType NSMomentaryPushInButton = 7;

class NSButtonCell : public NSSubclass<NSButtonCell, NSActionCell> {
public:
    NSButtonCell* initTextCell(NSString* string) override;

    NSButtonType buttonType() const noexcept { return mType; }
    void setButtonType(NSButtonType type) noexcept { mType = type; }
    // Whether a click flips the state (the toggling kinds: push on/off, toggle,
    // switch, radio, on/off).
    BOOL togglesState() const noexcept;
    NSString* keyEquivalent() const; // never nil
    void setKeyEquivalent(NSString* key);
    NSUInteger keyEquivalentModifierMask() const noexcept { return mKeyMask; }
    void setKeyEquivalentModifierMask(NSUInteger mask) noexcept { mKeyMask = mask; }

    void drawWithFrame(NSRect cellFrame, NSView* controlView) override;

protected:
    void dealloc() override;

private:
    NSButtonType mType = NSMomentaryPushInButton;
    NSString* mKeyEquivalent = nil; // retained
    NSUInteger mKeyMask = 0;
};
