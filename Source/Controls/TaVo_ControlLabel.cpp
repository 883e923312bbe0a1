/*
 * Sets up a text field with the shared style's label font and colour, whether it is built from a
 * frame or a coder, and later switches only its text colour.
 */
#include "TaVo_ControlLabel.h"

#include "TaVo_Rect.h"

TaVo_ControlLabel* TaVo_ControlLabel::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_ControlLabel* TaVo_ControlLabel::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_ControlLabel::initCustomControl()
{
    // Must come first: the colour and font below, and setIsInactive later, read through this
    // pointer.
    style = TaVo_GUIStyle::sharedStyle();
    mIsInactive = NO;
    setTextColor(style->labelColor());
    setFont(style->labelFont());
    viewRect = bounds();
    framePath.reset(TaVo_Rect::pathWithRect(viewRect, 2, 0, -1, 0));
}

void TaVo_ControlLabel::setIsInactive(BOOL flag)
{
    mIsInactive = flag;
    setTextColor(flag ? style->genericInactiveColor() : style->labelColor());
}
