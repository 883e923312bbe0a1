// The level meter: upright and across, silent, at a few levels, with a lamp lit, and
// in another colour.
#include "Gallery/GalleryPages.h"

#include "TaVo_Meter.h"

namespace {

// The page retains the meter, so the returned pointer is borrowed and valid while the page keeps
// it.
TaVo_Meter* AddMeter(NSView* page, NSRect frame, float level1, float level2)
{
    auto* meter = static_cast<TaVo_Meter*>(TaVo_Meter::alloc()->initWithFrame(frame));
    meter->refreshChannel1(level1, level2);
    page->addSubview(meter);
    meter->release();
    return meter;
}

const GalleryPages::Page kMeterPage("meter", NSMakeSize(400, 200), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(400, 200));
    struct Levels {
        const char* caption;
        float level1, level2;
    };
    // The levels are power ratios, not amplitudes: 10 * log10(0.01) = -20 dB and 10 * log10(0.25)
    // is about -6 dB. The two clip entries reach 1 or more in the first and in the second channel
    // respectively.
    const Levels upright[] = {{"silent", 0, 0}, {"-20 dB", 0.01f, 0.012f}, {"-6 dB", 0.25f, 0.2f},
                              {"clip 1", 1, 0.5f}, {"clip 2", 0.3f, 1.2f}};
    int i = 0;
    for (const Levels& l : upright) {
        // The last upright meter starts at 14 + 4 * 44 = 190 and ends at 200, clear of the column
        // at 240.
        const double x = 14 + i * 44;
        AddMeter(page, NSMakeRect(x, 34, 10, 150), l.level1, l.level2);
        GalleryPages::addCaption(page, l.caption, NSMakePoint(x - 8, 16));
        ++i;
    }
    const Levels across[] = {{"across, -12 dB", 0.0625f, 0.05f}, {"across, clip", 1, 0.8f}};
    for (int k = 0; k < 2; ++k) {
        AddMeter(page, NSMakeRect(240, 160 - k * 44, 150, 10), across[k].level1, across[k].level2);
        GalleryPages::addCaption(page, across[k].caption, NSMakePoint(240, 144 - k * 44));
    }
    // Continues the column's step of 44: 160, 116, 72.
    TaVo_Meter* orange = AddMeter(page, NSMakeRect(240, 72, 150, 10), 0.36f, 0.3f);
    orange->setMeterColor(NSColor::orangeColor());
    GalleryPages::addCaption(page, "across, other colour", NSMakePoint(240, 56));
    return page;
});

} // namespace
