/*
 * Maps clicks, pointer tracking and flash steps onto a grid of equal cells and draws each cell
 * from one of five prepared layers. setNumRows stores the counts, initDrawing derives the cell
 * size from them, and cellOrigin turns an index into the position that drawing, tracking and
 * partial redraws share. A click or a pointer crossing redraws the whole view, while a flash step
 * only marks its cell in setTriggerState until updateDisplay invalidates it. The layers are
 * rendered in the first drawRect after a new grid, since they need its graphics context.
 */
#include "TaVo_GridSelector.h"

#include "TaVo_Delegate.h"
#include "TaVo_Rect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kRightClickCell = "rightClickCell:";
constexpr const char* kRightClickCellReleased = "rightClickCellReleased:";
constexpr const char* kCurrentHighlightCell = "currentHighlightCell:";

} // namespace

NSClassTable<TaVo_GridSelector> TaVo_GridSelector::classTable()
{
    return {.outlets = {{"delegate", &TaVo_GridSelector::mDelegate}}};
}

TaVo_GridSelector* TaVo_GridSelector::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_GridSelector* TaVo_GridSelector::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_GridSelector::initCustomControl()
{
    // setNumRows has to come last: it lays the cells out from viewRect and spacing, and it clears
    // the tracking tags, which must hold zeros by then.
    viewRect = bounds();
    spacing = 1;
    triggers.fill(0.0f);
    decayCoef = 0.1f;
    decayThreshold = 0.1f;
    requiresRedraw = NO;
    trackingTags.fill(0);
    mouseInside = NO;
    // Drops the dictionary of an earlier call, so that running this twice leaks nothing.
    NSRelease(attributes);
    attributes = NSMutableDictionary::allocInit();
    attributes->setObject(style->menuFont(), NSFontAttributeName);
    attributes->setObject(style->labelColor(), NSForegroundColorAttributeName);
    setNumRows(1, 3);
}

void TaVo_GridSelector::initDrawing()
{
    if (numCells == 0) {
        cellWidth = cellHeight = 0;
    } else {
        // At least one point, so that a view narrower than its columns still maps
        // every click to a cell.
        cellHeight = std::max<NSInteger>(1, static_cast<NSInteger>(viewRect.size.height / static_cast<double>(mNumRows)));
        cellWidth = std::max<NSInteger>(1, static_cast<NSInteger>(viewRect.size.width / static_cast<double>(mNumColumns)));
    }
    // A view of 100 by 30 with one row of three gives cells of 33 by 30 and, with a spacing of 1,
    // a picture rectangle at (1, 1) of 31 by 28. The point left over at the right belongs to no
    // cell.
    targetRect = NSInsetRect(NSMakeRect(0, 0, static_cast<CGFloat>(cellWidth), static_cast<CGFloat>(cellHeight)),
                             static_cast<CGFloat>(spacing), static_cast<CGFloat>(spacing));
}

void TaVo_GridSelector::dealloc()
{
    NSRelease(attributes);
    super::dealloc();
}

void TaVo_GridSelector::setNumRows(NSInteger rows, NSInteger columns)
{
    rows = std::max<NSInteger>(rows, 0);
    columns = std::max<NSInteger>(columns, 0);
    // Each count is tested before the product, which therefore stays at or below 256 × 256 and
    // cannot overflow. Nothing has been changed yet when the grid is refused.
    if (rows > kMaxCells || columns > kMaxCells || rows * columns > kMaxCells) return;
    clearTrackingRect(); // while the old cells are still counted
    mNumRows = rows;
    mNumColumns = columns;
    numCells = rows * columns;
    flashChanged.fill(false); // the whole grid is drawn again below
    mActiveCell = 0;
    mHighlightCell = -1;
    // The layers hold pictures of the old cell size, so the next drawRect renders them again.
    initLayers = YES;
    initDrawing();
    resetCursorRects();
    setNeedsDisplay(YES);
}

void TaVo_GridSelector::setActiveCell(NSInteger cell)
{
    if (cell < 0 || cell >= numCells) return;
    mActiveCell = cell;
    setNeedsDisplay(YES);
}

// A cell counts as lit from decayThreshold upwards. After a YES the level is 1; the first NO
// brings it to 0.1, which still equals the threshold and is lit, and the second to 0.01, which is
// dark and marks the cell. Further NO steps return early.
void TaVo_GridSelector::setTriggerState(BOOL state, NSInteger cell)
{
    if (cell < 0 || cell >= numCells) return;
    const auto index = static_cast<std::size_t>(cell);
    float& level = triggers[index];
    const bool wasLit = level >= decayThreshold;
    if (state) {
        level = 1.0f;
    } else {
        if (level < decayThreshold) return;
        level *= decayCoef;
    }
    // Compares the look before and after the step, so repeated note-ons on a lit cell cost no
    // redraw.
    if ((level >= decayThreshold) == wasLit) return;
    flashChanged[index] = true;
    requiresRedraw = YES;
}

