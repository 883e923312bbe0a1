// A container: a border and title (both optional) around a content view that
// fills the box's content area. Boxes are how the editor swaps pages.
#pragma once

#include <AppKit/NSView.h>

using NSBorderType = NSUInteger;
inline constexpr NSBorderType NSNoBorder = 0;
inline constexpr NSBorderType NSLineBorder = 1;
inline constexpr NSBorderType NSBezelBorder = 2;
inline constexpr NSBorderType NSGrooveBorder = 3;

using NSTitlePosition = NSUInteger;
inline constexpr NSTitlePosition NSNoTitle = 0;
inline constexpr NSTitlePosition NSAboveTop = 1;
inline constexpr NSTitlePosition NSAtTop = 2;
inline constexpr NSTitlePosition NSBelowTop = 3;
inline constexpr NSTitlePosition NSAboveBottom = 4;
inline constexpr NSTitlePosition NSAtBottom = 5;
inline constexpr NSTitlePosition NSBelowBottom = 6;

using NSBoxType = NSUInteger;
inline constexpr NSBoxType NSBoxPrimary = 0;
inline constexpr NSBoxType NSBoxSecondary = 1;
inline constexpr NSBoxType NSBoxSeparator = 2;
inline constexpr NSBoxType NSBoxOldStyle = 3;
inline constexpr NSBoxType NSBoxCustom = 4;

class NSBox : public NSSubclass<NSBox, NSView> {
public:
    // A box with the title "Title" at the top, a bezel border, margins of 5 points
    // and an empty content view.
    NSBox* initWithFrame(NSRect frameRect) override;
    // Besides the view's: "title", "titlePosition", "borderType", "boxType",
    // "contentViewMargins" (see NSNib.h); the content view is the file's
    // "contentView" entry.
    NSBox* initWithCoder(NSCoder* coder) override;

    NSView* contentView() const noexcept { return mContentView; }
    // Replaces the content view (the old one leaves the box and is released) and
    // sizes the new one to the content area.
    void setContentView(NSView* view);
    NSString* title() const; // never nil
    void setTitle(NSString* title);
    NSTitlePosition titlePosition() const noexcept { return mTitlePosition; }
    void setTitlePosition(NSTitlePosition position);
    NSBorderType borderType() const noexcept { return mBorderType; }
    void setBorderType(NSBorderType type);
    NSBoxType boxType() const noexcept { return mBoxType; }
    void setBoxType(NSBoxType type) noexcept { mBoxType = type; }
    NSSize contentViewMargins() const noexcept { return mMargins; }
    void setContentViewMargins(NSSize margins);
    // The content area in the box's coordinates.
    NSRect contentRect();

    void setFrameSize(NSSize size) override;
    void drawRect(NSRect dirtyRect) override;

    static NSClassTable<NSBox> classTable();

protected:
    void dealloc() override;

private:
    void layoutContentView();

    NSView* mContentView = nil; // also a subview
    NSString* mTitle = nil;     // retained
    NSTitlePosition mTitlePosition = NSAtTop;
    NSBorderType mBorderType = NSBezelBorder;
    NSBoxType mBoxType = NSBoxPrimary;
    NSSize mMargins{5, 5};
};
