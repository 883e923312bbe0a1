// The editor's look: its fonts, colours and gradients, one process-wide object made
// at first use and never destroyed. Holders keep plain unretained references; retain
// and release change nothing. The gradients take the gamma correction in force when
// the style is made, for the life of the process. Main thread only (debug builds
// check).
#pragma once

#include "TaVo_Gradient.h"

#include <AppKit/AppKit.h>

// Hands out objects that init stores once; no setter replaces them, so a pointer taken from a
// getter stays valid. The objects are shared: calling a setter on one of the gradients changes it
// for every control that draws with it.
class TaVo_GUIStyle : public NSSubclass<TaVo_GUIStyle, NSObject> {
public:
    // The way to reach the style; a plain allocation gives nil after the first.
    static TaVo_GUIStyle* sharedStyle();

    // The singleton protocol: allocation answers nil once the instance exists; the
    // object counts no references.
    static id allocWithZone(NSZone* zone);
    // Runs once per object, because it assigns the owned colours and gradients without releasing
    // earlier ones.
    TaVo_GUIStyle* init() override;
    // A copy is the same object, so copied holders go on sharing one style.
    id copyWithZone(NSZone*) override { return this; }
    // Together with the empty release, this lets holders retain and release in pairs or not at all
    // without affecting the object's life.
    TaVo_GUIStyle* retain() override { return this; }
    // 2^32 - 1, the largest 32-bit unsigned value, a Cocoa convention for an object that is never
    // released.
    NSUInteger retainCount() const override { return 4294967295u; }
    void release() override {}
    // Nothing is added to a pool, so no release is left pending.
    TaVo_GUIStyle* autorelease() override { return this; }

    // Set to 0 by init, with no setter to change it.
    UInt32 styleID() const noexcept { return mStyleID; }

    // The font getters add no reference, so a caller must not release what it gets.
    NSFont* menuFont() const noexcept { return mMenuFont; }
    NSFont* tabFont() const noexcept { return mTabFont; }
    NSFont* labelFont() const noexcept { return mLabelFont; }
    NSFont* numberFieldFont() const noexcept { return mNumberFieldFont; }
    NSFont* numberFieldSmallFont() const noexcept { return mNumberFieldSmallFont; }
    NSFont* noteFieldFont() const noexcept { return mNoteFieldFont; }
    NSFont* padDragFont() const noexcept { return mPadDragFont; }
    NSFont* urlFont() const noexcept { return mUrlFont; }

    // The colour getters lend the style's own reference in the same way. A caller that needs
    // another opacity asks for colorWithAlphaComponent, which gives a separate colour and leaves
    // the shared one as it is.
    NSColor* backgroundColor() const noexcept { return mBackgroundColor; }
    NSColor* sectionFillColor() const noexcept { return mSectionFillColor; }
    NSColor* sectionFrameColor() const noexcept { return mSectionFrameColor; }
    // TaVo_FramedSelector fills its current cell with this and the others with tabOffColor at half
    // alpha.
    NSColor* tabOnColor() const noexcept { return mTabOnColor; }
    NSColor* tabOffColor() const noexcept { return mTabOffColor; }
    NSColor* menuColor() const noexcept { return mMenuColor; }
    NSColor* toolBarColor() const noexcept { return mToolBarColor; }
    NSColor* labelColor() const noexcept { return mLabelColor; }
    NSColor* numberBoxColor() const noexcept { return mNumberBoxColor; }
    NSColor* clipLEDColor() const noexcept { return mClipLEDColor; }
    NSColor* controlFillColor() const noexcept { return mControlFillColor; }
    // The same blue as graphicStrokeColor and dragHandleColor at the lowest alpha of the three,
    // 0.23, so what lies beneath still shows through.
    NSColor* graphicFillColor() const noexcept { return mGraphicFillColor; }
    NSColor* graphicStrokeColor() const noexcept { return mGraphicStrokeColor; }
    NSColor* dragHandleColor() const noexcept { return mDragHandleColor; }
    NSColor* graphicGuideColor() const noexcept { return mGraphicGuideColor; }
    NSColor* padColor() const noexcept { return mPadColor; }
    NSColor* buttonHighlightColor() const noexcept { return mButtonHighlightColor; }
    NSColor* frame1Color() const noexcept { return mFrame1Color; }
    NSColor* frame2Color() const noexcept { return mFrame2Color; }
    // Equal in value to tabOffColor but a separate object, so either can be changed alone.
    NSColor* frameHiLiteColor() const noexcept { return mFrameHiLiteColor; }
    // Shares its red, green and blue with targetOffColor; only the alpha tells them apart, 1
    // against 0.1.
    NSColor* targetOnColor() const noexcept { return mTargetOnColor; }
    NSColor* targetOffColor() const noexcept { return mTargetOffColor; }
    NSColor* genericInactiveColor() const noexcept { return mGenericInactiveColor; }
    NSColor* masterMeterColor() const noexcept { return mMasterMeterColor; }
    NSColor* alternateMeterColor() const noexcept { return mAlternateMeterColor; }

