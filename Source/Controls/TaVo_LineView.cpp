/*
 * Turns stored levels, times, curvatures and proportions into one Bezier curve, and turns mouse
 * drags back into levels and times. The writers of these values raise mRecomputePath, and the next
 * drawRect has recomputePath rebuild linePath and the handle corners together before it draws over
 * the cached background. A press goes through detectHandleFromPoint, which leaves the allowed
 * directions and the grab offsets for mouseDragged; that writes through newTime and newPoint, the
 * same way in as the owner's values. The arrays must exist before initCustomView, which writes a
 * preset into them.
 */
#include "TaVo_LineView.h"

#include "TaVo_Rect.h"
#include "TaVo_Travel.h"

#include <cmath>
#include <new>

namespace {

// Truncation toward zero to a whole number of points.
SInt32 Trunc(double value) { return static_cast<SInt32>(std::trunc(value)); }

// Beyond this truncated distance from every point a press grabs nothing.
constexpr SInt32 kGrabDistance = 15;
constexpr float kFullProportion = 100; // percent

// One layout for setMode to copy. The arrays hold at most three segments, hence four points; a
// shorter layout leaves the rest zero, and only the first segments + 1 points are read.
struct Preset {
    UInt32 segments;
    float points[4];
    float times[3];
    float proportion;
    UInt32 axis[4];
    UInt32 axisCount; // the codes set; the rest keep theirs
    BOOL drawHandles;
    BOOL y_asymetric;
};

// Attack, decay (with the sustain level) and release.
constexpr Preset kEnvelope{3, {0, 1, 1, 0}, {0.1f, 0.2f, 1.0f}, 33.3f, {3, 2, 0, 2}, 4, YES, YES};
// The pitch envelope: ratio, decay, bend.
constexpr Preset kPitchEnvelope{3, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1}, 33.3f, {3, 0, 2, 1}, 4, YES, NO};
// One curve from the bottom left to the top right.
constexpr Preset kSingleCurve{1, {0, 1}, {1}, 100, {3}, 1, NO, NO};

} // namespace

// On failure initMemory has already released the view, so nil is returned here without a second
// release.
TaVo_LineView* TaVo_LineView::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    if (!initMemory()) return nil;
    initCustomView();
    return this;
}

TaVo_LineView* TaVo_LineView::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    if (!initMemory()) return nil;
    initCustomView();
    return this;
}

// Sizes each array for the maximum once, so that setMode can change the number of segments without
// allocating. Points, axis codes and handles get one entry more than segments, since n segments
// join n + 1 points.
BOOL TaVo_LineView::initMemory()
{
    maxSegments = kMaxSegments;
    try {
        points.assign(maxSegments + 1, 0);
        times.assign(maxSegments, 0);
        curves.assign(maxSegments, 0);
        proportions.assign(maxSegments, 0);
        axis.assign(maxSegments + 1, 0);
        handlesX.assign(maxSegments + 1, 0);
        handlesY.assign(maxSegments + 1, 0);
    } catch (const std::bad_alloc&) {
        release();
        return NO;
    }
    return YES;
}

