// The foundation's pages: the style's gradients and colours, the rounded paths in
// every style, and the bundle's images at their size and enlarged.
#include "Gallery/GalleryPages.h"

#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"
#include "TaVo_Rect.h"

#include <utility>

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

const GalleryPages::Page kGradients("gradients", NSMakeSize(560, 230), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 230));
    using Accessor = TaVo_Gradient* (TaVo_GUIStyle::*)() const noexcept;
    const std::pair<const char*, Accessor> gradients[] = {
        {"toolbar", &TaVo_GUIStyle::toolbarGradient},       {"rectFill", &TaVo_GUIStyle::rectFillGradient},
        {"graphicView", &TaVo_GUIStyle::graphicViewGradient}, {"pad", &TaVo_GUIStyle::padGradient},
        {"button", &TaVo_GUIStyle::buttonGradient},         {"highlight", &TaVo_GUIStyle::highlightGradient},
        {"slider", &TaVo_GUIStyle::sliderGradient},         {"splitSlider", &TaVo_GUIStyle::splitSliderGradient},
        {"sliderKnob", &TaVo_GUIStyle::sliderKnobGradient}, {"bubbleSlider", &TaVo_GUIStyle::bubbleSliderGradient},
        {"meter", &TaVo_GUIStyle::meterGradient},           {"blueLightOn", &TaVo_GUIStyle::blueLightOnGradient},
        {"blueLightOff", &TaVo_GUIStyle::blueLightOffGradient}};
    int i = 0;
    for (const auto& [name, gradient] : gradients) {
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

const GalleryPages::Page kColours("colours", NSMakeSize(560, 190), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 190));
    using Accessor = NSColor* (TaVo_GUIStyle::*)() const noexcept;
    const std::pair<const char*, Accessor> colours[] = {
        {"background", &TaVo_GUIStyle::backgroundColor},     {"sectionFill", &TaVo_GUIStyle::sectionFillColor},
        {"sectionFrame", &TaVo_GUIStyle::sectionFrameColor}, {"tabOn", &TaVo_GUIStyle::tabOnColor},
        {"tabOff", &TaVo_GUIStyle::tabOffColor},             {"menu", &TaVo_GUIStyle::menuColor},
        {"toolBar", &TaVo_GUIStyle::toolBarColor},           {"label", &TaVo_GUIStyle::labelColor},
        {"numberBox", &TaVo_GUIStyle::numberBoxColor},       {"clipLED", &TaVo_GUIStyle::clipLEDColor},
        {"controlFill", &TaVo_GUIStyle::controlFillColor},   {"graphicFill", &TaVo_GUIStyle::graphicFillColor},
        {"graphicStroke", &TaVo_GUIStyle::graphicStrokeColor}, {"dragHandle", &TaVo_GUIStyle::dragHandleColor},
        {"graphicGuide", &TaVo_GUIStyle::graphicGuideColor}, {"pad", &TaVo_GUIStyle::padColor},
        {"buttonHighlight", &TaVo_GUIStyle::buttonHighlightColor}, {"frame1", &TaVo_GUIStyle::frame1Color},
        {"frame2", &TaVo_GUIStyle::frame2Color},             {"frameHiLite", &TaVo_GUIStyle::frameHiLiteColor},
        {"targetOn", &TaVo_GUIStyle::targetOnColor},         {"targetOff", &TaVo_GUIStyle::targetOffColor},
        {"genericInactive", &TaVo_GUIStyle::genericInactiveColor}, {"masterMeter", &TaVo_GUIStyle::masterMeterColor},
        {"alternateMeter", &TaVo_GUIStyle::alternateMeterColor}};
    int i = 0;
    for (const auto& [name, colour] : colours) {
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
const GalleryPages::Page kRoundedPaths("rounded-paths", NSMakeSize(560, 150), [] {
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

const GalleryPages::Page kImages("images", NSMakeSize(560, 330), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 330));
    TaVo_ImageManager* images = TaVo_ImageManager::sharedImageManager();
    using Accessor = NSImage* (TaVo_ImageManager::*)() const noexcept;
    const Accessor accessors[] = {
        &TaVo_ImageManager::folderImage,        &TaVo_ImageManager::tarvokinelleLogoImage,
        &TaVo_ImageManager::pvLogoImage,        &TaVo_ImageManager::pvAlertImage,
        &TaVo_ImageManager::lfoSmallSineImage,  &TaVo_ImageManager::lfoSmallTriangleImage,
        &TaVo_ImageManager::lfoSmallSquareImage, &TaVo_ImageManager::lfoSmallRampUpImage,
        &TaVo_ImageManager::lfoSmallRampDownImage, &TaVo_ImageManager::lfoSmallRandomImage,
        &TaVo_ImageManager::powerButtonOnImage, &TaVo_ImageManager::powerButtonOffImage,
        &TaVo_ImageManager::midiKeyImage};
    int i = 0;
    for (Accessor accessor : accessors) {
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