    // Drawn through fillRect or fillPath, which scale the gradient to the rectangle given, so one
    // object serves controls of different sizes.
    TaVo_Gradient* toolbarGradient() const noexcept { return mToolbarGradient; }
    TaVo_Gradient* rectFillGradient() const noexcept { return mRectFillGradient; }
    TaVo_Gradient* graphicViewGradient() const noexcept { return mGraphicViewGradient; }
    TaVo_Gradient* padGradient() const noexcept { return mPadGradient; }
    TaVo_Gradient* buttonGradient() const noexcept { return mButtonGradient; }
    TaVo_Gradient* highlightGradient() const noexcept { return mHighlightGradient; }
    TaVo_Gradient* sliderGradient() const noexcept { return mSliderGradient; }
    // The only gradient here with three stops.
    TaVo_Gradient* splitSliderGradient() const noexcept { return mSplitSliderGradient; }
    TaVo_Gradient* sliderKnobGradient() const noexcept { return mSliderKnobGradient; }
    TaVo_Gradient* bubbleSliderGradient() const noexcept { return mBubbleSliderGradient; }
    TaVo_Gradient* meterGradient() const noexcept { return mMeterGradient; }
    // This and blueLightOffGradient are radial; the other gradients are vertical.
    TaVo_Gradient* blueLightOnGradient() const noexcept { return mBlueLightOnGradient; }
    TaVo_Gradient* blueLightOffGradient() const noexcept { return mBlueLightOffGradient; }

private:
    UInt32 mStyleID = 0;

    // Fonts are shared by the toolkit and live for the process.
    NSFont* mMenuFont = nil;
    NSFont* mTabFont = nil;
    NSFont* mLabelFont = nil;
    NSFont* mNumberFieldFont = nil;
    NSFont* mNumberFieldSmallFont = nil;
    NSFont* mNoteFieldFont = nil;
    NSFont* mPadDragFont = nil;
    NSFont* mUrlFont = nil;

    // Colours and gradients are retained (owned) for the process.
    NSColor* mBackgroundColor = nil;
    NSColor* mSectionFillColor = nil;
    NSColor* mSectionFrameColor = nil;
    NSColor* mTabOnColor = nil;
    NSColor* mTabOffColor = nil;
    NSColor* mMenuColor = nil;
    NSColor* mToolBarColor = nil;
    NSColor* mLabelColor = nil;
    NSColor* mNumberBoxColor = nil;
    NSColor* mClipLEDColor = nil;
    NSColor* mControlFillColor = nil;
    NSColor* mGraphicFillColor = nil;
    NSColor* mGraphicStrokeColor = nil;
    NSColor* mDragHandleColor = nil;
    NSColor* mGraphicGuideColor = nil;
    NSColor* mPadColor = nil;
    NSColor* mButtonHighlightColor = nil;
    // Black at alpha 0.9, so a tenth of what lies beneath shows through.
    NSColor* mFrame1Color = nil;
    NSColor* mFrame2Color = nil;
    NSColor* mFrameHiLiteColor = nil;
    NSColor* mTargetOnColor = nil;
    NSColor* mTargetOffColor = nil;
    NSColor* mGenericInactiveColor = nil;
    NSColor* mMasterMeterColor = nil;
    NSColor* mAlternateMeterColor = nil;

    // Owned from the factory call itself, without the extra retain that the colours get in RGB and
    // White.
    TaVo_Gradient* mToolbarGradient = nil;
    TaVo_Gradient* mRectFillGradient = nil;
    TaVo_Gradient* mGraphicViewGradient = nil;
    TaVo_Gradient* mPadGradient = nil;
    TaVo_Gradient* mButtonGradient = nil;
    TaVo_Gradient* mHighlightGradient = nil;
    TaVo_Gradient* mSliderGradient = nil;
    TaVo_Gradient* mSplitSliderGradient = nil;
    TaVo_Gradient* mSliderKnobGradient = nil;
    TaVo_Gradient* mBubbleSliderGradient = nil;
    TaVo_Gradient* mMeterGradient = nil;
    TaVo_Gradient* mBlueLightOnGradient = nil;
    TaVo_Gradient* mBlueLightOffGradient = nil;
};
