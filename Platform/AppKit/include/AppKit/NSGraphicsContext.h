// The toolkit's drawing destination: a Core Graphics context (the graphics port),
// flipped or not, current per thread. A view's drawRect: finds the context of its
// window made current by the display pass, its port's user space set to the view's
// coordinates; controls draw their cached layers through a context made on the
// layer's port with graphicsContextWithGraphicsPort(port, NO).
//
//     NSGraphicsContext::saveGraphicsState();
//     NSGraphicsContext::setCurrentContext(
//         NSGraphicsContext::graphicsContextWithGraphicsPort(CGLayerGetContext(layer), NO));
//     ... draw with NSBezierPath, NSColor, text ...
//     NSGraphicsContext::restoreGraphicsState();
#pragma once

#include <CoreGraphics/CoreGraphics.h>

#include <Foundation/NSObject.h>

class NSGraphicsContext : public NSSubclass<NSGraphicsContext, NSObject> {
public:
    // Autoreleased; the context retains the port. Nil for a null port.
    static NSGraphicsContext* graphicsContextWithGraphicsPort(CGContextRef port, BOOL flipped);
    NSGraphicsContext* initWithGraphicsPort(CGContextRef port, BOOL flipped);

    // The thread's current context (nil when none); setCurrentContext retains the new
    // one and releases the old.
    static NSGraphicsContext* currentContext();
    static void setCurrentContext(NSGraphicsContext* context);
    // Saves the current context's graphics state and remembers the context;
    // restoreGraphicsState makes the remembered context current again and restores
    // its state. Unbalanced restores are ignored.
    static void saveGraphicsState();
    static void restoreGraphicsState();
    static BOOL currentContextDrawingToScreen() { return YES; }

    CGContextRef graphicsPort() const noexcept { return mPort; }
    // Whether the drawing code's coordinates are flipped (origin top left): text and
    // images read it.
    BOOL isFlipped() const noexcept { return mFlipped; }
    BOOL isDrawingToScreen() const noexcept { return YES; }
    void flushGraphics();
    void setShouldAntialias(BOOL antialias);
    BOOL shouldAntialias() const noexcept { return mAntialias; }

protected:
    void dealloc() override;

private:
    CGContextRef mPort = nullptr; // retained
    BOOL mFlipped = NO;
    BOOL mAntialias = YES;
};
