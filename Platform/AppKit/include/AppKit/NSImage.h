// Bitmap images: read from a PNG file (at once, or lazily when first measured or
// drawn: initByReferencingFile, which the image manager uses with its bundle's image
// paths), or made empty at a size and drawn into between lockFocus and unlockFocus.
// One point is one pixel.
//
// Drawing places the image's own space at the point with its axes along the current
// user space: an unflipped image has its first row at the top of that space (y up),
// a flipped one at its origin, so a flipped image shows upright in a flipped view.
#pragma once

#include <AppKit/NSGraphics.h>

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

#include <cairo.h>

#include <string>

class NSString;

class NSImage : public NSSubclass<NSImage, NSObject> {
public:
    // Nil (the image released) when the file cannot be read as a PNG.
    NSImage* initWithContentsOfFile(NSString* path);
    // Always an image; the file is read at first use, and an unreadable one makes an
    // empty image of size 0 that draws nothing (isValid NO).
    NSImage* initByReferencingFile(NSString* path);
    // An empty (transparent) image of the size.
    NSImage* initWithSize(NSSize size);

    NSSize size();
    // Drawing then scales the picture to the new size.
    void setSize(NSSize size);
    BOOL isValid();
    BOOL isFlipped() const noexcept { return mFlipped; }
    void setFlipped(BOOL flipped) { mFlipped = flipped; }

    // Makes a context on the image current (flipped when the image is) until
    // unlockFocus; calls nest in pairs. An image without pixels gets blank ones of its
    // size first.
    void lockFocus();
    void unlockFocus();

    // The part fromRect of the image (NSZeroRect: all of it) at its own size with its
    // lower left corner at point, or scaled into rect; fraction is the opacity.
    void drawAtPoint(NSPoint point, NSRect fromRect, NSCompositingOperation operation, CGFloat fraction);
    void drawInRect(NSRect rect, NSRect fromRect, NSCompositingOperation operation, CGFloat fraction);
    // The whole image (or a part) upright with its lower left corner at point, at its
    // size in base space whatever the current transform, as the platform's
    // compositing calls draw.
    void compositeToPoint(NSPoint point, NSCompositingOperation operation);
    void compositeToPoint(NSPoint point, NSCompositingOperation operation, CGFloat fraction);
    void compositeToPoint(NSPoint point, NSRect fromRect, NSCompositingOperation operation, CGFloat fraction);
    void dissolveToPoint(NSPoint point, CGFloat fraction);

    // Ours: the pixels (ARGB32, premultiplied; lent), null when the image has none.
    cairo_surface_t* cairoSurface();

    id copyWithZone(NSZone* zone) override;

protected:
    void dealloc() override;

private:
    bool load();
    cairo_surface_t* ensurePixels();
    void paint(CGContextRef port, const CGAffineTransform& imageToUser, NSRect fromRect,
               NSCompositingOperation operation, CGFloat fraction);

    std::string mPath;             // for a file image
    bool mTriedLoading = false;
    cairo_surface_t* mSurface = nullptr; // owned
    NSSize mSize{};
    bool mSizeSet = false;
    BOOL mFlipped = NO;
    CGContextRef mFocusPort = nullptr; // while focused
    int mFocusDepth = 0;
};
