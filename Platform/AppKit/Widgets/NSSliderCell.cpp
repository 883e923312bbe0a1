/*
 * Holds a slider's range, type and value, turns mouse points into values and draws the linear or
 * circular form. The range setters and the tracking methods store the value through
 * setDoubleValue, which keeps it between mMinValue and mMaxValue. valueAtPoint maps a position to
 * a fraction of the range and drawWithFrame maps proportion() back to a knob or dot, so a change
 * to the geometry of one has to be made in the other.
 */
#include <AppKit/NSSliderCell.h>

#include <AppKit/NSBezierPath.h>
#include <AppKit/NSCoder.h>
#include <AppKit/NSColor.h>
#include <AppKit/NSView.h>

#include <Foundation/NSString.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr CGFloat kKnobSize = 12;    // a linear slider's knob
constexpr CGFloat kGrooveWidth = 4;
constexpr CGFloat kDotSize = 4;      // the dial's mark
constexpr CGFloat kDotInset = 5;     // its centre from the dial's rim

bool IsVertical(NSRect frame) { return frame.size.height > frame.size.width; }

NSRect DialRect(NSRect frame)
{
    // The largest centred square with a point to spare at both ends of the shorter side. A 30 by
    // 20 frame gives side 18 at offset (6, 1).
    const CGFloat side = std::max<CGFloat>(0, std::min(frame.size.width, frame.size.height) - 2);
    return NSMakeRect(frame.origin.x + (frame.size.width - side) / 2, frame.origin.y + (frame.size.height - side) / 2,
                      side, side);
}

} // namespace

NSSliderCell* NSSliderCell::initTextCell(NSString* string)
{
    if (!super::initTextCell(string)) return nil;
    setDoubleValue(0);
    return this;
}

NSSliderCell* NSSliderCell::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    if (coder->containsValueForKey("minValue"_ns)) setMinValue(coder->decodeDoubleForKey("minValue"_ns));
    if (coder->containsValueForKey("maxValue"_ns)) setMaxValue(coder->decodeDoubleForKey("maxValue"_ns));
    if (coder->containsValueForKey("sliderType"_ns))
        setSliderType(coder->decodeIntegerForKey("sliderType"_ns) == NSInteger{NSCircularSlider} ? NSCircularSlider
                                                                                        : NSLinearSlider);
    setDoubleValue(doubleValue());
    return this;
}

void NSSliderCell::setMinValue(double value)
{
    // Written as a negation so that NaN is refused along with a minimum above the maximum. Equal
    // bounds are allowed.
    if (!(value <= mMaxValue)) return;
    mMinValue = value;
    // Clamps the current value to the new range: raising the minimum to 5 moves a value of 3 to 5.
    setDoubleValue(doubleValue());
}

void NSSliderCell::setMaxValue(double value)
{
    if (!(value >= mMinValue)) return;
    mMaxValue = value;
    setDoubleValue(doubleValue());
}

void NSSliderCell::setDoubleValue(double value)
{
    // NaN needs its own test because std::clamp would return it unchanged. The range setters keep
    // the minimum at or below the maximum, which std::clamp requires.
    super::setDoubleValue(std::isnan(value) ? mMinValue : std::clamp(value, mMinValue, mMaxValue));
}

double NSSliderCell::proportion() const
{
    const double range = mMaxValue - mMinValue;
    // An empty range counts as 0, which avoids dividing by zero.
    return range > 0 ? (doubleValue() - mMinValue) / range : 0;
}

