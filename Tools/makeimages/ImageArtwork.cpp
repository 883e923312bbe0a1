/*
 * A fixed table ties each image name to a size and a drawing function, and a lookup hands out
 * entries of that table. The drawing functions paint straight into the current graphics context
 * with y growing upwards, later shapes covering earlier ones. Fill and stroke colours stay set in
 * the context, so each shape sets its own before painting. The small waves share one coordinate
 * mapping and one stroke routine, while the outlines of the other pictures go through a general
 * stroke helper.
 */
#include "ImageArtwork.h"

#include "TaVo_GUIStyle.h"

#include <AppKit/AppKit.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

// Overwrites the path's own width, cap and join settings, so values set on it earlier do not
// count. Round caps reach half the width past each open end.
void Stroke(NSBezierPath* path, NSColor* colour, CGFloat width)
{
    path->setLineWidth(width);
    path->setLineCapStyle(NSRoundLineCapStyle);
    path->setLineJoinStyle(NSRoundLineJoinStyle);
    colour->setStroke();
    path->stroke();
}

// The LFO shapes in 16 × 10 pixels, a pixel of room at each edge: levels from 1.5
// (bottom) to 8.5 (top), around the middle line at 5.
constexpr double kWaveLeft = 1.5, kWaveRight = 14.5, kWaveMid = 5, kWaveLow = 1.5, kWaveHigh = 8.5;

void StrokeWave(NSBezierPath* path)
{
    // With a limit of 4, corners sharper than about 29 degrees are cut flat. The teeth of the
    // ramps turn at about 43 degrees and keep their points. The cap style is left to the caller.
    path->setMiterLimit(4);
    path->setLineJoinStyle(NSMiterLineJoinStyle);
    path->setLineWidth(1.2);
    Style()->dragHandleColor()->setStroke();
    path->stroke();
}

// A wave through corner points (x from 0 to 1 across the image, level from -1 to 1).
void DrawCorners(std::initializer_list<std::pair<double, double>> corners)
{
    NSBezierPath* path = NSBezierPath::bezierPath();
    bool first = true;
    for (const auto& [x, level] : corners) {
        // Each half is scaled by its own distance from the middle, so level 0 stays at 5 even if
        // the bounds become uneven. The point {0.5, -1} lands at x = 1.5 + 13 * 0.5 = 8 and y = 5
        // - 3.5 = 1.5.
        const NSPoint p = NSMakePoint(kWaveLeft + (kWaveRight - kWaveLeft) * x,
                                      kWaveMid + (level > 0 ? kWaveHigh - kWaveMid : kWaveMid - kWaveLow) * level);
        // A line needs a current point, so the first corner has to be a move.
        first ? path->moveToPoint(p) : path->lineToPoint(p);
        first = false;
    }
    StrokeWave(path);
}

void DrawSine()
{
    NSBezierPath* path = NSBezierPath::bezierPath();
    // Steps of 13 / 48, about 0.27 pixels, look smooth. As 48 divides by four, the crest (step 12)
    // and the trough (step 36) are hit exactly.
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
        const double phase = static_cast<double>(i) / kSteps;
        // The upper distance serves both halves, so the trough meets kWaveLow only while the two
        // levels lie equally far from the middle.
        const NSPoint p = NSMakePoint(kWaveLeft + (kWaveRight - kWaveLeft) * phase,
                                      kWaveMid + (kWaveHigh - kWaveMid) * std::sin(2 * std::numbers::pi * phase));
        i == 0 ? path->moveToPoint(p) : path->lineToPoint(p);
    }
    path->setLineCapStyle(NSRoundLineCapStyle);
    StrokeWave(path);
}

