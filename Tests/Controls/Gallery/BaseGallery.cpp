// The foundation's pages: the style's gradients and colours, the rounded paths in
// every style, and the bundle's images at their size and enlarged.
#include "Gallery/GalleryPages.h"

#include "support/LookLists.h"

#include "TaVo_Rect.h"

#include <utility>

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

const GalleryPages::Page kGradientPage("gradients", NSMakeSize(560, 230), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 230));
    int i = 0;
    for (const auto& [name, gradient] : kStyleGradients) {
        const double x = 10 + (i % 7) * 78, y = i < 7 ? 125 : 15;
        // On the panel colour the controls use, so that the light gradients show.
        GalleryPages::addDrawing(page, NSMakeRect(x, y + 16, 70, 70), [gradient = gradient] {
            Style()->controlFillColor()->setFill();
            NSRectFill(NSMakeRect(0, 0, 70, 70));
            (Style()->*gradient)()->fillRect(NSMakeRect(0, 0, 70, 70));
        });
        GalleryPages::addCaption(page, name, NSMakePoint(x, y));
        ++i;
    }
    return page;
});

const GalleryPages::Page kColourPage("colours", NSMakeSize(560, 190), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 190));
    int i = 0;
    for (const auto& [name, colour] : kStyleColours) {
        const double x = 10 + (i % 7) * 78, y = 145 - (i / 7) * 45;
        GalleryPages::addDrawing(page, NSMakeRect(x, y + 14, 70, 22), [colour = colour] {
            // Over the panel colour, as the controls draw the translucent ones.
            Style()->sectionFrameColor()->setFill();
            NSFrameRectWithWidth(NSMakeRect(0, 0, 70, 22), 1);
            Style()->controlFillColor()->setFill();
            NSRectFill(NSMakeRect(1, 1, 68, 20));
            (Style()->*colour)()->setFill();
            NSRectFillUsingOperation(NSMakeRect(1, 1, 68, 20), NSCompositeSourceOver);
        });
        GalleryPages::addCaption(page, name, NSMakePoint(x, y));
        ++i;
    }
    return page;
});

// Each style filled (the closed ones) or stroked (all), with radius 8, in a flipped
// drawing space as the controls see theirs, and the hairline of width 0.
const GalleryPages::Page kRoundedPathPage("rounded-paths", NSMakeSize(560, 150), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 150));
    for (int style = 0; style <= 7; ++style) {
        const double x = 10 + style * 68;
        GalleryPages::addDrawing(page, NSMakeRect(x, 80, 60, 50), [style] {
            NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, 60, 50), 8, 2, 0, style);
            if (style <= 4) {
                Style()->tabOffColor()->setFill();
                path->fill();
            }
            Style()->targetOnColor()->setStroke();
            path->stroke();
            path->release();
        });
        GalleryPages::addDrawing(page, NSMakeRect(x, 30, 60, 40), [style] {
            NSBezierPath* path = TaVo_Rect::pathWithRect(NSMakeRect(0, 0, 60, 40), 6, 0, -1, style);
            Style()->labelColor()->setStroke();
            path->stroke(); // width 0: a hairline
            path->release();
        });
        char caption[16];
        std::snprintf(caption, sizeof caption, "style %d", style);
        GalleryPages::addCaption(page, caption, NSMakePoint(x, 12));
    }
    return page;
});

const GalleryPages::Page kImagePage("images", NSMakeSize(560, 330), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 330));
    TaVo_ImageManager* images = TaVo_ImageManager::sharedImageManager();
    int i = 0;
    for (ImageAccessor accessor : kImages) {
        NSImage* image = (images->*accessor)();
        const NSSize size = image->size();
        const double x = 10 + (i % 4) * 137, y = 250 - (i / 4) * 80;
        // At its own size on the left; the small ones three times as large beside it.
        GalleryPages::addDrawing(page, NSMakeRect(x, y + 16, 130, 60), [image, size] {
            Style()->controlFillColor()->setFill();
            NSRectFill(NSMakeRect(0, 0, 130, 60));
            image->drawAtPoint(NSMakePoint(4, 56 - size.height), NSZeroRect, NSCompositeSourceOver, 1.0);
            if (size.width * 3 > 90) return;
            image->drawInRect(NSMakeRect(126 - size.width * 3, 56 - size.height * 3, size.width * 3, size.height * 3),
                              NSZeroRect, NSCompositeSourceOver, 1.0);
        });
        GalleryPages::addCaption(page, TaVo_ImageManager::imageNames()[static_cast<std::size_t>(i)], NSMakePoint(x, y));
        ++i;
    }
    return page;
});

} // namespace
