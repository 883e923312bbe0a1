// Paths of lines and cubic curves, with their own line attributes, drawn into the
// current graphics context. Made with alloc/init (owned) or the class factories
// (autoreleased).
//
// Drawing additions of the system: strokeInside draws the stroke only inside the
// outline, cgPath gives the path to Core Graphics code; shadows are NSShadow's.
#pragma once

#include <AppKit/NSGraphics.h>

#include <CoreGraphics/CoreGraphics.h>

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

#include <vector>

enum NSBezierPathElement : NSUInteger {
    NSMoveToBezierPathElement = 0,
    NSLineToBezierPathElement = 1,
    NSCurveToBezierPathElement = 2,
    NSClosePathBezierPathElement = 3,
};
enum NSLineJoinStyle : NSUInteger { NSMiterLineJoinStyle = 0, NSRoundLineJoinStyle = 1, NSBevelLineJoinStyle = 2 };
enum NSLineCapStyle : NSUInteger { NSButtLineCapStyle = 0, NSRoundLineCapStyle = 1, NSSquareLineCapStyle = 2 };
enum NSWindingRule : NSUInteger { NSNonZeroWindingRule = 0, NSEvenOddWindingRule = 1 };

class NSBezierPath : public NSSubclass<NSBezierPath, NSObject> {
public:
    static NSBezierPath* bezierPath();
    static NSBezierPath* bezierPathWithRect(NSRect rect);
    static NSBezierPath* bezierPathWithOvalInRect(NSRect rect);
    static NSBezierPath* bezierPathWithRoundedRect(NSRect rect, CGFloat xRadius, CGFloat yRadius);

    // Building. A line or curve without a current point starts at its end point.
    void moveToPoint(NSPoint point);
    void lineToPoint(NSPoint point);
    void curveToPoint(NSPoint endPoint, NSPoint controlPoint1, NSPoint controlPoint2);
    void relativeMoveToPoint(NSPoint delta);
    void relativeLineToPoint(NSPoint delta);
    void closePath();
    void removeAllPoints();
    void appendBezierPath(NSBezierPath* path);
    void appendBezierPathWithRect(NSRect rect);
    void appendBezierPathWithOvalInRect(NSRect rect);
    // Corner radii are limited to half the rectangle's width and height.
    void appendBezierPathWithRoundedRect(NSRect rect, CGFloat xRadius, CGFloat yRadius);
    // A line from the current point toward point1, then an arc of the radius tangent to
    // the lines current point–point1 and point1–point2, ending on the second. A radius
    // of 0 or three points in a line give just the line to point1; without a current
    // point the path moves to point1.
    void appendBezierPathWithArcFromPoint(NSPoint point1, NSPoint point2, CGFloat radius);

    // Reading.
    BOOL isEmpty() const noexcept { return mElements.empty(); }
    NSInteger elementCount() const noexcept { return static_cast<NSInteger>(mElements.size()); }
    // points receives 1 point (move, line), 3 (curve: the two controls, then the end)
    // or 0; may be null. An index out of range raises NSRangeException.
    NSBezierPathElement elementAtIndex(NSInteger index, NSPoint* points) const;
    // The current point; NSZeroPoint for an empty path.
    NSPoint currentPoint() const;
    // The drawn outline's extent (curve extremes), NSZeroRect when empty.
    NSRect bounds() const;
    // The extent of every point, control points included.
    NSRect controlPointBounds() const;
    // Whether the filled path (by its winding rule) holds the point.
    BOOL containsPoint(NSPoint point) const;

    // Attributes used by fill, stroke and clip.
    CGFloat lineWidth() const noexcept { return mLineWidth; }
    void setLineWidth(CGFloat width) { mLineWidth = width; }
    NSLineJoinStyle lineJoinStyle() const noexcept { return mLineJoin; }
    void setLineJoinStyle(NSLineJoinStyle style) { mLineJoin = style; }
    NSLineCapStyle lineCapStyle() const noexcept { return mLineCap; }
    void setLineCapStyle(NSLineCapStyle style) { mLineCap = style; }
    CGFloat miterLimit() const noexcept { return mMiterLimit; }
    void setMiterLimit(CGFloat limit) { mMiterLimit = limit; }
    // Accepted and kept: curves are drawn as finely as the device needs.
    CGFloat flatness() const noexcept { return mFlatness; }
    void setFlatness(CGFloat flatness) { mFlatness = flatness; }
    NSWindingRule windingRule() const noexcept { return mWindingRule; }
    void setWindingRule(NSWindingRule rule) { mWindingRule = rule; }

    // Drawing in the current context with its fill or stroke colour; nothing without
    // a current context. A line width of 0 (or a negative one) strokes the thinnest
    // line the device shows: a hairline one pixel wide.
    void fill();
    void stroke();
    // Narrows the current clip to the filled path.
    void addClip();
    // Strokes at the line width entirely inside the outline: the path clips a stroke
    // twice as wide, so nothing outside the filled path is touched.
    void strokeInside();
    // The path as a Core Graphics path, owned by the bezier path and valid until the
    // path changes or goes.
    CGPathRef cgPath() const;

    id copyWithZone(NSZone* zone) override;

protected:
    void dealloc() override;

private:
    struct Element {
        NSBezierPathElement type;
        NSPoint points[3];
    };
    void changed() noexcept;
    void applyAttributes(CGContextRef port, CGFloat width) const;
    void addTo(CGContextRef port) const;
    void appendArc(NSPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep);

    std::vector<Element> mElements;
    NSPoint mSubpathStart{};
    CGFloat mLineWidth = 1.0;
    NSLineJoinStyle mLineJoin = NSMiterLineJoinStyle;
    NSLineCapStyle mLineCap = NSButtLineCapStyle;
    CGFloat mMiterLimit = 10.0;
    CGFloat mFlatness = 0.6;
    NSWindingRule mWindingRule = NSNonZeroWindingRule;
    mutable CGMutablePathRef mCGPath = nullptr; // made on demand
};
