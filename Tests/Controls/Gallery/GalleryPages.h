// The gallery of the control library: pages of controls, one source file per group
// of controls, each registering its pages; the gallery program draws each page in a
// headless window and in an X11 window and writes PNG files to look at.
//
//     // In the group's own gallery file, e.g. Gallery/SliderGallery.cpp:
//     const GalleryPages::Page kSliders("sliders", NSMakeSize(320, 200), [] {
//         NSView* page = GalleryPages::makePage(NSMakeSize(320, 200));
//         ... add the controls, each in its states ...
//         return page;
//     });
#pragma once

#include <AppKit/AppKit.h>

#include <functional>
#include <string>
#include <vector>

class GalleryPages {
public:
    struct Entry {
        std::string name;
        NSSize size;
        // An owned view of the page's size holding its controls.
        std::function<NSView*()> make;
    };
    // Made at static initialisation: adds one page.
    class Page {
    public:
        Page(const char* name, NSSize size, std::function<NSView*()> make);
    };

    static const std::vector<Entry>& all();

    // An owned, plain view of the size, drawn in the style's background colour.
    static NSView* makePage(NSSize size);
    // A caption in the style's label font and colour, its lower left corner at the
    // point of a page made by makePage.
    static void addCaption(NSView* page, const char* text, NSPoint at);
    // Adds to the page a view of the frame whose drawRect: runs draw (in the view's
    // own, unflipped coordinates).
    static void addDrawing(NSView* page, NSRect frame, std::function<void()> draw);
};
