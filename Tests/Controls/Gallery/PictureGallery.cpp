// The sound-setting pictures: the filter's four responses at a few settings and a
// type it does not know, the oscillator tone at both ends and between, and the six
// LFO shapes with an unknown one.
#include "Gallery/GalleryPages.h"

#include "TaVo_FilterView.h"
#include "TaVo_OscillatorView.h"
#include "TaVo_WaveShapeView.h"

namespace {

template <class View> View* Add(NSView* page, NSRect frame)
{
    auto* view = static_cast<View*>(View::alloc()->initWithFrame(frame));
    page->addSubview(view);
    view->release();
    return view;
}

const GalleryPages::Page kPicturePage("pictures", NSMakeSize(560, 340), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 340));
    struct Filter {
        const char* caption;
        UInt32 mode;
        float frequency, res;
    };
    // Modes 0 to 3 are the four responses; 4 lies outside them and shows what the view draws for
    // an unknown mode.
    const Filter filters[] = {{"low-pass", 0, 0.5f, 0.6f}, {"low-pass, top", 0, 0.92f, 1},
                              {"high-pass", 1, 0.35f, 0.3f}, {"band-pass", 2, 0.5f, 0.8f},
                              {"band-stop", 3, 0.45f, 0.4f}, {"no such type", 4, 0.5f, 0.5f}};
    int i = 0;
    for (const Filter& f : filters) {
        // Four cells to a row, filled from the top; i / 4 is an integer division. For i = 5, x =
        // 10 + 137 = 147 and y = 340 - 88 - 88 = 164.
        const double x = 10 + (i % 4) * 137, y = 340 - 88 - (i / 4) * 88;
        auto* filter = Add<TaVo_FilterView>(page, NSMakeRect(x, y + 14, 120, 64));
        filter->setMode(f.mode);
        filter->setFrequency(f.frequency);
        filter->setRes(f.res);
        GalleryPages::addCaption(page, f.caption, NSMakePoint(x, y));
        ++i;
    }
    // i carries on from the filters, so the tones take cells 6, 7 and 8; the last begins a third
    // row at y = 76, just above the wave shapes, which end at 70.
    for (float shape : {0.0f, 0.5f, 1.0f}) {
        const double x = 10 + (i % 4) * 137, y = 340 - 88 - (i / 4) * 88;
        Add<TaVo_OscillatorView>(page, NSMakeRect(x, y + 14, 120, 64))->setShape(shape);
        // The buffer may go out of scope at once, because addCaption stores the text in a
        // std::string.
        char caption[32];
        std::snprintf(caption, sizeof caption, "oscillator tone %.1f", static_cast<double>(shape));
        GalleryPages::addCaption(page, caption, NSMakePoint(x, y));
        ++i;
    }
    const char* const shapes[] = {"Sine", "Triangle", "Square", "Saw Up", "Saw Down", "Random", "(none)"};
    // Shape 6 is one past the six named ones, hence its caption "(none)".
    for (UInt32 shape = 0; shape < 7; ++shape) {
        const double x = 10 + shape * 78, y = 20;
        Add<TaVo_WaveShapeView>(page, NSMakeRect(x, y + 14, 64, 36))->setWaveShape(shape);
        GalleryPages::addCaption(page, shapes[shape], NSMakePoint(x, y));
    }
    return page;
});

} // namespace
