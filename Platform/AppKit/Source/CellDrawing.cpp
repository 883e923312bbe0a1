/*
 * Paints buttons and boxes as grey shapes in the view context recorded by SetCurrentViewContext().
 * Shapes go straight to that context, while titles go through NSStringDrawing, which looks up the
 * current NSGraphicsContext. Both must therefore be in place, and refer to the same view, for a
 * whole button to appear. Without a view context the draw functions return at once.
 */
#include "CellDrawing.h"

#include <AppKit/NSBox.h>
#include <AppKit/NSButtonCell.h>
#include <AppKit/NSStringDrawing.h>
#include <AppKit/NSView.h>

#include <CoreGraphics/CGPath.h>

#include <algorithm>

namespace AppKitDetail {

namespace {

// Kept per thread and without a retain: whoever sets it keeps the context alive until it is
// replaced.
thread_local CGContextRef tCurrentContext = nullptr;

// Greys of the plain looks: bezel fill, pressed fill, outline, check mark.
constexpr double kBezelGrey = 0.98;
constexpr double kPressedGrey = 0.75;
constexpr double kOutlineGrey = 0.45;
constexpr double kMarkGrey = 0.1;
constexpr double kCheckBoxSide = 12.0;

// Only adds the outline to the current path; the caller fills or strokes it. Each corner is a
// quadratic curve with the square corner as its control point.
void AddRoundedRect(CGContextRef c, CGRect r, double radius)
{
    double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    // Keeps opposite corners from overlapping: a 20 by 6 rectangle asked for radius 4 gets 3.
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    CGContextMoveToPoint(c, x0 + radius, y0);
    CGContextAddLineToPoint(c, x1 - radius, y0);
    CGContextAddQuadCurveToPoint(c, x1, y0, x1, y0 + radius);
    CGContextAddLineToPoint(c, x1, y1 - radius);
    CGContextAddQuadCurveToPoint(c, x1, y1, x1 - radius, y1);
    CGContextAddLineToPoint(c, x0 + radius, y1);
    CGContextAddQuadCurveToPoint(c, x0, y1, x0, y1 - radius);
    CGContextAddLineToPoint(c, x0, y0 + radius);
    CGContextAddQuadCurveToPoint(c, x0, y0, x0 + radius, y0);
    CGContextClosePath(c);
}

} // namespace

CGContextRef CurrentViewContext()
{
    return tCurrentContext;
}

void SetCurrentViewContext(CGContextRef context)
{
    tCurrentContext = context;
}

void DrawButtonCell(NSButtonCell* cell, NSRect frame, NSView*)
{
    CGContextRef c = tCurrentContext;
    if (!c) return;
    CGContextSaveGState(c);
    CGContextSetLineWidth(c, 1.0);
    if (cell->buttonType() == NSSwitchButton || cell->buttonType() == NSRadioButton) {
        double y = frame.origin.y + (frame.size.height - kCheckBoxSide) / 2;
        // The half-unit offsets centre a one-unit stroke between whole coordinates, so at a scale
        // of one it fills one row of pixels. The side is 12 - 1 = 11.
        CGRect box{{frame.origin.x + 1.5, y + 0.5}, {kCheckBoxSide - 1, kCheckBoxSide - 1}};
        double grey = cell->isHighlighted() ? kPressedGrey : kBezelGrey;
        CGContextSetGrayFillColor(c, grey, 1.0);
        CGContextFillRect(c, box);
        CGContextSetGrayStrokeColor(c, kOutlineGrey, 1.0);
        CGContextStrokeRect(c, box);
        if (cell->state() == NSOnState) {
            CGContextSetGrayFillColor(c, kMarkGrey, 1.0);
            // Inset by 3 on each side, the mark is 11 - 6 = 5 units square.
            CGContextFillRect(c, CGRect{{box.origin.x + 3, box.origin.y + 3}, {box.size.width - 6, box.size.height - 6}});
        }
        NSString* title = cell->title();
        NSSize size = NSStringDrawing::sizeWithAttributes(title, nil);
        // The text box's near corner: lower left unflipped, upper left flipped.
        double y0 = frame.origin.y + (frame.size.height - size.height) / 2;
        // Restored before the title is drawn, so the line width and greys set here do not reach
        // the text; this branch returns early and needs its own restore.
        CGContextRestoreGState(c);
        NSStringDrawing::drawAtPoint(title, NSMakePoint(frame.origin.x + kCheckBoxSide + 6, y0), nil);
        return;
    } else {
        CGRect bezel{{frame.origin.x + 0.5, frame.origin.y + 0.5}, {frame.size.width - 1, frame.size.height - 1}};
        // A toggling button that is on looks the same as a pressed one.
        bool lit = cell->isHighlighted() || (cell->togglesState() && cell->state() == NSOnState);
        AddRoundedRect(c, bezel, 4.0);
        CGContextSetGrayFillColor(c, lit ? kPressedGrey : kBezelGrey, 1.0);
        CGContextFillPath(c);
        // Filling consumed the path, so it is built again for the stroke.
        AddRoundedRect(c, bezel, 4.0);
        CGContextSetGrayStrokeColor(c, kOutlineGrey, 1.0);
        CGContextStrokePath(c);
    }
    CGContextRestoreGState(c);
    NSString* title = cell->title();
    NSSize size = NSStringDrawing::sizeWithAttributes(title, nil);
    NSStringDrawing::drawAtPoint(title,
                                 NSMakePoint(frame.origin.x + (frame.size.width - size.width) / 2,
                                             frame.origin.y + (frame.size.height - size.height) / 2),
                                 nil);
}

void DrawBox(NSBox* box, NSRect bounds)
{
    CGContextRef c = tCurrentContext;
    // Custom boxes and those without a border get no outline.
    if (!c || box->borderType() == NSNoBorder || box->boxType() == NSBoxCustom) return;
    CGContextSaveGState(c);
    CGContextSetLineWidth(c, 1.0);
    CGContextSetGrayStrokeColor(c, kOutlineGrey, 1.0);
    CGContextStrokeRect(c, CGRect{{bounds.origin.x + 0.5, bounds.origin.y + 0.5},
                                  {bounds.size.width - 1, bounds.size.height - 1}});
    CGContextRestoreGState(c);
}

} // namespace AppKitDetail
