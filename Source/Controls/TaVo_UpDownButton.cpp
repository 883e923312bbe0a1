/*
 * Draws two arrows and reports which half of the view was clicked. Each half has its own tracking
 * rectangle, whose index in trackingTags is also the half's number in highlightCell. Entering and
 * leaving set that number, drawRect dims the matching arrow by it, and mouseUp turns it into
 * mUpClick before sending the action.
 */
#include "TaVo_UpDownButton.h"

#include <algorithm>
#include <cmath>

TaVo_UpDownButton* TaVo_UpDownButton::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_UpDownButton* TaVo_UpDownButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_UpDownButton::initCustomControl()
{
    viewRect = bounds();
    mUpClick = YES;
    highlightCell = -1;
    trackingTags.fill(0);
    mouseInside = NO;
    initDrawing();
}

// Places the arrows in fractions of the view's size. In a view of 40 by 20 the left arrow has its
// tip at (4, 10) and its base at x 16 from y 4 to 16; the right one mirrors it with tip 36 and
// base 24.
void TaVo_UpDownButton::initDrawing()
{
    const float w = static_cast<float>(viewRect.size.width), h = static_cast<float>(viewRect.size.height);
    auto arrow = [&](float tip, float base) {
        NSBezierPath* path = NSBezierPath::allocInit();
        path->moveToPoint(NSMakePoint(tip * w, 0.5f * h));
        path->lineToPoint(NSMakePoint(base * w, 0.8f * h));
        path->lineToPoint(NSMakePoint(base * w, 0.2f * h));
        path->closePath();
        return path;
    };
    // The old arrows are released first, so a repeated call does not leak them.
    NSRelease(symbol1Path);
    NSRelease(symbol2Path);
    symbol1Path = arrow(0.1f, 0.4f);
    symbol2Path = arrow(0.9f, 0.6f);
}

void TaVo_UpDownButton::dealloc()
{
    NSRelease(symbol1Path);
    NSRelease(symbol2Path);
    super::dealloc();
}

void TaVo_UpDownButton::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

void TaVo_UpDownButton::resetTrackingRect()
{
    // The previous rectangles go first; otherwise each reset would add another pair and lose the
    // tags of the old one.
    clearTrackingRect();
    const float half = static_cast<float>(viewRect.size.width) / 2;
    for (std::size_t i = 0; i < kHalves; ++i)
        trackingTags[i] = addTrackingRect(
            NSMakeRect(std::trunc(static_cast<float>(i) * half), 0, half, viewRect.size.height), this, nullptr, NO);
}

void TaVo_UpDownButton::clearTrackingRect()
{
    for (NSTrackingRectTag& tag : trackingTags) clearTrackingTag(tag);
}

void TaVo_UpDownButton::mouseEntered(NSEvent* event)
{
    mouseInside = YES;
    const auto found = std::find(trackingTags.begin(), trackingTags.end(), event->trackingNumber());
    // The tag's position is the half's number. A tag that is not in the array leaves highlightCell
    // as it was.
    if (found != trackingTags.end()) highlightCell = found - trackingTags.begin();
    setNeedsDisplay(YES);
}

void TaVo_UpDownButton::mouseExited(NSEvent*)
{
    mouseInside = NO;
    highlightCell = -1;
    setNeedsDisplay(YES);
}

void TaVo_UpDownButton::mouseDown(NSEvent*)
{
    becomeFirstResponderOfWindow();
    setNeedsDisplay(YES);
}

void TaVo_UpDownButton::mouseUp(NSEvent*)
{
    if (mouseInside && !isInactive()) {
        // Set before the action goes out, because the receiver reads upClick while handling it.
        mUpClick = highlightCell != 0;
        sendOwnAction();
    }
    setNeedsDisplay(YES);
}

void TaVo_UpDownButton::drawRect(NSRect)
{
    NSColor* left = style->labelColor();
    NSColor* right = style->labelColor();
    if (isInactive()) left = right = style->genericInactiveColor();
    else if (highlightCell == 0) left = style->genericInactiveColor();
    else if (highlightCell == 1) right = style->genericInactiveColor();
    left->setFill();
    symbol1Path->fill();
    right->setFill();
    symbol2Path->fill();
}
