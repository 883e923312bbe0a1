/*
 * Draws a column of cells beside a thin open frame and turns clicks into a choice of cell.
 * Initialisation sets defaults and calls initDrawing, which derives the geometry that drawRect and
 * mouseDown share, so a change to the spacing must be made in both. A new cell count or size
 * recomputes that geometry and raises initLayers, which makes the next draw render the two cell
 * pictures again before using them.
 */
#include "TaVo_FramedSelector.h"

#include "TaVo_Delegate.h"
#include "TaVo_Rect.h"

#include <algorithm>
#include <cmath>

NSClassTable<TaVo_FramedSelector> TaVo_FramedSelector::classTable()
{
    return {.outlets = {{"delegate", &TaVo_FramedSelector::mDelegate}}};
}

TaVo_FramedSelector* TaVo_FramedSelector::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_FramedSelector* TaVo_FramedSelector::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

// The bounds are read once here, and setNumCells and setCellSize later work from this viewRect.
// Settings return to their defaults, so an owner applies its own afterwards.
void TaVo_FramedSelector::initCustomControl()
{
    viewRect = bounds();
    mNumCells = 4;
    cellWidth = cellHeight = 12;
    curveRadius = 3.0f;
    mCurrentCell = 0;
    menubarMode = NO;
    mCommandClick = NO;
    trackingTag = 0;
    NSRelease(framePath);
    framePath = NSBezierPath::allocInit();
    initLayers = YES;
    initDrawing();
}

// selectorRect is cut from the frame before the frame moves right by half a cell, so the frame's
// left line runs through the middle of the column. For a view 100 high with four cells of 12,
// height is 99, selectorHeight 12 * 4 * 1.5 = 72 and frameBorder 27 / 2 = 13.
void TaVo_FramedSelector::initDrawing()
{
    frameRect = NSInsetRect(viewRect, 0.5, 0.5);
    height = static_cast<NSInteger>(frameRect.size.height);
    selectorHeight = static_cast<NSInteger>(static_cast<double>(cellHeight) * static_cast<double>(mNumCells) * 1.5);
    frameBorder = (height - selectorHeight) / 2;
    selectorRect = NSInsetRect(frameRect, 0, static_cast<CGFloat>(frameBorder));
    selectorRect.size.width = static_cast<CGFloat>(cellWidth);
    const NSInteger halfCell = cellWidth / 2;
    frameRect.origin.x += static_cast<CGFloat>(halfCell);
    frameRect.size.width -= static_cast<CGFloat>(halfCell);
    width = static_cast<NSInteger>(frameRect.size.width);
}

void TaVo_FramedSelector::dealloc()
{
    NSRelease(framePath);
    super::dealloc();
}

void TaVo_FramedSelector::setNumCells(NSInteger count)
{
    mNumCells = std::max<NSInteger>(count, 1);
    initLayers = YES;
    initDrawing();
}

void TaVo_FramedSelector::setCellSize(NSInteger size)
{
    cellWidth = cellHeight = std::max<NSInteger>(size, 1);
    initLayers = YES;
    initDrawing();
}

// The radius shapes only framePath, which each draw rebuilds, so the cell layers stay valid.
void TaVo_FramedSelector::setCurveRadius(NSInteger radius)
{
    curveRadius = static_cast<float>(radius);
    setNeedsDisplay(YES);
}

void TaVo_FramedSelector::setMenubarMode(BOOL flag)
{
    menubarMode = flag;
    setNeedsDisplay(YES);
}

void TaVo_FramedSelector::setCurrentCell(NSInteger cell)
{
    if (cell < 0 || cell >= mNumCells) return;
    mCurrentCell = cell;
    setNeedsDisplay(YES);
}

// Called from drawRect because the layers need its port. One path serves both pictures and is
// released at the end, so render must run its block before returning.
void TaVo_FramedSelector::renderLayers(CGContextRef port)
{
    const NSSize size = NSMakeSize(static_cast<CGFloat>(cellWidth), static_cast<CGFloat>(cellHeight));
    NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, size.width, size.height), 2, 1, 0);
    auto cell = [&](NSColor* fill) {
        path->addClip();
        fill->setFill();
        path->fill();
        NSColor::blackColor()->setStroke();
        path->strokeInside();
    };
    selectedLayer.render(port, size, [&] { cell(style->tabOnColor()); });
    normalLayer.render(port, size, [&] { cell(style->tabOffColor()->colorWithAlphaComponent(0.5)); });
    path->release();
}