void TaVo_GridSelector::updateDisplay()
{
    if (!requiresRedraw) return;
    requiresRedraw = NO;
    for (NSInteger cell = 0; cell < numCells; ++cell) {
        const auto index = static_cast<std::size_t>(cell);
        if (!flashChanged[index]) continue;
        flashChanged[index] = false;
        setNeedsDisplayInRect(cellFrame(cell));
    }
}

// Row by row from the top: in a grid of three columns, cell 4 is row 1, column 1. The division
// needs at least one column, so callers make sure that the grid has cells.
NSPoint TaVo_GridSelector::cellOrigin(NSInteger cell) const
{
    const NSInteger row = cell / mNumColumns, column = cell % mNumColumns;
    return NSMakePoint(static_cast<CGFloat>(column * cellWidth + spacing), static_cast<CGFloat>(row * cellHeight + spacing));
}

// Frames of neighbours overlap. With cells 33 wide and a spacing of 1, cell 0 covers x from 0 to
// 35 and cell 1 from 33 to 68, so invalidating one also lets drawRect repaint the edge of the
// other.
NSRect TaVo_GridSelector::cellFrame(NSInteger cell) const
{
    const NSPoint origin = cellOrigin(cell);
    return NSInsetRect(NSMakeRect(origin.x, origin.y, static_cast<CGFloat>(cellWidth), static_cast<CGFloat>(cellHeight)),
                       -1, -1);
}

BOOL TaVo_GridSelector::cellAtPoint(NSPoint point, NSInteger* cell) const
{
    if (numCells == 0) return NO;
    // In single precision, as the grid has always computed it; a column beyond the
    // last one is no cell (it would otherwise read as the next row's first).
    const float column = std::trunc(static_cast<float>(point.x) / static_cast<float>(cellWidth));
    const float row = std::trunc(static_cast<float>(point.y) / static_cast<float>(cellHeight));
    // With three columns of 33 points, x = 99.5 gives column 3 and is refused. Written as a
    // negated range test, it also refuses a NaN coordinate.
    if (!(column >= 0 && column < static_cast<float>(mNumColumns) && row >= 0 && row < static_cast<float>(mNumRows)))
        return NO;
    *cell = static_cast<NSInteger>(column) + static_cast<NSInteger>(row) * mNumColumns;
    return YES;
}

void TaVo_GridSelector::mouseDown(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    NSInteger cell = 0;
    if (!cellAtPoint(locationOf(event), &cell)) return;
    // A control-click auditions the cell without making it active or sending the action. The cell
    // is remembered for the release.
    if (event->modifierFlags() & NSControlKeyMask) {
        TaVo_Delegate::send<void(NSInteger)>(mDelegate, kRightClickCell, cell);
        mAuditionCell = cell;
        return;
    }
    // The active cell is set before the action goes out, because the target reads it back with
    // activeCell.
    mHighlightCell = -1;
    mActiveCell = cell;
    setNeedsDisplay(YES);
    sendOwnAction();
}

void TaVo_GridSelector::rightMouseDown(NSEvent* event)
{
    becomeFirstResponderOfWindow();
    NSInteger cell = 0;
    if (!cellAtPoint(locationOf(event), &cell)) return;
    TaVo_Delegate::send<void(NSInteger)>(mDelegate, kRightClickCell, cell);
    mAuditionCell = cell;
}

// An audition started by a control-click ends with the left button, so its release is passed to
// the handler that ends auditions. Without a pending audition the event goes to the superclass.
void TaVo_GridSelector::mouseUp(NSEvent* event)
{
    if (mAuditionCell < 0) {
        super::mouseUp(event);
        return;
    }
    rightMouseUp(event);
}

void TaVo_GridSelector::rightMouseUp(NSEvent*)
{
    const NSInteger cell = mAuditionCell;
    if (cell < 0) return;
    // Cleared before the message is sent, so the release is reported once even if the delegate
    // causes another mouse-up to be handled meanwhile.
    mAuditionCell = -1;
    if (mDelegate && mDelegate->respondsToSelector(sel(kRightClickCellReleased)))
        NSSendMessage<void(NSInteger)>(mDelegate, sel(kRightClickCellReleased), cell);
}

void TaVo_GridSelector::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

