/*
 * Splits the bounds at mDivisionPoint into two rectangles that serve both painting and hit
 * testing. initCustomControl sets the defaults and then builds the geometry; a later change of the
 * division point rebuilds only the segment rectangles. A click changes either the selection or one
 * lamp, records which in mToggleClicked, and only then sends the action. The setters change state
 * and redraw without sending anything.
 */
#include "TaVo_Switch.h"

#include "TaVo_Rect.h"

#include <algorithm>
#include <cmath>

TaVo_Switch* TaVo_Switch::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_Switch* TaVo_Switch::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_Switch::initCustomControl()
{
    viewRect = bounds();
    mHasToggle = NO;
    mToggleClicked = NO;
    mToggleClickedSegment = 0;
    toggles.fill(NO);
    NSRelease(attributes);
    attributes = NSMutableDictionary::allocInit();
    attributes->setObject(style->menuFont(), NSFontAttributeName);
    NSRelease(labels);
    labels = NSMutableArray::allocInit();
    // One entry per segment must exist from the start, because newLabel replaces entries by index
    // and labelForSegment reads them by index.
    for (NSUInteger i = 0; i < numSegments; ++i) labels->addObject(""_ns);
    mSelectedSegment = 0;
    mDivisionPoint = 0.5f;
    respondToMouse = YES;
    mDrawLabels = YES;
    // Comes last because the geometry is computed from viewRect and mDivisionPoint.
    initDrawing();
}

void TaVo_Switch::initDrawing()
{
    NSRelease(framePath);
    // Inset -1 keeps the path on the edge of the bounds. The line width of 2 is set afterwards,
    // and since drawRect clips to this same path, only the inner half of the stroke, 1 wide,
    // shows.
    framePath = TaVo_Rect::pathWithRect(viewRect, 3, 0, -1, 0);
    framePath->setLineWidth(2.0);
    initTabRects();
    // A height of 22 gives a lamp side of 13 (from 13.2) and a border of 4 (from 9 / 2 = 4.5).
    toggleWidth = static_cast<NSInteger>(0.6 * viewRect.size.height);
    toggleBorder = static_cast<NSInteger>((viewRect.size.height - static_cast<double>(toggleWidth)) / 2);
    toggleRect = NSMakeRect(0, static_cast<CGFloat>(toggleBorder), static_cast<CGFloat>(toggleWidth),
                            static_cast<CGFloat>(toggleWidth));
}

void TaVo_Switch::initTabRects()
{
    const double width = viewRect.size.width, height = viewRect.size.height;
    const double d = mDivisionPoint * width;
    // NSIntegralRect grows the half-unit strip outwards to whole units: d = 50 gives a line from
    // 50 to 51, while d = 50.7 spans 50.7 to 51.2 and so becomes 50 to 52.
    dividerRect = NSIntegralRect(NSMakeRect(d, 0, 0.5, height));
    leftRect = viewRect;
    leftRect.size.width = d;
    rightRect = NSMakeRect(d, 0, (1 - mDivisionPoint) * width, height);
}

void TaVo_Switch::awakeFromNib()
{
    super::awakeFromNib();
    setSelectedSegment(0);
}

void TaVo_Switch::dealloc()
{
    NSRelease(framePath);
    NSRelease(attributes);
    NSRelease(labels);
    super::dealloc();
}

void TaVo_Switch::setSelectedSegment(NSUInteger segment)
{
    if (segment >= numSegments) return;
    mSelectedSegment = segment;
    setNeedsDisplay(YES);
}

void TaVo_Switch::setHasToggle(BOOL flag)
{
    mHasToggle = flag;
    setNeedsDisplay(YES);
}

BOOL TaVo_Switch::getToggleForSegment(NSUInteger segment) const noexcept
{
    // The range test must come first, as it keeps the array from being indexed past its end.
    return segment < numSegments && toggles[segment];
}

void TaVo_Switch::setToggle(BOOL state, NSUInteger segment)
{
    if (segment >= numSegments) return;
    toggles[segment] = state;
    setNeedsDisplay(YES);
}

// Does not ask for a redraw itself; mouseDown does that once the action has been sent.
void TaVo_Switch::toggleToggleForSegment(NSUInteger segment)
{
    if (segment >= numSegments) return;
    toggles[segment] = !toggles[segment];
}

NSString* TaVo_Switch::labelForSegment(NSUInteger segment) const
{
    if (segment >= numSegments) return ""_ns;
    return static_cast<NSString*>(labels->objectAtIndex(segment));
}