void TaVo_FramedSelector::drawRect(NSRect)
{
    CGContextRef port = currentPort();
    if (initLayers) {
        renderLayers(port);
        initLayers = NO;
    }
    const float x0 = static_cast<float>(frameRect.origin.x), y0 = static_cast<float>(frameRect.origin.y);
    const float w = static_cast<float>(width), h = static_cast<float>(height), b = static_cast<float>(frameBorder);
    const float halfW = static_cast<float>(width / 2), halfH = static_cast<float>(height / 2);
    auto at = [](float x, float y) { return NSMakePoint(x, y); };
    // An open outline with a gap in its left side where the cells sit.
    framePath->removeAllPoints();
    if (curveRadius == 0) {
        framePath->moveToPoint(at(x0, y0 + b - 5));
        framePath->lineToPoint(at(x0, y0));
        framePath->lineToPoint(at(x0 + w, y0));
        framePath->lineToPoint(at(x0 + w, y0 + h));
        framePath->lineToPoint(at(x0, y0 + h));
        framePath->lineToPoint(at(x0, y0 + h - b + 5));
    } else {
        // Each arc call also draws the straight line up to its start, so the sides need no lines
        // of their own; the last arc ends at its tangent point and needs the closing line.
        framePath->moveToPoint(at(x0, y0 + h - b + 5));
        framePath->appendBezierPathWithArcFromPoint(at(x0, y0 + h), at(x0 + halfW, y0 + h), curveRadius);
        framePath->appendBezierPathWithArcFromPoint(at(x0 + w, y0 + h), at(x0 + w, y0 + halfH), curveRadius);
        framePath->appendBezierPathWithArcFromPoint(at(x0 + w, y0), at(x0 + halfW, y0), curveRadius);
        framePath->appendBezierPathWithArcFromPoint(at(x0, y0), at(x0, y0 + b - 5), curveRadius);
        framePath->lineToPoint(at(x0, y0 + b - 5));
    }
    if (menubarMode) {
        framePath->moveToPoint(at(x0, y0 + h - 15));
        framePath->lineToPoint(at(x0 + w, y0 + h - 15));
    }
    framePath->setLineWidth(1.0);
    style->tabOffColor()->colorWithAlphaComponent(0.25)->setStroke();
    framePath->stroke();

    const NSInteger step = selectorHeight / mNumCells;
    // Cell 0 is drawn first, at the top. In the 100-high example step is 18 and the cells sit at y
    // 70, 52, 34 and 16.
    NSInteger y = height - frameBorder - cellHeight - 4;
    for (NSInteger k = 0; k < mNumCells; ++k) {
        (k == mCurrentCell ? selectedLayer : normalLayer).drawAtPoint(port, NSMakePoint(0, static_cast<CGFloat>(y)));
        y -= step;
    }
}

void TaVo_FramedSelector::mouseDown(NSEvent* event)
{
    const NSPoint p = locationOf(event);
    if (!mouse(p, selectorRect)) return;
    const NSInteger step = selectorHeight / mNumCells;
    if (step <= 0) return;
    // Measured from the column's bottom, so q counts cells upwards and is reversed below. In the
    // 100-high example a click at y 75 gives offset 62, q 3, m 8 and cell 0.
    const NSInteger offset = static_cast<NSInteger>(std::trunc(p.y - static_cast<double>(frameBorder)));
    const NSInteger q = offset / step, m = offset - q * step;
    // With cells of 20 the step is 30, so an m below 4 is refused.
    if (m < step - cellHeight - 6) return; // between two cells
    // The column's rectangle reaches a little beyond its cells: no cell there.
    const NSInteger cell = mNumCells - q - 1;
    if (cell < 0 || cell >= mNumCells) return;
    // The cell and the command flag are stored before the action goes out, so its receiver can
    // read both. A click on the current cell sends the action too.
    setCurrentCell(cell);
    mCommandClick = commandKeyHeld(event);
    setNeedsDisplay(YES);
    sendOwnAction();
}

// AppKit calls this when cursor rectangles need rebuilding, which keeps the tracking rectangle in
// step with the view.
void TaVo_FramedSelector::resetCursorRects()
{
    super::resetCursorRects();
    resetTrackingRect();
}

void TaVo_FramedSelector::resetTrackingRect() { replaceTrackingRect(trackingTag); }

void TaVo_FramedSelector::clearTrackingRect() { clearTrackingTag(trackingTag); }

void TaVo_FramedSelector::mouseExited(NSEvent*)
{
    if (!mDelegate) return;
    TaVo_Delegate::send<void()>(mDelegate, "mouseLeavingFrame");
}