void TaVo_GridSelector::resetTrackingRect()
{
    // The old rectangles go first, as the loop overwrites their tags and they could not be removed
    // afterwards.
    clearTrackingRect();
    for (NSInteger i = 0; i < numCells; ++i) {
        const NSPoint origin = cellOrigin(i);
        trackingTags[static_cast<std::size_t>(i)] = addTrackingRect(
            NSMakeRect(origin.x, origin.y, static_cast<CGFloat>(cellWidth), static_cast<CGFloat>(cellHeight)), this,
            nullptr, NO);
    }
}

void TaVo_GridSelector::clearTrackingRect()
{
    for (NSTrackingRectTag& tag : trackingTags) clearTrackingTag(tag);
}

void TaVo_GridSelector::mouseEntered(NSEvent* event)
{
    TaVo_Delegate::require(mDelegate, kCurrentHighlightCell);
    mouseInside = YES;
    const auto end = trackingTags.begin() + numCells;
    const auto found = std::find(trackingTags.begin(), end, event->trackingNumber());
    // The position of a tag in the array is its cell number. A tag that is not found leaves the
    // highlight as it was, and that value is reported.
    if (found != end) mHighlightCell = found - trackingTags.begin();
    NSSendMessage<void(NSInteger)>(mDelegate, sel(kCurrentHighlightCell), mHighlightCell);
    setNeedsDisplay(YES);
}

void TaVo_GridSelector::mouseExited(NSEvent*)
{
    TaVo_Delegate::require(mDelegate, kCurrentHighlightCell);
    mouseInside = NO;
    mHighlightCell = -1;
    NSSendMessage<void(NSInteger)>(mDelegate, sel(kCurrentHighlightCell), mHighlightCell);
    setNeedsDisplay(YES);
}

void TaVo_GridSelector::renderLayers(CGContextRef port)
{
    // Both paths lie in the coordinates of a single cell near the origin, so one layer serves all
    // cells and drawRect only moves it. They are owned here and released once the five layers are
    // done.
    NSBezierPath* body = TaVo_Rect::pathWithRect(targetRect, 4, 1, 0, 0);
    NSBezierPath* ring = TaVo_Rect::pathWithRect(targetRect, 4, 2, 6);
    const NSSize size = viewRect.size;
    target1Layer.render(port, size, [&] {
        style->targetOffColor()->setFill();
        body->fill();
        style->targetOnColor()->setStroke();
        ring->stroke();
    });
    target2Layer.render(port, size, [&] {
        style->controlFillColor()->setFill();
        body->fill();
    });
    target3Layer.render(port, size, [&] {
        style->controlFillColor()->setFill();
        body->fill();
        style->labelColor()->setStroke();
        ring->stroke();
    });
    target4Layer.render(port, size, [&] {
        NSColor::colorWithCalibratedWhite(1.0, 0.2)->setFill();
        body->fill();
        NSColor::colorWithCalibratedWhite(1.0, 0.6)->setStroke();
        body->strokeInside();
    });
    target5Layer.render(port, size, [&] {
        NSColor::colorWithCalibratedWhite(1.0, 0.2)->setFill();
        body->fill();
        NSColor::colorWithCalibratedWhite(1.0, 0.75)->setStroke();
        ring->stroke();
    });
    body->release();
    ring->release();
}

void TaVo_GridSelector::drawRect(NSRect dirtyRect)
{
    if (numCells == 0) return;
    CGContextRef port = currentPort();
    if (initLayers) {
        renderLayers(port);
        initLayers = NO;
    }
    for (NSInteger i = 0; i < numCells; ++i) {
        // A flash redraws one cell: the others, outside the dirty rectangle, are left.
        if (!NSIntersectsRect(cellFrame(i), dirtyRect)) continue;
        const bool lit = triggers[static_cast<std::size_t>(i)] >= decayThreshold;
        // The active look wins over the highlight, and the highlight over a plain flash. A
        // flashing cell looks the same whether or not it is highlighted.
        const TaVo_Layer* look = &target2Layer;
        if (i == mActiveCell) look = lit ? &target5Layer : &target1Layer;
        else if (i == mHighlightCell) look = lit ? &target4Layer : &target3Layer;
        else if (lit) look = &target4Layer;
        const NSPoint origin = cellOrigin(i);
        look->drawAtPoint(port, origin);

        NSString* number = NSString::stringWithFormat("%ld", static_cast<long>(i + 1));
        const NSSize size = NSStringDrawing::sizeWithAttributes(number, attributes);
        const double x = origin.x + std::trunc((static_cast<double>(cellWidth) - size.width) / 2);
        // A third of the free height goes above the number: in a cell 30 high, text 15 high starts
        // 5 points down and leaves 10 below. Truncating keeps the offsets whole.
        const double y = origin.y + std::trunc((static_cast<double>(cellHeight) - size.height) / 3);
        NSStringDrawing::drawAtPoint(number, NSMakePoint(x, y), attributes);
    }
}
