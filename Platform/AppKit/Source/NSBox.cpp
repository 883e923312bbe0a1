/*
 * Lays out and draws a framed view that holds one content view next to a title strip. Changes of
 * border, title position, margins or frame size all end in layoutContentView, which gives the
 * content view the rectangle worked out by contentRect. Both initialisers set a title and an empty
 * content view, so a new box has something to lay out.
 */
#include <AppKit/NSBox.h>

#include <AppKit/NSCoder.h>

#include "CellDrawing.h"
#include "Geometry.h"

#include <Foundation/NSArray.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

using namespace AppKitDetail;

namespace {
// Height the title takes above the content when it is shown.
constexpr double kTitleHeight = 14.0;
} // namespace

NSBox* NSBox::initWithFrame(NSRect frameRect)
{
    if (!NSView::initWithFrame(frameRect)) return nil;
    setTitle("Title"_ns);
    NSView* content = NSView::alloc()->initWithFrame(Rect(0, 0, 0, 0));
    setContentView(content);
    // The superview holds its own reference after setContentView, so the one from alloc is given
    // up here.
    content->release();
    return this;
}

NSBox* NSBox::initWithCoder(NSCoder* coder)
{
    if (!NSView::initWithCoder(coder)) return nil;
    setTitle(coder->containsValueForKey("title"_ns) ? static_cast<NSString*>(coder->decodeObjectForKey("title"_ns))
                                                    : "Title"_ns);
    if (coder->containsValueForKey("titlePosition"_ns))
        mTitlePosition = static_cast<NSTitlePosition>(coder->decodeIntegerForKey("titlePosition"_ns));
    if (coder->containsValueForKey("borderType"_ns))
        mBorderType = static_cast<NSBorderType>(coder->decodeIntegerForKey("borderType"_ns));
    if (coder->containsValueForKey("boxType"_ns))
        mBoxType = static_cast<NSBoxType>(coder->decodeIntegerForKey("boxType"_ns));
    if (coder->containsValueForKey("contentViewMargins"_ns)) mMargins = coder->decodeSizeForKey("contentViewMargins"_ns);
    // The content view is made after the position, border, type and margins are decoded, because
    // setContentView lays it out from them at once.
    NSView* content = NSView::alloc()->initWithFrame(Rect(0, 0, 0, 0));
    setContentView(content);
    content->release();
    return this;
}

void NSBox::dealloc()
{
    if (mTitle) mTitle->release();
    mContentView = nil; // a subview: released with the others
    NSView::dealloc();
}

void NSBox::setContentView(NSView* view)
{
    if (view == mContentView) return;
    NSView* old = mContentView;
    // Cleared before the old view leaves, so that no layout reaches it meanwhile. The pointer
    // itself holds no reference.
    mContentView = nil;
    if (old) old->removeFromSuperview();
    if (!view) return;
    addSubview(view);
    mContentView = view;
    layoutContentView();
}

NSString* NSBox::title() const
{
    return mTitle ? mTitle : NSString::string();
}

void NSBox::setTitle(NSString* title)
{
    // Copied before the old title is released, since a caller may pass the very string that
    // title() returned. No layout follows, as the strip's height does not depend on the text.
    NSString* copy = title ? static_cast<NSString*>(title->copy()) : nil;
    if (mTitle) mTitle->release();
    mTitle = copy;
    setNeedsDisplay(YES);
}

void NSBox::setTitlePosition(NSTitlePosition position)
{
    mTitlePosition = position;
    layoutContentView();
    setNeedsDisplay(YES);
}

void NSBox::setBorderType(NSBorderType type)
{
    mBorderType = type;
    layoutContentView();
    setNeedsDisplay(YES);
}

void NSBox::setContentViewMargins(NSSize margins)
{
    mMargins = margins;
    layoutContentView();
}

// With bounds of 100 by 80 at the origin, a border of 1, the title at the top and margins of 5 by
// 5, x is 6, the width 88 and the height 80 - 15 - 1 - 10 = 54. y is 6, or 20 in a flipped view,
// where the top edge has the smaller y.
NSRect NSBox::contentRect()
{
    NSRect r = bounds();
    double border = (mBorderType == NSNoBorder || mBoxType == NSBoxCustom) ? 0.0 : 1.0;
    double top = border + ((mTitlePosition == NSAboveTop || mTitlePosition == NSAtTop) ? kTitleHeight : 0.0);
    double bottom = border + ((mTitlePosition == NSAtBottom || mTitlePosition == NSBelowBottom) ? kTitleHeight : 0.0);
    double x = r.origin.x + border + mMargins.width;
    double w = r.size.width - 2 * (border + mMargins.width);
    double h = r.size.height - top - bottom - 2 * mMargins.height;
    double y = isFlipped() ? r.origin.y + top + mMargins.height : r.origin.y + bottom + mMargins.height;
    // A box smaller than its insets gets a size of zero instead of a negative one.
    return Rect(x, y, w > 0 ? w : 0, h > 0 ? h : 0);
}

void NSBox::layoutContentView()
{
    if (mContentView) mContentView->setFrame(contentRect());
}

void NSBox::setFrameSize(NSSize size)
{
    NSView::setFrameSize(size);
    layoutContentView();
}

void NSBox::drawRect(NSRect)
{
    DrawBox(this, bounds());
}

NSClassTable<NSBox> NSBox::classTable()
{
    return {.methods = {}, .outlets = {}};
}