// The order matters: initDrawing reads viewRect, setupInitPath sets the segment count that
// setScaleWithMinY takes maxX from, and normaliseAllPoints needs the scale. With the scale 0 to 1
// the preset's levels come through unchanged.
void TaVo_LineView::initCustomView()
{
    mInit = YES;
    backgroundLayer.release();
    handleLayer.release();
    dragHandle = -1;
    mMouseButtonDown = mMouseInside = highlighted = NO;
    horizontalDrag = verticalDrag = YES;
    viewRect = bounds();
    initDrawing();
    useCurves = useProportions = YES;
    drawHandles = YES;
    y_asymetric = NO;
    setupInitPath();
    setScaleWithMinY(0, 1);
    normaliseAllPoints();
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

// Builds the frame and an empty curve path from viewRect, releasing any earlier pair first. The
// inset of pathRect by handleRadius leaves a margin of half a handle: a view of 200 by 100 gives a
// pathRect of 192 by 92 at (4, 4).
void TaVo_LineView::initDrawing()
{
    NSRelease(framePath);
    framePath = TaVo_Rect::pathWithRect(viewRect, 5, 0, -1, 0);
    NSRelease(linePath);
    linePath = NSBezierPath::allocInit();
    linePath->setLineWidth(1);
    linePath->setLineJoinStyle(NSMiterLineJoinStyle);
    linePath->setMiterLimit(0.2);
    linePath->setFlatness(1.0);
    handleSize = 8;
    handleRadius = static_cast<UInt32>(handleSize * 0.5f);
    pathRect = NSIntegralRect(NSInsetRect(viewRect, handleRadius, handleRadius));
}

// The pointer is shown first: a hide not matched by an unhide would outlive the view and leave the
// whole application without a pointer.
void TaVo_LineView::dealloc()
{
    showPointer();
    NSRelease(framePath);
    NSRelease(linePath);
    framePath = linePath = nil;
    super::dealloc();
}

// Changes only the scale: levels already stored are not converted. Without proportions maxX is the
// sum of the times, by which recomputePath divides each one, so it must be worked out again when
// times change.
void TaVo_LineView::setScaleWithMinY(float minimum, float maximum)
{
    minY = minimum;
    maxY = maximum;
    rangeY = maxY - minY;
    minX = 0;
    if (useProportions) {
        maxX = static_cast<float>(mNumSegments);
    } else {
        maxX = 0;
        for (UInt32 i = 0; i < mNumSegments; ++i) maxX += times[i];
    }
}

float TaVo_LineView::normalisePoint(float value) const
{
    return (value - minY) / (rangeY != 0 ? rangeY : 1);
}

// Treats the stored points as raw values and overwrites them with levels, so a second call under a
// scale other than 0 to 1 converts them again. On a scale of 20 to 120, 70 becomes 0.5 and then 0.
void TaVo_LineView::normaliseAllPoints()
{
    for (UInt32 i = 0; i <= mNumSegments; ++i) points[i] = HeldToUnitRange(normalisePoint(points[i]));
}

float TaVo_LineView::valueForPoint(UInt32 index) const { return index <= mNumSegments ? points[index] : 0; }
float TaVo_LineView::timeForSegment(UInt32 index) const { return index < mNumSegments ? times[index] : 0; }
float TaVo_LineView::curveForSegment(UInt32 index) const { return index < mNumSegments ? curves[index] : 0; }
float TaVo_LineView::proportionForSegment(UInt32 index) const
{
    return index < mNumSegments ? proportions[index] : 0;
}
float TaVo_LineView::axisForPoint(UInt32 index) const
{
    return index <= mNumSegments ? static_cast<float>(axis[index]) : 0;
}

// Takes a value in the owner's scale, not a level: on a scale of 0 to 200, 50 is stored as 0.25.
void TaVo_LineView::newPoint(float value, UInt32 index)
{
    if (index > mNumSegments) return;
    points[index] = HeldToUnitRange(normalisePoint(value));
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

void TaVo_LineView::newTime(float value, UInt32 segment)
{
    if (segment >= mNumSegments) return;
    times[segment] = HeldToUnitRange(value);
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

// A finite curvature is stored unclamped. recomputePath moves a control point by a quarter of it
// times the segment's width, so beyond 4 or -4 that point passes the other end of the segment.
void TaVo_LineView::newCurve(float value, UInt32 segment)
{
    if (segment >= mNumSegments) return;
    curves[segment] = std::isfinite(value) ? value : 0;
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

void TaVo_LineView::newProportion(float value, UInt32 segment)
{
    if (segment >= mNumSegments) return;
    proportions[segment] = HeldToRange(value, 0, kFullProportion);
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

// Fills the entries beyond the current segments too, but setMode puts those it brings into use
// back to 0.
void TaVo_LineView::setGlobalCurve(float value)
{
    const float curve = std::isfinite(value) ? value : 0;
    for (float& c : curves) c = curve;
    mRecomputePath = YES;
    setNeedsDisplay(YES);
}

// The value is held to the range before the cast, as converting a negative float to an unsigned
// integer is undefined. 2.7 becomes 2.
void TaVo_LineView::newAxis(float value, UInt32 index)
{
    if (index > mNumSegments) return;
    axis[index] = static_cast<UInt32>(HeldToRange(value, kTimeAndLevel, kFixed));
}

// The preset's points are copied as levels, without passing through the scale. An unknown mode is
// stored but keeps the former segments and flags. Mode 3 sets only the code of point 0, so point 1
// keeps the code of the mode before.
void TaVo_LineView::setMode(UInt32 newMode)
{
    mMode = newMode;
    const Preset* preset = newMode == 1 ? &kEnvelope : newMode == 2 ? &kPitchEnvelope : newMode == 3 ? &kSingleCurve : nullptr;
    if (!preset) return;
    mNumSegments = preset->segments;
    for (UInt32 i = 0; i <= preset->segments; ++i) points[i] = preset->points[i];
    for (UInt32 i = 0; i < preset->segments; ++i) {
        times[i] = preset->times[i];
        curves[i] = 0;
        proportions[i] = preset->proportion;
    }
    for (UInt32 i = 0; i < preset->axisCount; ++i) axis[i] = preset->axis[i];
    drawHandles = preset->drawHandles;
    y_asymetric = preset->y_asymetric;
}

// Walks the segments from left to right, carrying x and y from one to the next, and records the
// handle corner at each end. In a 200 by 100 view in mode 1, the first segment is 33.3 * 1.92 *
// 0.1 = 6.4 wide, runs from (4, 0) to (10.4, 92) and puts its handle at (6, 88). Needs at least
// one segment, as last is the count minus 1.
void TaVo_LineView::recomputePath()
{
    linePath->removeAllPoints();
    // The baseline is the view's bottom edge for the envelope, and otherwise the bottom of
    // pathRect. With handles and no asymmetry a handle's height is kept free below and above: in a
    // view 100 high b is 12 and H is 76, so level 0.5 falls at 50, the middle.
    SInt32 b = y_asymetric ? Trunc(viewRect.origin.y) : Trunc(pathRect.origin.y);
    if (!y_asymetric && drawHandles) b = Trunc(b + handleSize);
    const SInt32 W = Trunc(pathRect.size.width);
    SInt32 H = Trunc(pathRect.size.height);
    // A view too low for the margins draws its curve flat rather than upside down.
    if (!y_asymetric && drawHandles) H = std::max(0, Trunc(H - 2 * handleSize));
    double x = pathRect.origin.x;
    double y = b + H * points[0];
    linePath->moveToPoint(NSMakePoint(x, y));
    const UInt32 last = mNumSegments - 1;
    for (UInt32 i = 0; i < mNumSegments; ++i) {
        float k = useCurves && std::fabs(curves[i]) >= 0.001f ? curves[i] : 0;
        float w = 0;
        if (useProportions)
            w = static_cast<float>(std::max(0.0, proportions[i] * (W * 0.01) * times[i]));
        else if (maxX > 0)
            w = std::max(0.0f, static_cast<float>(W) * times[i] / maxX);
        // The pitch envelope's last segment takes the width that is left, whatever its time. With
        // W = 192 it ends at 196.5, and its handle lands at 192, which fills the last 8 points of
        // a view 200 wide.
        if (mMode == 2 && i == last) w = static_cast<float>(W - x);
        const float y0 = static_cast<float>(H) * points[i];
        const float y1 = static_cast<float>(H) * points[i + 1];
        bool rising = false;
        float d = 0;
        if (y0 == y1) {
            k = 0; // a flat segment is always straight
        } else {
            rising = points[i + 1] > points[i];
            // The vertical pull of the control points is limited to the segment's width, so that a
            // tall, narrow segment does not bend out of proportion.
            d = std::min(std::fabs(y0 - y1), w);
        }
        // Makes up for the shift to the handle's corner at the end of the loop: 4.5 is added where
        // 3.5 was taken off, so each joint moves the curve one point further right.
        if (i > 0) w = w + static_cast<float>(handleRadius) + 0.5f;
        float e = 0;
        // The envelope's last segment stops 3.5 points short in width and as much above its level,
        // which leaves room for the vertical drop to the baseline.
        if (i == last && y_asymetric) {
            e = handleSize * 0.5f - 0.5f;
            w = w - e;
        }
        const double x1 = x + w;
        const double end = b + y1 + e;
        const NSPoint endPoint = NSMakePoint(x1, end);
        // Positive: the first control point lies level with the carried start y and the second
        // straight above or below the end, so the curve arrives vertically. The negative case
        // mirrors this, leaving vertically and arriving level.
        if (k > 0) {
            const double rise = 0.25 * k * d;
            linePath->curveToPoint(endPoint, NSMakePoint(x + 0.25 * k * w, y),
                                   NSMakePoint(x1, rising ? end - rise : end + rise));
        } else if (k < 0) {
            const double steep = 0.25 * -k * d;
            linePath->curveToPoint(endPoint, NSMakePoint(x, rising ? y + steep : y - steep),
                                   NSMakePoint(x1 - 0.25 * -k * w, end));
        } else {
            linePath->lineToPoint(endPoint);
        }
        // The drop ends the outline on the baseline, where the preset's point 0 also starts it, so
        // the fill gets a flat bottom edge. The last handle then sits on the baseline.
        if (i == last && y_asymetric) {
            linePath->lineToPoint(NSMakePoint(x1, b));
            y = b;
        } else {
            y = end - handleRadius;
        }
        x = x1 - (handleRadius - 0.5);
        if (mMode == 2 && i == last) x -= 0.5;
        // The handle of point i + 1, centred on the segment's end; the next segment
        // starts from this shifted point.
        handlesX[i] = Trunc(x);
        handlesY[i] = Trunc(y);
    }
}

// Measures in coordinates that start at pathRect's corner, and gives each segment an equal share
// of the width rather than its proportion. With the envelope preset and W = 192 the points lie at
// x = 6, 18 and 82, truncated at each step. Leaves the drag flags and offsets for mouseDragged, so
// it is more than a query.
SInt32 TaVo_LineView::detectHandleFromPoint(NSPoint point)
{
    const SInt32 W = Trunc(pathRect.size.width), H = Trunc(pathRect.size.height);
    const SInt32 px = Trunc(point.x), py = Trunc(point.y);
    SInt32 best = kGrabDistance, found = -1, x = 0;
    for (UInt32 j = 0; j <= mNumSegments; ++j) {
        SInt32 y = 0;
        if (j > 0) {
            x = Trunc(x + static_cast<float>(W) * times[j - 1] / static_cast<float>(mNumSegments));
            if (mMode == 2 && j == mNumSegments) x = W;
            y = Trunc(static_cast<float>(H) * points[j]);
        }
        const double dx = x - px, dy = y - py;
        const SInt32 distance = Trunc(std::sqrt(dx * dx + dy * dy));
        // Equal distances go to the later point, so where points coincide the last one is grabbed
        // and can be pulled away from the others. As distances are truncated, 15.9 still counts as
        // 15.
        if (distance <= best) {
            found = static_cast<SInt32>(j);
            best = distance;
            // Keeps the gap between pointer and point, so that the point does not jump to the
            // pointer at the first drag.
            handle_x_offset = x - px;
            handle_y_offset = y - py;
        }
    }
    horizontalDrag = verticalDrag = YES;
    if (found < 0) return -1;
    // Point 0 starts the curve and never moves, whatever its code says.
    const UInt32 code = found == 0 ? kFixed : axis[static_cast<UInt32>(found)];
    if (code == kTimeOnly) verticalDrag = NO;
    if (code == kLevelOnly) horizontalDrag = NO;
    // A fixed point that is nearest makes the press grab nothing, even when a movable one is also
    // within reach.
    if (code == kFixed) {
        horizontalDrag = verticalDrag = NO;
        return -1;
    }
    return found;
}

// The vertical lines reuse the horizontal step, so the cells are square. A view 200 by 100 gets a
// step of 11: lines up to 88 in height and 18 across, with the remainder left at the top and
// right.
void TaVo_LineView::drawBackgroundPattern()
{
    style->graphicGuideColor()->setFill();
    const SInt32 g = Trunc(viewRect.size.height / 9);
    for (SInt32 n = 1; n <= 8; ++n)
        NSRectFill(NSMakeRect(viewRect.origin.x, viewRect.origin.y + n * g, viewRect.size.width, 0.5));
    // A view lower than 9 points has no grid step: no vertical lines.
    if (g <= 0) return;
    const SInt32 count = Trunc(viewRect.size.width / g);
    for (SInt32 n = 1; n <= count; ++n)
        NSRectFill(NSMakeRect(viewRect.origin.x + n * g, viewRect.origin.y, 0.5, viewRect.size.height));
}

// The background is filled before the clip is set, and the grid after it, so the lines are cut off
// at the rounded corners. The clip ends with the graphics state that render restores.
void TaVo_LineView::renderLayers(CGContextRef context)
{
    backgroundLayer.render(context, viewRect.size, [&] {
        style->controlFillColor()->setFill();
        framePath->fill();
        framePath->addClip();
        drawBackgroundPattern();
    });
    const NSRect square = NSMakeRect(0, 0, handleSize, handleSize);
    handleLayer.render(context, square.size, [&] {
        NSBezierPath* corners = TaVo_Rect::pathWithRect(square, 3, 0, -1, 6);
        corners->setLineWidth(2);
        style->controlFillColor()->colorWithAlphaComponent(0.5)->setFill();
        NSRectFill(square);
        style->dragHandleColor()->setStroke();
        corners->strokeInside();
        corners->release();
    });
}

// Without a context it returns before any flag is cleared, so the pending rendering is done at a
// later display. The handles must be drawn after recomputePath, which places them.
void TaVo_LineView::drawRect(NSRect)
{
    CGContextRef port = currentPort();
    if (!port) return;
    if (mInit) {
        renderLayers(port);
        mInit = NO;
    }
    backgroundLayer.drawAtPoint(port, NSZeroPoint);
    if (mRecomputePath) recomputePath();
    NSGraphicsContext::saveGraphicsState();
    framePath->addClip();
    if (!isInactive()) {
        style->graphicFillColor()->setFill();
        linePath->fill();
        style->graphicStrokeColor()->setStroke();
        linePath->stroke();
        // Handle i marks point i + 1, so the loop over the segments draws none for point 0.
        if (highlighted && drawHandles)
            for (UInt32 i = 0; i < mNumSegments; ++i)
                handleLayer.drawAtPoint(port, NSMakePoint(handlesX[i], handlesY[i]));
    } else {
        NSColor* inactive = style->genericInactiveColor()->colorWithAlphaComponent(0.25);
        inactive->setFill();
        linePath->fill();
        inactive->setStroke();
        linePath->stroke();
    }
    NSGraphicsContext::restoreGraphicsState();
    mRecomputePath = NO;
}

// mMouseButtonDown is left set on purpose: mouseUp needs it to send the end of a gesture already
// begun.
void TaVo_LineView::setIsInactive(BOOL flag)
{
    super::setIsInactive(flag);
    if (!flag) return;
    dragHandle = -1;
    showPointer();
}

void TaVo_LineView::viewWillMoveToWindow(NSWindow* newWindow)
{
    if (newWindow != window()) {
        showPointer();
        mMouseButtonDown = mMouseInside = highlighted = NO;
        dragHandle = -1;
    }
    super::viewWillMoveToWindow(newWindow);
}

// NSCursor counts its hides and needs as many unhides. The flag keeps the view to one of each,
// however often either method is called.
void TaVo_LineView::hidePointer()
{
    if (mPointerHidden) return;
    NSCursor::hide();
    mPointerHidden = YES;
}

void TaVo_LineView::showPointer()
{
    if (!mPointerHidden) return;
    NSCursor::unhide();
    mPointerHidden = NO;
}

void TaVo_LineView::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

// Reads the pointer's position directly, since a view that moves under a resting pointer may get
// no entered or exited event. Outside a window the flags stay as they were.
void TaVo_LineView::resetTrackingRect()
{
    if (NSWindow* own = window()) {
        const NSPoint pointer = convertPointFromView(own->mouseLocationOutsideOfEventStream(), nil);
        mMouseInside = highlighted = mouse(pointer, viewRect);
    }
    replaceTrackingRect(trackingTag);
    setNeedsDisplay(YES);
}

void TaVo_LineView::mouseEntered(NSEvent*)
{
    mMouseInside = highlighted = YES;
    setNeedsDisplay(YES);
}

// During a press the handles stay visible outside the view; mouseUp then takes them away.
void TaVo_LineView::mouseExited(NSEvent*)
{
    mMouseInside = NO;
    if (!mMouseButtonDown) {
        highlighted = NO;
        setNeedsDisplay(YES);
    }
    endMouseWheelGesture();
}

// The begin code goes out even when no point was grabbed, and mouseUp sends the matching end. In
// that case the last edited segment and point keep their former values.
void TaVo_LineView::mouseDown(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    if (isInactive()) return;
    mMouseButtonDown = YES;
    dragHandle = detectHandleFromPoint(locationOf(event));
    if (dragHandle >= 0) hidePointer();
    // The press's action already names the grabbed point, so the owner opens its
    // gesture on the parameters the drags will change, and closes the same ones.
    if (dragHandle >= 1) {
        mLastEditHandle = static_cast<UInt32>(dragHandle);
        mLastEditSegment = mLastEditHandle - 1;
    }
    sendActionWithGesture(kGestureBegin);
}

// Inverts the layout by proportions: the width used by the earlier segments is subtracted, and the
// rest divided by this segment's full share. With W = 192, an earlier time of 0.1 and proportions
// of 33.3, a position of 38.4 gives (38.4 - 6.4) / 63.9, about 0.5. Later points move along, as
// their positions add up from the left.
void TaVo_LineView::mouseDragged(NSEvent* event)
{
    if (isInactive() || dragHandle < 1) return;
    const auto h = static_cast<UInt32>(dragHandle);
    const UInt32 s = h - 1;
    const NSPoint p = locationOf(event);
    if (horizontalDrag) {
        float before = 0;
        for (UInt32 k = 0; k < s; ++k) before += times[k] * proportions[k];
        const auto Wf = static_cast<float>(pathRect.size.width);
        const float share = Wf * proportions[s] / kFullProportion;
        // A segment with no share of the width has no time to read from a position, and the
        // division would be by zero.
        if (share > 0) {
            const float t = (static_cast<float>(p.x) + handle_x_offset - Wf * before / kFullProportion) / share;
            newTime(HeldToUnitRange(t), s);
        }
    }
    if (verticalDrag) {
        if (auto level = TravelPosition(static_cast<float>(p.y) + handle_y_offset, 0, static_cast<float>(pathRect.size.height)))
            newPoint(HeldToUnitRange(*level), h);
    }
    mLastEditSegment = s;
    mLastEditHandle = h;
    sendActionWithGesture(kGestureValueChange);
}

// The flag is read before it is cleared, so the end code is sent only for a press that mouseDown
// accepted, not for one on a greyed view or one forgotten at a window change.
void TaVo_LineView::mouseUp(NSEvent*)
{
    const BOOL pressed = mMouseButtonDown;
    mMouseButtonDown = NO;
    dragHandle = -1;
    showPointer();
    // Released outside: the handles go with the hover.
    if (!mMouseInside && highlighted) {
        highlighted = NO;
        setNeedsDisplay(YES);
    }
    if (pressed) sendActionWithGesture(kGestureEnd);
}