// The power symbol: a ring open at the top and a bar through the gap, on a dark disc.
void DrawPower(NSColor* colour)
{
    const NSRect disc = NSMakeRect(0.5, 0.5, 13, 13);
    Style()->controlFillColor()->setFill();
    NSBezierPath::bezierPathWithOvalInRect(disc)->fill();
    NSBezierPath* ring = NSBezierPath::bezierPath();
    // The ring's centre is 0.4 below the disc's, which leaves room for the bar above the ring.
    const double cx = 7, cy = 6.6, r = 3.9;
    constexpr double kGap = 0.6; // radians either side of the top
    // Angles run anticlockwise from the right: the ring starts at about 124 degrees, passes the
    // bottom and ends 291 degrees later at about 56, leaving the gap around 90.
    const double start = std::numbers::pi / 2 + kGap;
    const double sweep = 2 * std::numbers::pi - 2 * kGap;
    // Each chord spans about 12 degrees and strays from the true circle by some 0.02 pixels, too
    // little to see.
    constexpr int kSegments = 24;
    for (int i = 0; i <= kSegments; ++i) {
        const double a = start + sweep * i / kSegments;
        const NSPoint p = NSMakePoint(cx + r * std::cos(a), cy + r * std::sin(a));
        i == 0 ? ring->moveToPoint(p) : ring->lineToPoint(p);
    }
    Stroke(ring, colour, 1.5);
    NSBezierPath* bar = NSBezierPath::bezierPath();
    bar->moveToPoint(NSMakePoint(cx, cy + 0.5));
    // The bar ends at y = 12.1, or 12.85 with its round cap, still inside the disc, whose top is
    // at 13.5.
    bar->lineToPoint(NSMakePoint(cx, cy + r + 1.6));
    Stroke(bar, colour, 1.5);
}

void DrawText(const char* text, NSFont* font, NSColor* colour, NSPoint at)
{
    NSDictionary* attributes = NSDictionary::dictionaryWithEntries(
        {{NSFontAttributeName, font}, {NSForegroundColorAttributeName, colour}});
    NSStringDrawing::drawAtPoint(NSString::stringWithUTF8String(text), at, attributes);
}

void DrawFolder()
{
    // A folder of 12 × 10 pixels: a tab at the back left, the body in front.
    NSBezierPath* back = NSBezierPath::bezierPath();
    back->moveToPoint(NSMakePoint(0.5, 1));
    back->lineToPoint(NSMakePoint(0.5, 9.5));
    back->lineToPoint(NSMakePoint(4.5, 9.5));
    back->lineToPoint(NSMakePoint(5.5, 8));
    back->lineToPoint(NSMakePoint(11.5, 8));
    back->lineToPoint(NSMakePoint(11.5, 1));
    back->closePath();
    Style()->labelColor()->setFill();
    back->fill();
    Style()->tabOnColor()->setFill();
    // The body covers the back piece up to y = 7, so only the tab and a strip above it stay
    // visible.
    NSRectFill(NSMakeRect(0, 0, 12, 7));
    NSColor::blackColor()->setFill();
    NSFrameRectWithWidth(NSMakeRect(0, 0, 12, 7), 1);
}

void DrawLogo()
{
    // The product name in two weights, blue and grey, on one line.
    NSFont* bold = NSFont::fontWithName("Lucida Grande Bold"_ns, 15);
    NSFont* plain = NSFont::fontWithName("Lucida Grande"_ns, 15);
    DrawText("Tarvo", bold, Style()->targetOnColor(), NSMakePoint(2, 3));
    // The second part starts where the measured first part ends. Text and font must match those
    // drawn just above, or the parts will overlap or gape.
    const NSSize first = NSStringDrawing::sizeWithAttributes(
        "Tarvo"_ns, NSDictionary::dictionaryWithEntries({{NSFontAttributeName, bold}}));
    DrawText("kinelle", plain, Style()->labelColor(), NSMakePoint(2 + first.width, 3));
}

void DrawInitials()
{
    NSBezierPath* frame = NSBezierPath::bezierPathWithRoundedRect(NSMakeRect(1, 1, 30, 18), 4, 4);
    Stroke(frame, Style()->labelColor(), 1.5);
    NSFont* bold = NSFont::fontWithName("Lucida Grande Bold"_ns, 12);
    const NSSize size = NSStringDrawing::sizeWithAttributes(
        "PV"_ns, NSDictionary::dictionaryWithEntries({{NSFontAttributeName, bold}}));
    // Centres the text in the 32 × 20 size given in the table, so both places change together.
    // Rounding down keeps the origin on whole pixels: a width of 17 gives 7.5, drawn at 7.
    DrawText("PV", bold, Style()->labelColor(), NSMakePoint(std::floor((32 - size.width) / 2), std::floor((20 - size.height) / 2)));
}