void TaVo_Switch::newLabel(NSString* label, NSUInteger segment)
{
    if (segment < numSegments) labels->replaceObjectAtIndex(segment, label);
    setNeedsDisplay(YES);
}

void TaVo_Switch::setDrawLabels(BOOL flag)
{
    mDrawLabels = flag;
    setNeedsDisplay(YES);
}

void TaVo_Switch::setDivisionPoint(float point)
{
    // Outside 0...1 the segments would turn inside out; a NaN would reach the drawing.
    if (std::isnan(point)) return;
    mDivisionPoint = std::clamp(point, 0.0f, 1.0f);
    initTabRects();
    setNeedsDisplay(YES);
}

void TaVo_Switch::mouseDown(NSEvent* event)
{
    // Focus moves even when the switch is a caption, since this precedes the respondToMouse test.
    becomeFirstResponderOfWindow();
    // A caption ("Model"): neither the selection nor a lamp changes, nothing is sent.
    if (!respondToMouse) return;
    const NSPoint p = locationOf(event);
    const double d = mDivisionPoint * viewRect.size.width;
    const NSUInteger segment = p.x >= d ? 1 : 0;
    // The distance from the clicked segment's own left edge. With width 100, an even split, lamp
    // side 13 and border 4, a click at x = 60 gives segment 1 and offset 10, within the limit of
    // 17, so the lamp flips; x = 70 gives 20 and selects the segment. The height of the click is
    // not tested, and the left border counts as part of the lamp.
    const double offset = std::trunc(p.x - static_cast<double>(segment) * d);
    if (mHasToggle && offset <= static_cast<double>(toggleWidth + toggleBorder)) {
        toggleToggleForSegment(segment);
        mToggleClicked = YES;
        mToggleClickedSegment = static_cast<NSInteger>(segment);
    } else {
        mSelectedSegment = segment;
        // mToggleClickedSegment keeps its earlier value here, so it is meaningful only while
        // mToggleClicked is YES.
        mToggleClicked = NO;
    }
    // Sent after both branches have stored their result, because the receiver reads it during the
    // action.
    sendOwnAction();
    setNeedsDisplay(YES);
}

void TaVo_Switch::drawRect(NSRect)
{
    NSGraphicsContext::saveGraphicsState();
    // The segments are filled as plain rectangles; this clip is what rounds the bar's corners. The
    // saved graphics state takes the clip away again at the end.
    framePath->addClip();
    for (NSUInteger i = 0; i < numSegments; ++i) {
        const NSRect r = i == 0 ? leftRect : rightRect;
        (i == mSelectedSegment ? style->tabOnColor() : style->tabOffColor())->setFill();
        NSRectFill(r);
        attributes->setObject(NSColor::blackColor(), NSForegroundColorAttributeName);
        // Over the whole switch, once per segment.
        style->highlightGradient()->fillPath(framePath, viewRect);
        if (mHasToggle) {
            toggleRect.origin.x = static_cast<CGFloat>(toggleBorder) + r.origin.x;
            NSBezierPath* lamp = TaVo_Rect::pathWithRect(toggleRect, 3, 0, -1, 0);
            lamp->setLineWidth(1.0);
            (toggles[i] ? style->targetOnColor() : style->targetOffColor())->setFill();
            lamp->fill();
            NSColor::blackColor()->setStroke();
            lamp->strokeInside();
            // Each pass makes a new path that this method owns, so it is released before the next
            // segment.
            lamp->release();
        }
        if (mDrawLabels) {
            NSString* label = labelForSegment(i);
            const double th = NSStringDrawing::sizeWithAttributes(label, attributes).height;
            // The label starts past the lamp and a border on both sides of it, 13 + 2 × 4 = 21
            // with the sizes above, or 6 in from the segment's edge without lamps.
            const double x = std::trunc(r.origin.x) +
                             static_cast<double>(mHasToggle ? toggleWidth + 2 * toggleBorder : 6);
            // Centres the text and then raises it by an eighth of its height: a segment 22 high
            // with text 16 high gives 3 + 2 = 5.
            const double y = std::trunc(r.origin.y + (r.size.height - th) / 2) + th / 8;
            NSStringDrawing::drawAtPoint(label, NSMakePoint(x, y), attributes);
        }
    }
    // The divider and the outline come after the loop so that neither segment's fill covers them.
    NSColor::blackColor()->setFill();
    NSRectFill(dividerRect);
    NSColor::blackColor()->setStroke();
    framePath->stroke();
    NSGraphicsContext::restoreGraphicsState();
}
