/*
 * Holds a retained colour with an offset and blur, and hands them to the current graphics context
 * when set() is called.
 */
#include <AppKit/NSShadow.h>

#include <AppKit/NSColor.h>
#include <AppKit/NSGraphicsContext.h>

NSShadow* NSShadow::init()
{
    if (!super::init()) return nil;
    setShadowColor(NSColor::colorWithCalibratedWhite(0, 1.0 / 3.0));
    return this;
}

NSShadow* NSShadow::initWithColor(NSColor* color, NSSize offset, CGFloat blurRadius)
{
    if (!init()) return nil;
    setShadowColor(color);
    setShadowOffset(offset);
    setShadowBlurRadius(blurRadius);
    return this;
}

void NSShadow::setShadowColor(NSColor* color)
{
    // Retained before the old colour is released, so setting the same colour again cannot free it.
    if (color) color->retain();
    if (mColor) mColor->release();
    mColor = color;
}

void NSShadow::set() const
{
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    // With no current context there is nothing to set.
    if (!context) return;
    CGContextSetShadowWithColor(context->graphicsPort(), CGSizeMake(mOffset.width, mOffset.height), mBlurRadius,
                                mColor ? mColor->CGColor() : nullptr);
}

void NSShadow::dealloc()
{
    // Drops the reference held on the colour.
    setShadowColor(nil);
    super::dealloc();
}
