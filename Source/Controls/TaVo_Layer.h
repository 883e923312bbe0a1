// One cached picture of a control's static artwork: a Core Graphics layer made on the
// view's context at the size of the control and drawn into once, then composited at
// each display. The control keeps its own needs-render flag and renders again when
// the artwork changes (a mode, a colour). Owns its layer; main thread only.
//
//     if (mInit) {
//         frameLayer.render(port, viewRect.size, [&] { framePath->fill(); });
//         mInit = NO;
//     }
//     frameLayer.drawAtPoint(port, NSZeroPoint);
#pragma once

#include <AppKit/AppKit.h>

#include <utility>

class TaVo_Layer {
public:
    TaVo_Layer() = default;
    TaVo_Layer(const TaVo_Layer&) = delete;
    TaVo_Layer& operator=(const TaVo_Layer&) = delete;
    ~TaVo_Layer() { release(); }

    // Releases the layer held, makes a new one of the size on context and runs draw
    // with an unflipped graphics context on the layer made current, between a save
    // and a restore of the graphics state. Nothing without a context.
    template <class Draw> void render(CGContextRef context, NSSize size, Draw&& draw)
    {
        release();
        if (!context) return;
        mLayer = CGLayerCreateWithContext(context, CGSizeMake(size.width, size.height), nullptr);
        if (!mLayer) return;
        NSGraphicsContext::saveGraphicsState();
        NSGraphicsContext::setCurrentContext(
            NSGraphicsContext::graphicsContextWithGraphicsPort(CGLayerGetContext(mLayer), NO));
        std::forward<Draw>(draw)();
        NSGraphicsContext::restoreGraphicsState();
    }

    // The layer's lower left corner at the point of context's user space; nothing
    // before the first render or without a context.
    void drawAtPoint(CGContextRef context, NSPoint point) const;

    // The display of a panel whose whole picture is this layer: rendered again through
    // renderLayers(context) when needsRender is set (which it then clears), and drawn
    // at the origin within the dirty rectangle.
    template <class Render>
    void displayPanel(CGContextRef context, NSRect dirtyRect, BOOL& needsRender, Render&& renderLayers)
    {
        if (needsRender) {
            std::forward<Render>(renderLayers)(context);
            needsRender = NO;
        }
        NSRectClip(dirtyRect);
        drawAtPoint(context, NSZeroPoint);
    }

    CGLayerRef layer() const noexcept { return mLayer; }
    explicit operator bool() const noexcept { return mLayer != nullptr; }
    void release();

private:
    CGLayerRef mLayer = nullptr; // owned
};
