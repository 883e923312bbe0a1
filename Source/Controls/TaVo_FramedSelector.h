// A column of small square cells on the left edge of a thin frame, one of them current
// (cell 0 at the top): a click in a cell makes it current and sends the action, and
// the pointer leaving the control tells the delegate (mouseLeavingFrame), which the pad
// strip uses to clear its pad button's help text. The two cell looks are cached layers.
// Unflipped.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_Layer.h"

class TaVo_FramedSelector : public NSSubclass<TaVo_FramedSelector, TaVo_BaseControl> {
public:
    // The delegate outlet of the interface files.
    static NSClassTable<TaVo_FramedSelector> classTable();

    TaVo_FramedSelector* initWithFrame(NSRect frame) override;
    TaVo_FramedSelector* initWithCoder(NSCoder* coder) override;
    void initCustomControl();
    // The frame, the cell column and its border from the view's size and the cells.
    void initDrawing();

    NSInteger numCells() const noexcept { return mNumCells; }
    // At least 1; no redraw (the owner sets it before the first display).
    void setNumCells(NSInteger count);
    // The cells' width and height, at least 1; no redraw.
    void setCellSize(NSInteger size);
    // Stored as a float; 0 draws square corners. Redraws.
    void setCurveRadius(NSInteger radius);
    // A line across the frame near its top. Redraws.
    void setMenubarMode(BOOL flag);
    NSInteger currentCell() const noexcept { return mCurrentCell; }
    // Redraws; a cell outside the column is ignored.
    void setCurrentCell(NSInteger cell);
    // The last click was made with the command key.
    BOOL commandClick() const noexcept { return mCommandClick; }
    id delegate() const noexcept { return mDelegate; }
    void setDelegate(id delegate) { mDelegate = delegate; }

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    BOOL isFlipped() override { return NO; }
    BOOL isOpaque() override { return NO; }
    void drawRect(NSRect dirtyRect) override;
    void mouseDown(NSEvent* event) override;
    // The toolkit's, then one tracking rectangle over the visible part.
    void resetCursorRects() override;
    void resetTrackingRect();
    void clearTrackingRect();
    // mouseLeavingFrame to the delegate; nothing without one.
    void mouseExited(NSEvent* event) override;

protected:
    void dealloc() override;

private:
    void renderLayers(CGContextRef port);

    id mDelegate = nil; // not retained
    NSRect viewRect{};
    NSInteger mNumCells = 4;
    NSInteger cellWidth = 12;
    NSInteger cellHeight = 12;
    float curveRadius = 3.0f;
    NSInteger mCurrentCell = 0;
    BOOL menubarMode = NO;
    BOOL mCommandClick = NO;
    NSRect frameRect{};    // the frame, right of the cell column
    NSRect selectorRect{}; // the cell column: where clicks count
    NSInteger width = 0;   // the frame's, truncated
    NSInteger height = 0;
    NSInteger frameBorder = 0; // from the frame's top and bottom to the column
    NSInteger selectorHeight = 0;
    NSBezierPath* framePath = nil; // owned, rebuilt at each draw
    TaVo_Layer selectedLayer;
    TaVo_Layer normalLayer;
    BOOL initLayers = NO;
    NSTrackingRectTag trackingTag = 0;
};
