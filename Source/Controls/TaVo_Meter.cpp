/*
 * Turns two channel levels into a pair of bars with clip lamps. A refresh takes the square root of
 * a level, lights the lamp at the top of the scale, lets the bar follow and asks for a redraw. The
 * draw first renders the cached pictures of one channel if they are stale, then lays down the
 * unlit or lamp-lit picture for each channel and clips the fully lit one to the level's length.
 * The lamp counters join the two halves: a refresh sets them, a draw counts them down, and a lit
 * one keeps a silent meter refreshing.
 */
#include "TaVo_Meter.h"

#include "TaVo_Range.h"

#include <cmath>

namespace {

// Segments every 3 points along the bar: unlit ones 0.5 point thick, lit ones 1.
constexpr NSInteger kSegmentPitch = 3;
constexpr double kUnlitThickness = 0.5;
constexpr double kLitThickness = 1.0;
constexpr double kUnlitWhite = 0.2;

// The display law: the square root of the level; below 0 and NaN show as 0.
float Root(float level) { return level > 0 ? std::sqrt(level) : 0.0f; }

} // namespace

TaVo_Meter* TaVo_Meter::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_Meter* TaVo_Meter::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_Meter::initCustomControl()
{
    style = TaVo_GUIStyle::sharedStyle();
    imageManager = TaVo_ImageManager::sharedImageManager();
    viewRect = bounds();
    vertical = viewRect.size.height > viewRect.size.width; // a square meter is horizontal
    meterRect = viewRect;
    channelRect = viewRect;
    if (vertical) {
        meterRect.size.height = std::max(0.0, viewRect.size.height - kClipZone);
        // A view 20 points wide gives two channels of 9, at x 0 and 10, with a gap of one point
        // between them. The maximum with 0 keeps a very small view from getting a negative size.
        channelRect.size.width = std::max(0.0, viewRect.size.width * 0.5 - 1);
    } else {
        meterRect.size.width = std::max(0.0, viewRect.size.width - kClipZone);
        channelRect.size.height = std::max(0.0, viewRect.size.height * 0.5 - 1);
    }
    clipRect1 = clipRect2 = meterRect;
    NSColor* colour = style->masterMeterColor();
    NSRetain(colour);
    NSRelease(mMeterColor);
    mMeterColor = colour;
    mAmp1 = mAmp2 = 0;
    mClipCounter1 = mClipCounter2 = 0;
    // 0.001, compared with square roots and not with the levels themselves: in the two-channel
    // refresh a level under 0.000001 counts as silence.
    minus60 = std::pow(10.0f, -3.0f);
    decayCoef = kDecay;
    mInit = YES;
}

void TaVo_Meter::dealloc()
{
    NSRelease(mMeterColor);
    super::dealloc();
}

void TaVo_Meter::setMeterColor(NSColor* colour)
{
    // Retained before the old one is released, so that setting the same colour again cannot free
    // it in between.
    NSRetain(colour);
    NSRelease(mMeterColor);
    mMeterColor = colour;
    // The colour is painted into the lit picture, which therefore has to be rendered again.
    mInit = YES;
}

void TaVo_Meter::setClipCounter1(float counter)
{
    mClipCounter1 = TaVo_Clamp(counter, 0.0f, 1.0f);
    setNeedsDisplay(YES);
}

void TaVo_Meter::setClipCounter2(float counter)
{
    mClipCounter2 = TaVo_Clamp(counter, 0.0f, 1.0f);
    setNeedsDisplay(YES);
}

// From 1 at a decay of 0.82 the bar shows 0.82, then 0.67, and drops to 0 on the 35th silent tick,
// when it passes 0.001. Without that last drop the idle tests in the refreshes would not hold
// until the product had shrunk to nothing.
void TaVo_Meter::follow(float& amp, float value, float floor, float decay)
{
    // An instant rise, a geometric fall that ends at the floor.
    if (amp > value) {
        amp *= decay;
        if (amp < floor) amp = 0;
    } else {
        amp = value;
    }
}

void TaVo_Meter::refreshChannel1(float level1, float level2)
{
    float s1 = Root(level1), s2 = Root(level2);
    if (s1 < minus60) s1 = 0;
    if (s2 < minus60) s2 = 0;
    // An idle meter costs nothing.
    if (s1 == 0 && s2 == 0 && mAmp1 == 0 && mAmp2 == 0 && !(mClipCounter1 > kLampThreshold) &&
        !(mClipCounter2 > kLampThreshold))
        return;
    // A root of exactly 1 lights the lamp here, while the single-channel refreshes need more than
    // 1. Cutting the root to 1 keeps the bar out of the lamp zone.
    if (s1 >= 1) {
        setClipCounter1(1.0f);
        s1 = 1;
    }
    if (s2 >= 1) {
        setClipCounter2(1.0f);
        s2 = 1;
    }
    follow(mAmp1, s1, minus60, decayCoef);
    follow(mAmp2, s2, minus60, decayCoef);
    setNeedsDisplay(YES);
}

