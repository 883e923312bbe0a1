/*
 * An image backed by a cairo surface that is read from a PNG on first need or created blank for a
 * given size. Sizes are in points and may differ from the surface's pixels, so drawing into or
 * from the image scales between the two. lockFocus and unlockFocus make the image the current
 * drawing target, and the draw and composite methods work out a transform and leave the painting
 * to paint(). Methods that read mSize call load() first where a file may still be waiting.
 */
#include <AppKit/NSImage.h>

#include <AppKit/NSGraphicsContext.h>

#include <CoreGraphics/CGCairo.h>

#include <Foundation/NSString.h>

#include <algorithm>
#include <cmath>

namespace {

cairo_operator_t OperatorFor(NSCompositingOperation operation)
{
    switch (operation) {
    case NSCompositeClear: return CAIRO_OPERATOR_CLEAR;
    case NSCompositeCopy: return CAIRO_OPERATOR_SOURCE;
    case NSCompositeSourceIn: return CAIRO_OPERATOR_IN;
    case NSCompositeSourceOut: return CAIRO_OPERATOR_OUT;
    case NSCompositeSourceAtop: return CAIRO_OPERATOR_ATOP;
    case NSCompositeDestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case NSCompositeDestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case NSCompositeDestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case NSCompositeDestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case NSCompositeXOR: return CAIRO_OPERATOR_XOR;
    case NSCompositePlusDarker: return CAIRO_OPERATOR_DARKEN;
    case NSCompositePlusLighter: return CAIRO_OPERATOR_ADD;
    default: return CAIRO_OPERATOR_OVER;
    }
}

// Rounds up so that a fractional size keeps its last partial pixel: 10.2 points need 11 pixels. At
// least 1 is returned.
int Pixels(CGFloat points) { return std::max(1, static_cast<int>(std::ceil(std::max(points, 0.0)))); }

} // namespace

NSImage* NSImage::initWithContentsOfFile(NSString* path)
{
    if (!init()) return nil;
    mPath = path ? path->stdString() : std::string();
    if (!load()) {
        release();
        return nil;
    }
    return this;
}

// Does not touch the file yet; a missing or unreadable one shows up later, when the image is used
// or isValid is asked.
NSImage* NSImage::initByReferencingFile(NSString* path)
{
    if (!init()) return nil;
    mPath = path ? path->stdString() : std::string();
    return this;
}

NSImage* NSImage::initWithSize(NSSize size)
{
    if (!init()) return nil;
    mSize.width = std::max(size.width, 0.0);
    mSize.height = std::max(size.height, 0.0);
    mSizeSet = true;
    // There is no file to read, so load() is told it has already run. The surface waits until
    // ensurePixels.
    mTriedLoading = true;
    return this;
}

bool NSImage::load()
{
    if (mTriedLoading) return mSurface != nullptr;
    // Set before the attempt, so a failure is remembered and the file is not tried again.
    mTriedLoading = true;
    if (mPath.empty()) return false;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(mPath.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo reports failure through an error surface and not a null pointer, and that surface
        // still has to be destroyed.
        cairo_surface_destroy(surface);
        return false;
    }
    mSurface = surface;
    if (!mSizeSet) {
        // One point per pixel unless a size was set.
        mSize.width = cairo_image_surface_get_width(surface);
        mSize.height = cairo_image_surface_get_height(surface);
    }
    return true;
}

// Gives the surface, creating a transparent one for an image that has a size but no pixels yet. It
// can return null, and the caller does not own the result.
cairo_surface_t* NSImage::ensurePixels()
{
    load();
    if (!mSurface && mSizeSet && mSize.width > 0 && mSize.height > 0) {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Pixels(mSize.width), Pixels(mSize.height));
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            mSurface = surface;
        else
            cairo_surface_destroy(surface);
    }
    return mSurface;
}

NSSize NSImage::size()
{
    load();
    return mSize;
}

void NSImage::setSize(NSSize size)
{
    // Loading first keeps the order of calls from mattering. The new size changes the scale and
    // not the pixels: a 100 pixel image set to 50 points draws at half size.
    load();
    mSize.width = std::max(size.width, 0.0);
    mSize.height = std::max(size.height, 0.0);
    mSizeSet = true;
}

BOOL NSImage::isValid()
{
    load();
    // An image made by size is valid before its surface exists, since ensurePixels can create it
    // on demand.
    return mSurface != nullptr || (mSizeSet && mPath.empty() && mSize.width > 0 && mSize.height > 0);
}

