// A grid of numbered cells, one of them active (the pad being edited), one highlighted
// under the pointer, each able to flash when the instrument reports a note-on on its
// pad: the main view's part selector, one row of three cells. A click makes a cell
// active and sends the action (read with activeCell); a control-click or a right click
// asks the delegate to audition the cell (rightClickCell:, then rightClickCellReleased:
// when the button comes up); the pointer entering or
// leaving a cell is reported to the delegate (currentHighlightCell:, -1 on leaving).
// Cells are numbered from 0 in the messages and from 1 on screen. Flipped: rows count
// down from the top. The cell looks are cached layers.
//
// The flash levels are stepped by the main view's meter timer (setTriggerState:forCell:
// for each pad, then updateDisplay once); mouse actions never touch them.
#pragma once

#include "TaVo_BaseControl.h"
#include "TaVo_Layer.h"

#include <array>

class TaVo_GridSelector : public NSSubclass<TaVo_GridSelector, TaVo_BaseControl> {
public:
    // The delegate outlet of the interface files.
    static NSClassTable<TaVo_GridSelector> classTable();

    // The per-cell flash levels and tracking rectangles hold this many cells.
    static constexpr NSInteger kMaxCells = 256;

    TaVo_GridSelector* initWithFrame(NSRect frame) override;
    TaVo_GridSelector* initWithCoder(NSCoder* coder) override;
    void initCustomControl();
    // The cell size from the view's size and the grid.
    void initDrawing();

    // setNumRows:numColumns:. A grid with no rows or no columns (also a negative
    // count) has no cells: it draws nothing and takes no clicks. One of more than
    // kMaxCells cells is refused and the grid stays as it was. Otherwise the first
    // cell becomes active, none is highlighted, and the tracking rectangles follow.
    void setNumRows(NSInteger rows, NSInteger columns);
    NSInteger numRows() const noexcept { return mNumRows; }
    NSInteger numColumns() const noexcept { return mNumColumns; }
    NSInteger activeCell() const noexcept { return mActiveCell; }
    // Redraws; sends nothing. A cell outside the grid is ignored.
    void setActiveCell(NSInteger cell);
    NSInteger highlightCell() const noexcept { return mHighlightCell; }
    // setTriggerState:forCell:, one flash step: YES lights the cell at full level, NO
    // lets a lit cell decay by decayCoef; a cell that goes from lit to dark or back is
    // marked for updateDisplay (a level that changes while the cell stays lit shows
    // nothing new). Draws nothing itself. A cell outside the grid is ignored.
    void setTriggerState(BOOL state, NSInteger cell);
    // Redraws the cells marked since the last call, each only within its own frame.
    void updateDisplay();
    id delegate() const noexcept { return mDelegate; }
    void setDelegate(id delegate) { mDelegate = delegate; }

    BOOL acceptsFirstMouse(NSEvent* event) override { return acceptFirstMouse(event); }
    BOOL isFlipped() override { return YES; }
    BOOL isOpaque() override { return NO; }
    void drawRect(NSRect dirtyRect) override;
    void mouseDown(NSEvent* event) override;
    void rightMouseDown(NSEvent* event) override;
    // The button that asked for an audition comes up: rightClickCellReleased: with the
    // cell, for a delegate that takes it (an optional message: a delegate without it
    // only misses the end of the audition).
    void mouseUp(NSEvent* event) override;
    void rightMouseUp(NSEvent* event) override;
    // The toolkit's, then resetTrackingRect.
    void resetCursorRects() override;
    // One rectangle per cell.
    void resetTrackingRect();
    // Removes every rectangle the grid has made, also those of cells a smaller grid
    // no longer has.
    void clearTrackingRect();
    void mouseEntered(NSEvent* event) override;
    void mouseExited(NSEvent* event) override;

protected:
    void dealloc() override;

    void renderLayers(CGContextRef port);
    // The cell under a point of the view; NO where there is none.
    BOOL cellAtPoint(NSPoint point, NSInteger* cell) const;
    NSPoint cellOrigin(NSInteger cell) const;
    // What a cell's picture and number may cover: its cell, a point wider all round.
    NSRect cellFrame(NSInteger cell) const;

    id mDelegate = nil; // not retained
    NSInteger mAuditionCell = -1; // the cell of a rightClickCell: whose button is down
    NSRect viewRect{};
    NSInteger mNumRows = 0;
    NSInteger mNumColumns = 0;
    NSInteger numCells = 0;
    NSInteger cellWidth = 0;
    NSInteger cellHeight = 0;
    NSInteger spacing = 1;
    NSRect targetRect{};                              // a cell's picture inside its layer
    NSInteger mActiveCell = 0;
    NSInteger mHighlightCell = -1;
    std::array<float, kMaxCells> triggers{};           // flash level per cell, 0 to 1
    float decayCoef = 0.1f;
    float decayThreshold = 0.1f;
    BOOL requiresRedraw = NO;                          // some cell's flash look changed
    std::array<bool, kMaxCells> flashChanged{};        // per cell, since the last updateDisplay
    std::array<NSTrackingRectTag, kMaxCells> trackingTags{}; // 0 for none
    BOOL mouseInside = NO;
    NSMutableDictionary* attributes = nil;            // owned: the cell numbers' font and colour
    BOOL initLayers = NO;
    TaVo_Layer target1Layer; // active
    TaVo_Layer target2Layer; // normal
    TaVo_Layer target3Layer; // highlighted
    TaVo_Layer target4Layer; // flashing
    TaVo_Layer target5Layer; // active and flashing
};
