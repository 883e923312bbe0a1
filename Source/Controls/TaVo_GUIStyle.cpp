/*
 * Builds the shared style: one init fills in the fonts, colours and gradients that the getters
 * hand out. Colours pass through RGB or White, which retain them, while gradient stops pass
 * through Stop and serve only until the gradient has read their components. The instance is
 * registered under one text key, which sharedStyle and allocWithZone must spell alike.
 */
#include "TaVo_GUIStyle.h"

#include "TaVo_SharedInstance.h"

namespace {

// The colour factory returns an object the caller does not own; the retain here is what keeps it
// beyond the pool in init.
NSColor* RGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return NSRetain(NSColor::colorWithCalibratedRed(red, green, blue, alpha));
}

NSColor* White(CGFloat white, CGFloat alpha) { return NSRetain(NSColor::colorWithCalibratedWhite(white, alpha)); }

// Not retained, since setStops copies the four components into the gradient's own table and does
// not keep the colour.
NSColor* Stop(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return NSColor::colorWithCalibratedRed(red, green, blue, alpha);
}

// A two-colour vertical gradient.
TaVo_Gradient* Vertical(NSColor* start, NSColor* end) { return TaVo_Gradient::gradientWithStartColor(start, end, YES); }

} // namespace

TaVo_GUIStyle* TaVo_GUIStyle::sharedStyle() { return TaVo_SharedInstance<TaVo_GUIStyle>::get("TaVo_GUIStyle"); }

// The zone is ignored. A nil from make is passed on, so code that wants the style calls
// sharedStyle instead of allocating.
id TaVo_GUIStyle::allocWithZone(NSZone*)
{
    TaVo_GUIStyle* made = TaVo_SharedInstance<TaVo_GUIStyle>::make("TaVo_GUIStyle");
    if (made) made->excludeFromLiveCount(); // lives for the process
    return made;
}

TaVo_GUIStyle* TaVo_GUIStyle::init()
{
    if (!NSObject::init()) return nil;
    // Takes up the temporary objects made below, such as the gradient stops.
    NSAutoreleaseScope pool;
    mStyleID = 0;

    mMenuFont = NSFont::fontWithName("Verdana"_ns, 9);
    mTabFont = NSFont::fontWithName("Verdana"_ns, 9);
    mLabelFont = NSFont::fontWithName("Lucida Grande"_ns, 9);
    mNumberFieldFont = NSFont::fontWithName("Lucida Grande"_ns, 9);
    mNumberFieldSmallFont = NSFont::fontWithName("Verdana"_ns, 8);
    mNoteFieldFont = NSFont::fontWithName("Lucida Grande"_ns, 9);
    mPadDragFont = NSFont::fontWithName("Lucida Grande"_ns, 15);
    mUrlFont = NSFont::fontWithName("Lucida Grande"_ns, 12);

    mBackgroundColor = RGB(0, 0, 0, 1);
    mSectionFillColor = RGB(0.088, 0.086, 0.089, 1);
    mSectionFrameColor = RGB(0.173, 0.173, 0.176, 1);
    mTabOnColor = RGB(0.565, 0.565, 0.565, 1);
    mTabOffColor = RGB(0.323, 0.323, 0.323, 1);
    mMenuColor = RGB(0.118, 0.118, 0.122, 1);
    mToolBarColor = RGB(0.101, 0.1, 0.103, 1);
    mLabelColor = RGB(0.62, 0.62, 0.62, 1);
    mNumberBoxColor = RGB(0.62, 0.62, 0.62, 1);
    mClipLEDColor = RGB(1.0, 0.592, 0.169, 1);
    mControlFillColor = RGB(0.056, 0.056, 0.056, 1);
    // Fill, stroke and drag handle share one blue and differ only in alpha: 0.23, 0.69 and 1.
    // Change the three together to keep them matched.
    mGraphicFillColor = RGB(0.25, 0.5, 1.0, 0.23);
    mGraphicStrokeColor = RGB(0.25, 0.5, 1.0, 0.69);
    mDragHandleColor = RGB(0.25, 0.5, 1.0, 1);
    mPadColor = RGB(0.206, 0.206, 0.209, 1);
    mGraphicGuideColor = White(0.085, 1);
    mButtonHighlightColor = White(0.15, 1);
    mFrame1Color = RGB(0, 0, 0, 0.9);
    mFrame2Color = RGB(0.223, 0.223, 0.223, 1);
    mFrameHiLiteColor = RGB(0.323, 0.323, 0.323, 1);
    mTargetOnColor = RGB(0.312, 0.5719, 0.95, 1);
    mTargetOffColor = RGB(0.312, 0.5719, 0.95, 0.1);
    mGenericInactiveColor = White(0.27, 1);
    mMasterMeterColor = RGB(0.312, 0.5719, 0.95, 1);
    mAlternateMeterColor = White(0.8, 1);

    // The factories return gradients already owned by the caller, so no retain is added. The start
    // colour lies at the low y end, which is the bottom in an unflipped view.
    mToolbarGradient = Vertical(Stop(0.082, 0.067, 0.072, 1), Stop(0.18, 0.18, 0.18, 1));
    mRectFillGradient = Vertical(Stop(0.088, 0.086, 0.089, 1), Stop(0.121, 0.12, 0.124, 1));
    mGraphicViewGradient = Vertical(Stop(0.125, 0.169, 0.275, 1), Stop(0.051, 0.075, 0.153, 1));
    mPadGradient = Vertical(Stop(0, 0, 0, 0.1), Stop(0.1, 0.1, 0.1, 0.25));
    mButtonGradient = Vertical(Stop(0.25, 0.25, 0.25, 0), Stop(0, 0, 0, 0.25));
    mHighlightGradient = Vertical(Stop(0, 0, 0, 0), Stop(0, 0, 0, 0.25));
    mSliderGradient = Vertical(Stop(0.164, 0.188, 0.329, 1), Stop(0.094, 0.094, 0.155, 1));
    // The outer stops are equal, so the gradient mirrors about its middle.
    mSplitSliderGradient = TaVo_Gradient::gradientWithStartColor(
        Stop(0.164, 0.188, 0.329, 1), Stop(0.094, 0.094, 0.155, 1), Stop(0.164, 0.188, 0.329, 1), YES);
    mSliderKnobGradient = Vertical(Stop(0.131, 0.131, 0.135, 1), Stop(0.3, 0.31, 0.32, 1));
    mBubbleSliderGradient = Vertical(Stop(0, 0, 0, 0.125), Stop(0, 0, 0, 0));
    mMeterGradient = Vertical(Stop(0.273, 0.273, 0.276, 0.75), Stop(0.473, 0.473, 0.3476, 1));
    // The radii are fractions of the filled rectangle: in a 20-point square the start colour is
    // solid to 3.6 points and has faded out at 7.
    mBlueLightOnGradient = TaVo_Gradient::gradientWithStartColor(Stop(0.32, 0.55, 0.84, 1), Stop(0, 0, 0, 0), 0.18f, 0.35f);
    mBlueLightOffGradient =
        TaVo_Gradient::gradientWithStartColor(Stop(0, 0.05, 0.1, 0.5), Stop(0, 0, 0, 0.2), 0.23f, 0.32f);
    return this;
}