cairo_surface_t* NSImage::cairoSurface() { return ensurePixels(); }

// Calls may nest: the first creates the port, inner ones reuse it, and each needs its own
// unlockFocus. The former context goes on the thread's stack, and with no port the current context
// becomes nil, so drawing is ignored.
void NSImage::lockFocus()
{
    if (mFocusDepth++ == 0) {
        cairo_surface_t* surface = ensurePixels();
        if (!surface) {
            // Nothing to draw into (size 0): a pixel of scratch keeps the calls balanced.
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
            mFocusPort = CGContextCreateWithCairoSurface(surface, 1, 1);
            cairo_surface_destroy(surface);
        } else {
            const int width = cairo_image_surface_get_width(surface);
            const int height = cairo_image_surface_get_height(surface);
            mFocusPort = CGContextCreateWithCairoSurface(surface, width, height);
            // Lets callers draw in points: 50 points on 100 pixels gives a scale of 2, and 10.2
            // points on 11 pixels about 1.078.
            if (mFocusPort && mSize.width > 0 && mSize.height > 0)
                CGContextScaleCTM(mFocusPort, width / mSize.width, height / mSize.height);
        }
        if (mFocusPort && mFlipped) {
            // Moves the origin to the opposite edge and turns y over. This follows the scaling
            // above, so the height is in points.
            CGContextTranslateCTM(mFocusPort, 0, mSize.height);
            CGContextScaleCTM(mFocusPort, 1, -1);
        }
    }
    NSGraphicsContext::saveGraphicsState();
    NSGraphicsContext::setCurrentContext(mFocusPort ? NSGraphicsContext::graphicsContextWithGraphicsPort(mFocusPort, mFlipped)
                                                    : nil);
}

void NSImage::unlockFocus()
{
    // A surplus call must not pop a context that someone else saved.
    if (mFocusDepth == 0) return;
    // Comes before the port is released, because it also restores the state of the former context,
    // which in a nested call uses this same port.
    NSGraphicsContext::restoreGraphicsState();
    if (--mFocusDepth == 0 && mFocusPort) {
        CGContextFlush(mFocusPort);
        CGContextRelease(mFocusPort);
        mFocusPort = nullptr;
    }
}

// Draws the part fromRect of the image, in image points, through imageToUser into the port. An
// empty fromRect means the whole image.
void NSImage::paint(CGContextRef port, const CGAffineTransform& imageToUser, NSRect fromRect,
                    NSCompositingOperation operation, CGFloat fraction)
{
    cairo_surface_t* surface = ensurePixels();
    if (!port || !surface || !(mSize.width > 0) || !(mSize.height > 0)) return;
    // An empty or non-finite destination (a zero scale, a NaN point) draws nothing.
    if (!CGCairoIsUsableTransform(imageToUser)) return;
    // Completes drawing still pending on the surface before it is read as a source.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    NSRect from = fromRect;
    if (!(from.size.width > 0) || !(from.size.height > 0)) {
        from.origin.x = from.origin.y = 0;
        from.size = mSize;
    }
    const double opacity = std::clamp(fraction, 0.0, 1.0);
    auto draw = [&](cairo_t* cr, cairo_operator_t op, double alpha) {
        cairo_save(cr);
        cairo_matrix_t m;
        cairo_matrix_init(&m, imageToUser.a, imageToUser.b, imageToUser.c, imageToUser.d, imageToUser.tx,
                          imageToUser.ty);
        cairo_transform(cr, &m);
        cairo_new_path(cr);
        cairo_rectangle(cr, from.origin.x, from.origin.y, from.size.width, from.size.height);
        // Clipped while coordinates are still image points. Paint covers the whole clip, and
        // operators such as IN or SOURCE would otherwise also change pixels outside the rectangle.
        cairo_clip(cr);
        // Image space in points: y up from the bottom row, or down from the top row for
        // a flipped image.
        const double sx = mSize.width / width;
        const double sy = mSize.height / height;
        if (mFlipped) {
            cairo_scale(cr, sx, sy);
        } else {
            // Cairo's rows run downwards, so y is turned over: with 50 points on 100 rows, row 0
            // lands at y 50 and row 100 at y 0.
            cairo_translate(cr, 0, mSize.height);
            cairo_scale(cr, sx, -sy);
        }
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, op);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    };
    const cairo_operator_t op = OperatorFor(operation);
    // Source-over goes through the port's own drawing call with the plain opacity. Other operators
    // use its cairo context directly, so the port's alpha is multiplied in here.
    if (op == CAIRO_OPERATOR_OVER)
        CGContextDrawWithCairo(port, [&](cairo_t* cr) { draw(cr, op, opacity); });
    else
        draw(CGContextGetCairo(port), op, opacity * CGContextGetAlpha(port));
}