void TaVo_Meter::refreshChannel1(float level)
{
    const float s = Root(level);
    // A lit lamp must not end the refresh, because its counter falls only in a draw.
    if (s == 0 && mAmp1 == 0 && !(mClipCounter1 > kLampThreshold)) return;
    if (s > 1) setClipCounter1(1.0f);
    follow(mAmp1, std::min(s, 1.0f), minus60, decayCoef);
    setNeedsDisplay(YES);
}

void TaVo_Meter::refreshChannel2(float level)
{
    const float s = Root(level);
    if (s == 0 && mAmp2 == 0 && !(mClipCounter2 > kLampThreshold)) return;
    if (s > 1) setClipCounter2(1.0f);
    follow(mAmp2, std::min(s, 1.0f), minus60, decayCoef);
    setNeedsDisplay(YES);
}

void TaVo_Meter::mouseDown(NSEvent*)
{
    becomeFirstResponderOfWindow();
    // Through the setters, so that the lamps go out at once also on an idle meter.
    setClipCounter1(0);
    setClipCounter2(0);
}

void TaVo_Meter::renderLayers(CGContextRef port)
{
    const NSSize size = channelRect.size;
    const double cross = vertical ? size.width : size.height;
    const NSInteger length = TaVo_Truncate(vertical ? viewRect.size.height : viewRect.size.width);
    // For a view 100 points high this is 94: lit segments run from 0 to 93, and those at 96 and 99
    // belong to the lamp.
    const double meterLength = vertical ? meterRect.size.height : meterRect.size.width;
    // A line across the channel at p along the bar.
    auto line = [&](NSInteger p, double thickness) {
        const double at = static_cast<double>(p);
        NSRectFill(vertical ? NSMakeRect(0, at, cross, thickness) : NSMakeRect(at, 0, thickness, cross));
    };
    NSColor* unlit = NSColor::colorWithCalibratedWhite(kUnlitWhite, 1);
    auto unlitBar = [&](bool lampLit) {
        NSColor::blackColor()->setFill();
        NSRectFill(NSMakeRect(0, 0, size.width, size.height));
        for (NSInteger p = 0; p <= length; p += kSegmentPitch) {
            (lampLit && static_cast<double>(p) > meterLength ? style->clipLEDColor() : unlit)->setFill();
            line(p, kUnlitThickness);
        }
    };
    backLayer.render(port, size, [&] { unlitBar(false); });
    clipLayer.render(port, size, [&] { unlitBar(true); });
    // No black ground here: this picture goes on top of an unlit one, which supplies the ground
    // and the lamp zone.
    meterLayer.render(port, size, [&] {
        if (!mMeterColor) return;
        mMeterColor->setFill();
        for (NSInteger p = 0; static_cast<double>(p) <= meterLength; p += kSegmentPitch) line(p, kLitThickness);
    });
}

// The clip area starts at the view's origin and spans both channels; the picture drawn through it
// is only one channel wide. At 0.5 a bar length of 94 gives 47.
NSRect TaVo_Meter::lengthScaled(float amp) const
{
    NSRect r = meterRect;
    if (vertical) r.size.height = amp * meterRect.size.height;
    else r.size.width = amp * meterRect.size.width;
    return r;
}

void TaVo_Meter::drawChannel(NSPoint origin, float& counter, float amp, NSRect clipRect)
{
    // The lamp's life counts draws: lit at 1, it shows for kLampDraws draws.
    if (counter > kLampThreshold) {
        // Changed directly and not through the setter, which would ask for another display from
        // within the draw.
        counter -= kLampStep;
        clipLayer.drawAtPoint(context, origin);
    } else {
        backLayer.drawAtPoint(context, origin);
    }
    if (!(amp > 0)) return;
    NSGraphicsContext::saveGraphicsState();
    NSRectClip(clipRect);
    meterLayer.drawAtPoint(context, origin);
    NSGraphicsContext::restoreGraphicsState();
}

void TaVo_Meter::drawRect(NSRect)
{
    context = currentPort();
    // Without a port the flag stays set, and the next draw tries again.
    if (mInit && context) {
        renderLayers(context);
        mInit = NO;
    }
    clipRect1 = lengthScaled(mAmp1);
    clipRect2 = lengthScaled(mAmp2);
    const double half = 0.5 * (vertical ? viewRect.size.width : viewRect.size.height);
    const NSPoint channel1 = vertical ? NSMakePoint(viewRect.origin.x + half, viewRect.origin.y)
                                      : NSMakePoint(viewRect.origin.x, viewRect.origin.y + half);
    drawChannel(channel1, mClipCounter1, mAmp1, clipRect1);
    drawChannel(viewRect.origin, mClipCounter2, mAmp2, clipRect2);
}
