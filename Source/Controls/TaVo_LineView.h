// The segment editor: a curve of up to 32 segments joined at points, over a grid on
// the panel colour inside a rounded frame, whose points the user drags. Point i (a
// level from 0 at the bottom to 1 at the top, and a drag-axis code) starts segment i
// and ends segment i − 1; a segment has a time (how much of its share of the width it
// uses, 0 to 1), a curvature (positive: leaves flat and arrives steep; negative the
// other way; below 0.001 straight) and a proportion (its share of the width at time 1,
// in percent). Three preset layouts (modes) fill these: 1 the attack, decay, sustain
// and release envelope; 2 the pitch envelope; 3 one curve from the bottom left to the
// top right (the velocity curve).
//
// The owner pushes values with the writers, which hold them to their ranges and
// ignore indices out of range; after each action it reads back the segment and point
// edited. Readers answer 0 for an index out of range. A press grabs the point nearest
// to the pointer within 15 points (never point 0, and no point whose code fixes it);
// drags move it as its code allows; press, drags and release send codes 1, 0 and 2,
// and from the press on lastEditSegment names the grabbed point's segment. A
// greyed view ignores presses and drags; a press it was greyed during is still closed
// by its release.
//
// Drag-axis codes: 0 time and level, 1 level only, 2 time only, 3 fixed.
//
// Main thread only.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_Layer.h"

#include <vector>

class TaVo_LineView : public NSSubclass<TaVo_LineView, TaVo_BaseControl> {
public:
    static constexpr UInt32 kMaxSegments = 32;
    static constexpr UInt32 kTimeAndLevel = 0;
    static constexpr UInt32 kLevelOnly = 1;
    static constexpr UInt32 kTimeOnly = 2;
    static constexpr UInt32 kFixed = 3;

    // The arrays, then the view in mode 1; nil when the arrays cannot be had.
    TaVo_LineView* initWithFrame(NSRect frame) override;
    TaVo_LineView* initWithCoder(NSCoder* coder) override;
    // maxSegments and the seven arrays; NO (the view released) when allocation fails.
    BOOL initMemory();
    void initCustomView();
    void initDrawing();

    // Levels scale: points are stored as (value − minY) / rangeY; an empty range
    // counts as 1.
    void setScaleWithMinY(float minY, float maxY);
    float normalisePoint(float value) const;
    void normaliseAllPoints();

    // 0 for an index beyond the points (0 to numSegments) or segments (0 to
    // numSegments − 1).
    float valueForPoint(UInt32 index) const;
    float timeForSegment(UInt32 index) const;
    float curveForSegment(UInt32 index) const;
    float proportionForSegment(UInt32 index) const;
    float axisForPoint(UInt32 index) const;
    UInt32 lastEditSegment() const noexcept { return mLastEditSegment; }
    UInt32 lastEditHandle() const noexcept { return mLastEditHandle; }
    UInt32 numSegments() const noexcept { return mNumSegments; }
    UInt32 mode() const noexcept { return mMode; }

    // Each holds the value to its range (a level, once normalised, and a time to
    // [0, 1], a proportion to [0, 100], NaN to the lower end; a curvature that is not
    // finite to 0), rebuilds the curve at the next draw and redisplays; an index out
    // of range is ignored.
    void newPoint(float value, UInt32 index);
    void newTime(float value, UInt32 segment);
    void newCurve(float value, UInt32 segment);
    void newProportion(float value, UInt32 segment);
    void setGlobalCurve(float value);
    // Stores the truncated code (held to 0 to 3); no redisplay.
    void newAxis(float value, UInt32 index);
    void setRecomputePath(BOOL flag) noexcept { mRecomputePath = flag; }

    // Fills the arrays with the preset of the mode (1, 2 or 3; any other changes
    // nothing but the mode); neither rebuilds the curve nor redisplays.
    void setMode(UInt32 mode);
    void setupInitPath() { setMode(1); }

    // The point nearest to a point of the view within reach, or −1; sets which
    // directions the drag may move it in and the grab offsets.
    SInt32 detectHandleFromPoint(NSPoint point);
    void recomputePath();
    void renderLayers(CGContextRef context);
    void drawBackgroundPattern();
    void drawRect(NSRect dirtyRect) override;

    // A greyed view lets go of a grabbed point at once: its drags change nothing and
    // the pointer shows again.
    void setIsInactive(BOOL flag) override;

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    void resetCursorRects() override;
    // Highlighted when the pointer is over the view now; replaces the tracking
    // rectangle over the visible part.
    void resetTrackingRect();
    void clearTrackingRect() { clearTrackingTag(trackingTag); }
    void mouseEntered(NSEvent* event) override;
    void mouseExited(NSEvent* event) override;
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;

    // A view that leaves its window during a press gets no release: the pointer is
    // shown again and the press forgotten.
    void viewWillMoveToWindow(NSWindow* newWindow) override;

    BOOL isHighlighted() const noexcept { return highlighted; }
    BOOL mouseButtonDown() const noexcept { return mMouseButtonDown; }
    BOOL mouseInside() const noexcept { return mMouseInside; }

protected:
    void dealloc() override;
    // Hides the pointer once for a press; showPointer undoes it.
    void hidePointer();
    void showPointer();

    NSRect viewRect{};
    NSRect pathRect{};
    BOOL highlighted = NO;
    BOOL mMouseButtonDown = NO;
    BOOL mMouseInside = NO;

private:
    std::vector<float> points;      // maxSegments + 1
    std::vector<float> times;       // maxSegments
    std::vector<float> curves;      // maxSegments
    std::vector<float> proportions; // maxSegments
    std::vector<UInt32> axis;       // maxSegments + 1
    // The lower left corner of handle i, which marks point i + 1; signed, as the
    // handle of a point on the bottom edge starts below it.
    std::vector<SInt32> handlesX;   // maxSegments + 1
    std::vector<SInt32> handlesY;   // maxSegments + 1

    NSBezierPath* framePath = nil;  // owned
    NSBezierPath* linePath = nil;   // owned
    TaVo_Layer backgroundLayer;
    TaVo_Layer handleLayer;
    BOOL mInit = YES;
    float handleSize = 8;
    UInt32 handleRadius = 4;
    UInt32 mNumSegments = 1;
    UInt32 maxSegments = kMaxSegments;
    BOOL useCurves = YES;
    BOOL useProportions = YES;
    float minX = 0;
    float maxX = 1;
    float minY = 0;
    float maxY = 1;
    float rangeY = 1;
    SInt32 handle_x_offset = 0;
    SInt32 handle_y_offset = 0;
    SInt32 dragHandle = -1;
    BOOL horizontalDrag = YES;
    BOOL verticalDrag = YES;
    NSTrackingRectTag trackingTag = 0;
    BOOL mRecomputePath = YES;
    BOOL drawHandles = YES;
    BOOL y_asymetric = NO;
    UInt32 mMode = 1;
    UInt32 mLastEditSegment = 0;
    UInt32 mLastEditHandle = 0;
    BOOL mPointerHidden = NO;
};