void NSImage::drawInRect(NSRect rect, NSRect fromRect, NSCompositingOperation operation, CGFloat fraction)
{
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    if (!context) return;
    // The size of a referenced file is unknown until it is loaded, and the whole-image case below
    // needs it.
    load();
    NSRect from = fromRect;
    if (!(from.size.width > 0) || !(from.size.height > 0)) {
        from.origin.x = from.origin.y = 0;
        from.size = mSize;
    }
    if (!(from.size.width > 0) || !(from.size.height > 0)) return;
    // Copying (10, 0, 20, 20) into (100, 50, 40, 40) gives scale 2 and x offset 100 - 10 * 2 = 80,
    // so x 10 lands on 100.
    const double sx = rect.size.width / from.size.width;
    const double sy = rect.size.height / from.size.height;
    // From image space: the from rectangle's corner lands on the rectangle's corner.
    CGAffineTransform t{sx, 0, 0, sy, rect.origin.x - from.origin.x * sx, rect.origin.y - from.origin.y * sy};
    paint(context->graphicsPort(), t, from, operation, fraction);
}

void NSImage::drawAtPoint(NSPoint point, NSRect fromRect, NSCompositingOperation operation, CGFloat fraction)
{
    load();
    NSRect rect;
    rect.origin = point;
    // Taking the source's own size makes the scale in drawInRect 1.
    rect.size = fromRect.size.width > 0 && fromRect.size.height > 0 ? fromRect.size : mSize;
    drawInRect(rect, fromRect, operation, fraction);
}

void NSImage::compositeToPoint(NSPoint point, NSRect fromRect, NSCompositingOperation operation, CGFloat fraction)
{
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    if (!context) return;
    load();
    CGContextRef port = context->graphicsPort();
    // Converted before the transform is reset below; afterwards the point's user coordinates would
    // mean another place.
    const CGPoint base = CGContextConvertPointToDeviceSpace(port, NSPointToCGPoint(point));
    NSRect from = fromRect;
    if (!(from.size.width > 0) || !(from.size.height > 0)) {
        from.origin.x = from.origin.y = 0;
        from.size = mSize;
    }
    // Upright in base space at the point, whatever the current transform.
    CGContextSaveGState(port);
    CGContextConcatCTM(port, CGAffineTransformInvert(CGContextGetCTM(port)));
    // Translation alone: with base (100, 80) and a source corner at (5, 5) the offset is (95, 75),
    // so that corner lands on the point.
    CGAffineTransform t{1, 0, 0, 1, base.x - from.origin.x, base.y - from.origin.y};
    paint(port, t, from, operation, fraction);
    CGContextRestoreGState(port);
}

void NSImage::compositeToPoint(NSPoint point, NSCompositingOperation operation, CGFloat fraction)
{
    compositeToPoint(point, NSRect{}, operation, fraction);
}

void NSImage::compositeToPoint(NSPoint point, NSCompositingOperation operation)
{
    compositeToPoint(point, NSRect{}, operation, 1.0);
}

void NSImage::dissolveToPoint(NSPoint point, CGFloat fraction)
{
    compositeToPoint(point, NSRect{}, NSCompositeSourceOver, fraction);
}

// The caller owns the copy, which gets pixels of its own, so drawing into one image does not show
// in the other. A file not read yet is read by the copy itself. An open lockFocus is not carried
// over.
id NSImage::copyWithZone(NSZone*)
{
    NSImage* copy = allocInit();
    copy->mPath = mPath;
    copy->mTriedLoading = mTriedLoading;
    copy->mSize = mSize;
    copy->mSizeSet = mSizeSet;
    copy->mFlipped = mFlipped;
    if (mSurface) {
        cairo_surface_flush(mSurface);
        copy->mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(mSurface),
                                                    cairo_image_surface_get_height(mSurface));
        cairo_t* cr = cairo_create(copy->mSurface);
        // Source replaces colour and alpha exactly, without blending.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, mSurface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return copy;
}

// Closes any lockFocus still open, which restores the former contexts and releases the port before
// the surface it draws on is destroyed.
void NSImage::dealloc()
{
    while (mFocusDepth > 0) unlockFocus();
    if (mSurface) cairo_surface_destroy(mSurface);
    mSurface = nullptr;
    super::dealloc();
}