double NSSliderCell::valueAtPoint(NSPoint point, NSRect frame) const
{
    double t = 0;
    if (mType == NSCircularSlider) {
        const CGFloat dx = point.x - NSMidX(frame), dy = point.y - NSMidY(frame);
        if (dx == 0 && dy == 0) return doubleValue(); // the centre has no angle
        // Clockwise from the top of an unflipped view; a flipped one has y downward.
        double angle = std::atan2(dx, controlView() && controlView()->isFlipped() ? -dy : dy);
        // The left half comes out negative and gets a full turn added. In an unflipped 100 by 100
        // frame at the origin, the point (0, 50) gives -pi/2, then 3pi/2, so t = 0.75.
        if (angle < 0) angle += 2 * std::numbers::pi;
        t = angle / (2 * std::numbers::pi);
    } else {
        const bool vertical = IsVertical(frame);
        const CGFloat travel = (vertical ? frame.size.height : frame.size.width) - kKnobSize;
        // A frame no longer than the knob leaves no travel, so the value stays; the zero frame
        // used for a nil view ends here too.
        if (!(travel > 0)) return doubleValue();
        const CGFloat along = vertical ? point.y - frame.origin.y : point.x - frame.origin.x;
        // Measured from where the knob's centre stands at the minimum. In a frame 112 wide the
        // travel is 100, so 56 points along gives t = 0.5.
        t = std::clamp((along - kKnobSize / 2) / travel, 0.0, 1.0);
        // In a flipped view y grows downward; inverting keeps the minimum at the bottom.
        if (vertical && controlView() && controlView()->isFlipped()) t = 1 - t;
    }
    return mMinValue + (mMaxValue - mMinValue) * t;
}

BOOL NSSliderCell::startTrackingAt(NSPoint startPoint, NSView* view)
{
    setDoubleValue(valueAtPoint(startPoint, view ? view->bounds() : NSZeroRect));
    return YES;
}

BOOL NSSliderCell::continueTracking(NSPoint, NSPoint currentPoint, NSView* view)
{
    setDoubleValue(valueAtPoint(currentPoint, view ? view->bounds() : NSZeroRect));
    return YES;
}

void NSSliderCell::stopTracking(NSPoint, NSPoint, NSView*, BOOL) {}

void NSSliderCell::drawWithFrame(NSRect frame, NSView* view)
{
    const bool flipped = view && view->isFlipped();
    const double t = proportion();
    NSColor* face = NSColor::colorWithCalibratedWhite(isHighlighted() ? 0.85 : 0.75, 1);
    NSColor* edge = NSColor::colorWithCalibratedWhite(0.3, 1);
    if (mType == NSCircularSlider) {
        const NSRect dial = DialRect(frame);
        NSBezierPath* outline = NSBezierPath::bezierPathWithOvalInRect(NSInsetRect(dial, 0.5, 0.5));
        face->setFill();
        outline->fill();
        edge->setStroke();
        outline->stroke();
        const double angle = t * 2 * std::numbers::pi;
        const CGFloat reach = dial.size.width / 2 - kDotInset;
        // The angle runs clockwise from the top, so the sine gives x and the cosine gives y.
        const CGFloat x = NSMidX(dial) + reach * std::sin(angle);
        const CGFloat y = NSMidY(dial) + (flipped ? -1 : 1) * reach * std::cos(angle);
        edge->setFill();
        NSBezierPath::bezierPathWithOvalInRect(NSMakeRect(x - kDotSize / 2, y - kDotSize / 2, kDotSize, kDotSize))->fill();
        return;
    }
    const bool vertical = IsVertical(frame);
    const CGFloat length = vertical ? frame.size.height : frame.size.width;
    // Offset of the knob's lower edge in coordinates: length 112 and t = 0.5 give 50, so the
    // centre is at 56, where valueAtPoint reads 0.5 again.
    const CGFloat along = (length - kKnobSize) * (vertical && flipped ? 1 - t : t);
    const NSRect groove = vertical ? NSMakeRect(NSMidX(frame) - kGrooveWidth / 2, frame.origin.y + kKnobSize / 2,
                                                kGrooveWidth, frame.size.height - kKnobSize)
                                   : NSMakeRect(frame.origin.x + kKnobSize / 2, NSMidY(frame) - kGrooveWidth / 2,
                                                frame.size.width - kKnobSize, kGrooveWidth);
    edge->setFill();
    NSBezierPath::bezierPathWithRoundedRect(groove, kGrooveWidth / 2, kGrooveWidth / 2)->fill();
    const NSRect knob = vertical ? NSMakeRect(NSMidX(frame) - kKnobSize / 2, frame.origin.y + along, kKnobSize, kKnobSize)
                                 : NSMakeRect(frame.origin.x + along, NSMidY(frame) - kKnobSize / 2, kKnobSize, kKnobSize);
    NSBezierPath* knobPath = NSBezierPath::bezierPathWithOvalInRect(NSInsetRect(knob, 0.5, 0.5));
    face->setFill();
    knobPath->fill();
    edge->setStroke();
    knobPath->stroke();
}