void DrawAlert()
{
    NSBezierPath* triangle = NSBezierPath::bezierPath();
    triangle->moveToPoint(NSMakePoint(16, 30));
    triangle->lineToPoint(NSMakePoint(30.5, 3));
    triangle->lineToPoint(NSMakePoint(1.5, 3));
    triangle->closePath();
    triangle->setLineJoinStyle(NSRoundLineJoinStyle);
    Style()->clipLEDColor()->setFill();
    triangle->fill();
    // Outlined after the fill, which would otherwise hide the inner half of the line.
    Stroke(triangle, NSColor::blackColor(), 1);
    NSColor::blackColor()->setFill();
    NSRectFill(NSMakeRect(14.5, 12, 3, 11));
    NSBezierPath::bezierPathWithOvalInRect(NSMakeRect(14.5, 6, 3, 3))->fill();
}

void DrawMIDIKeys()
{
    // One octave's worth of keys: six white keys with black keys between.
    constexpr double kWhite = 4;
    Style()->labelColor()->setFill();
    NSRectFill(NSMakeRect(0, 0, 24, 12));
    NSColor::blackColor()->setFill();
    NSFrameRectWithWidth(NSMakeRect(0, 0, 24, 12), 1);
    for (int k = 1; k < 6; ++k) NSRectFill(NSMakeRect(k * kWhite, 0, 1, 12));
    // Divider 3 has no black key, as between E and F. For k = 1 the key spans 2.5 to 5.5 and
    // covers the upper part of its divider.
    for (int k : {1, 2, 4, 5}) NSRectFill(NSMakeRect(k * kWhite - 1.5, 4, 3, 8));
}

const std::array<ImageArtwork, 13>& Artworks()
{
    // Built at the first call and kept until the program ends, so pointers into it stay valid. The
    // array size must follow the entries: too small does not compile, too large leaves unnamed
    // entries without a drawing.
    static const std::array<ImageArtwork, 13> artworks{{
        {"PV_FolderTiny", NSMakeSize(12, 10), DrawFolder},
        {"TarvokinelleLogo", NSMakeSize(120, 22), DrawLogo},
        {"PV_Initials", NSMakeSize(32, 20), DrawInitials},
        {"PV_AlertImage", NSMakeSize(32, 32), DrawAlert},
        {"smallSine", NSMakeSize(16, 10), DrawSine},
        {"smallTriangle", NSMakeSize(16, 10), [] { DrawCorners({{0, 0}, {0.25, 1}, {0.75, -1}, {1, 0}}); }},
        {"smallSquare", NSMakeSize(16, 10),
         [] { DrawCorners({{0, 0}, {0, 1}, {0.5, 1}, {0.5, -1}, {1, -1}, {1, 0}}); }},
        // Two teeth of a saw, so that the direction reads at a glance.
        {"smallRampUp", NSMakeSize(16, 10), [] { DrawCorners({{0, -1}, {0.5, 1}, {0.5, -1}, {1, 1}}); }},
        {"smallRampDown", NSMakeSize(16, 10), [] { DrawCorners({{0, 1}, {0.5, -1}, {0.5, 1}, {1, -1}}); }},
        // Held levels of a fixed, random-looking sequence: the same at every build.
        {"smallRandom", NSMakeSize(16, 10), [] {
             // Every level appears twice to hold it across a step, and every inner x appears twice
             // to make the jump upright.
             DrawCorners({{0, 0.4}, {0.17, 0.4}, {0.17, -0.8}, {0.33, -0.8}, {0.33, 0.9}, {0.5, 0.9}, {0.5, -0.2},
                          {0.67, -0.2}, {0.67, 0.6}, {0.83, 0.6}, {0.83, -0.6}, {1, -0.6}});
         }},
        {"PV_PowerOn", NSMakeSize(14, 14), [] { DrawPower(Style()->targetOnColor()); }},
        {"PV_PowerOff", NSMakeSize(14, 14), [] { DrawPower(Style()->genericInactiveColor()); }},
        {"PV_MIDIKeys", NSMakeSize(24, 12), DrawMIDIKeys},
    }};
    return artworks;
}

} // namespace

// The match is exact, including case. The result points into the shared table, so the caller must
// not free it.
const ImageArtwork* FindImageArtwork(std::string_view name)
{
    for (const ImageArtwork& artwork : Artworks())
        if (artwork.name == name) return &artwork;
    return nullptr;
}
