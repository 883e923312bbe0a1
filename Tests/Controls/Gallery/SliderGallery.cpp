// The sliders' pages: the bar slider in its values, modes and highlight, upright and
// across; the pan, triangle and bubble sliders, the XY pad and the dial; and the
// segment editor in its three layouts, hovered, bent and greyed, with the velocity
// curve as its owner bends it.
#include "Gallery/GalleryPages.h"

#include "PV_CircularSlider.h"
#include "TaVo_BarSlider.h"
#include "TaVo_BubbleSlider.h"
#include "TaVo_LineView.h"
#include "TaVo_SimpleSlider.h"
#include "TaVo_TriangleSlider.h"
#include "TaVo_VelocityCurveView.h"
#include "TaVo_XYController.h"

#include "TaVo_GUIStyle.h"

#include <string>

namespace {

// Makes a control of the class on the page; the page keeps it.
template <class Control> Control* Add(NSView* page, NSRect frame)
{
    auto* control = static_cast<Control*>(Control::alloc()->initWithFrame(frame));
    page->addSubview(control);
    control->release();
    return control;
}

// Controls whose hover shows, pinned hovered or not whatever the pointer does (the X
// server's pointer may lie anywhere over the page): the window's tracking and a
// control's own reset of its rectangles leave the state as the page sets it.
template <class Self, class Control> class Pinned : public NSSubclass<Self, Control> {
public:
    void pin(BOOL hovered)
    {
        mHovered = hovered;
        repin();
    }
    void mouseEntered(NSEvent*) override {}
    void mouseExited(NSEvent*) override {}
    void viewDidMoveToWindow() override { repin(); }
    void resetCursorRects() override
    {
        Control::resetCursorRects();
        repin();
    }

private:
    void repin() { mHovered ? Control::mouseEntered(nil) : Control::mouseExited(nil); }
    BOOL mHovered = NO;
};
class PinnedBarSlider : public Pinned<PinnedBarSlider, TaVo_BarSlider> {};
class PinnedXYController : public Pinned<PinnedXYController, TaVo_XYController> {};
class PinnedLineView : public Pinned<PinnedLineView, TaVo_LineView> {};

// The same on a patch of the panel colour the editor's sections put these sliders on
// (their black guides vanish on the page's black).
template <class Control> Control* AddOnPanel(NSView* page, NSRect frame)
{
    const NSRect patch = NSInsetRect(frame, -3, -3);
    GalleryPages::addDrawing(page, patch, [patch] {
        TaVo_GUIStyle::sharedStyle()->toolBarColor()->setFill();
        NSRectFill(NSMakeRect(0, 0, patch.size.width, patch.size.height));
    });
    return Add<Control>(page, frame);
}

const GalleryPages::Page kBarSliderPage("bar-sliders", NSMakeSize(560, 230), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 230));
    struct Upright {
        const char* caption;
        float value;
        BOOL split, amp, hover;
    };
    const Upright uprights[] = {
        {"0", 0, NO, NO, NO},         {"0.3", 0.3f, NO, NO, NO},   {"0.75", 0.75f, NO, NO, NO},
        {"1", 1, NO, NO, NO},         {"hover", 0.5f, NO, NO, YES}, {"split", 0.5f, YES, NO, NO},
        {"split 0.2", 0.2f, YES, NO, NO}, {"amp", 0.76f, NO, YES, NO}, {"split+amp", 0.9f, YES, YES, NO},
    };
    double x = 12;
    for (const Upright& u : uprights) {
        auto* slider = Add<PinnedBarSlider>(page, NSMakeRect(x, 40, 20, 150));
        slider->setFloatValue(u.value);
        slider->setSplitSlider(u.split);
        slider->setAmpSlider(u.amp);
        slider->pin(u.hover);
        GalleryPages::addCaption(page, u.caption, NSMakePoint(x - 4, 20));
        x += 44;
    }
    struct Across {
        const char* caption;
        float value;
        BOOL split, amp;
    };
    const Across across[] = {{"across 0.6", 0.6f, NO, NO}, {"split", 0.3f, YES, NO}, {"amp", 0.76f, NO, YES}};
    double y = 170;
    for (const Across& a : across) {
        auto* slider = Add<PinnedBarSlider>(page, NSMakeRect(410, y, 130, 20));
        slider->setFloatValue(a.value);
        slider->setSplitSlider(a.split);
        slider->setAmpSlider(a.amp);
        GalleryPages::addCaption(page, a.caption, NSMakePoint(410, y - 14));
        y -= 55;
    }
    return page;
});

const GalleryPages::Page kOtherSliderPage("other-sliders", NSMakeSize(560, 230), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 230));
    // Pan sliders across, as the pad strips have them, and one upright.
    const float pans[] = {0.5f, 0.15f, 1};
    for (int i = 0; i < 3; ++i) {
        AddOnPanel<TaVo_SimpleSlider>(page, NSMakeRect(12, 196 - 40 * i, 110, 14))->setFloatValue(pans[i]);
        GalleryPages::addCaption(page, ("pan " + std::to_string(pans[i]).substr(0, 4)).c_str(),
                                 NSMakePoint(12, 184 - 40 * i));
    }
    AddOnPanel<TaVo_SimpleSlider>(page, NSMakeRect(136, 90, 14, 110))->setFloatValue(0.7f);
    GalleryPages::addCaption(page, "upright", NSMakePoint(124, 76));

    // Triangle sliders: a modulation depth, the envelope's attack and release curves,
    // and the horizontal directions.
    auto* depth = AddOnPanel<TaVo_TriangleSlider>(page, NSMakeRect(186, 90, 12, 110));
    depth->setFloatValue(0.8f);
    auto* attack = AddOnPanel<TaVo_TriangleSlider>(page, NSMakeRect(216, 90, 12, 110));
    attack->setDirection(TaVo_TriangleSlider::kPointsRight);
    attack->setDrawGuide(YES);
    attack->setFloatValue(0.3f);
    auto* release = AddOnPanel<TaVo_TriangleSlider>(page, NSMakeRect(246, 90, 12, 110));
    release->setDrawGuide(YES);
    release->setFloatValue(0.65f);
    GalleryPages::addCaption(page, "depth attack release", NSMakePoint(170, 76));
    auto* up = AddOnPanel<TaVo_TriangleSlider>(page, NSMakeRect(12, 50, 110, 12));
    up->setDirection(TaVo_TriangleSlider::kPointsUp);
    up->setDrawGuide(YES);
    up->setFloatValue(0.25f);
    auto* down = AddOnPanel<TaVo_TriangleSlider>(page, NSMakeRect(136, 50, 110, 12));
    down->setDirection(TaVo_TriangleSlider::kPointsDown);
    down->setDrawGuide(YES);
    down->setFloatValue(0.75f);
    GalleryPages::addCaption(page, "up, down", NSMakePoint(12, 36));

    // Bubble sliders.
    AddOnPanel<TaVo_BubbleSlider>(page, NSMakeRect(12, 14, 110, 16))->setFloatValue(0.4f);
    AddOnPanel<TaVo_BubbleSlider>(page, NSMakeRect(276, 90, 16, 110))->setFloatValue(0.9f);
    GalleryPages::addCaption(page, "bubble", NSMakePoint(136, 18));

    // XY pads, one hovered, and the dial.
    Add<PinnedXYController>(page, NSMakeRect(310, 110, 90, 90));
    auto* xy = Add<PinnedXYController>(page, NSMakeRect(410, 110, 90, 90));
    xy->setX_value(0.2f, 0.85f);
    xy->pin(YES);
    GalleryPages::addCaption(page, "xy, xy hover", NSMakePoint(310, 96));
    auto* dial = Add<PV_CircularSlider>(page, NSMakeRect(330, 20, 60, 60));
    dial->setSliderType(NSCircularSlider);
    dial->setMaxValue(100);
    dial->setDoubleValue(30);
    GalleryPages::addCaption(page, "dial", NSMakePoint(400, 44));
    return page;
});

const GalleryPages::Page kLineViewPage("line-views", NSMakeSize(560, 330), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 330));
    const NSSize size = NSMakeSize(170, 90);
    auto frameAt = [&](int column, int row) { return NSMakeRect(12 + column * 182, 220 - row * 112, size.width, size.height); };

    GalleryPages::addCaption(page, "envelope", NSMakePoint(12, 206));
    Add<PinnedLineView>(page, frameAt(0, 0));
    auto* hovered = Add<PinnedLineView>(page, frameAt(1, 0));
    hovered->newTime(0.3f, 0);
    hovered->newPoint(0.6f, 2);
    hovered->newTime(0.5f, 2);
    hovered->pin(YES);
    GalleryPages::addCaption(page, "hovered, sustain 0.6", NSMakePoint(194, 206));
    auto* curved = Add<PinnedLineView>(page, frameAt(2, 0));
    curved->newCurve(-2, 0);
    curved->newCurve(1, 1);
    curved->newCurve(1, 2);
    curved->newPoint(0.4f, 2);
    GalleryPages::addCaption(page, "curves", NSMakePoint(376, 206));

    auto* pitch = Add<PinnedLineView>(page, frameAt(0, 1));
    pitch->setMode(2);
    pitch->newPoint(0.8f, 1);
    pitch->newTime(0.4f, 1);
    pitch->newPoint(0.3f, 3);
    pitch->pin(YES);
    GalleryPages::addCaption(page, "pitch (ratio, decay, bend)", NSMakePoint(12, 94));
    auto* greyed = Add<PinnedLineView>(page, frameAt(1, 1));
    greyed->newPoint(0.5f, 2);
    greyed->setIsInactive(YES);
    greyed->pin(YES);
    GalleryPages::addCaption(page, "greyed", NSMakePoint(194, 94));
    auto* low = Add<PinnedLineView>(page, NSMakeRect(376, 150, 170, 40));
    low->newTime(0.5f, 1);
    GalleryPages::addCaption(page, "low", NSMakePoint(376, 136));

    // The velocity curve as the main view bends it: curvature 4 − 8 v.
    const float positions[] = {0.2f, 0.5f, 0.85f};
    for (int i = 0; i < 3; ++i) {
        auto* velocity = Add<TaVo_VelocityCurveView>(page, NSMakeRect(12 + i * 182, 20, 170, 70));
        velocity->setMode(3);
        velocity->setFloatValue(positions[i]);
        velocity->newCurve(4 - 8 * positions[i], 0);
    }
    GalleryPages::addCaption(page, "velocity 0.2, 0.5, 0.85", NSMakePoint(12, 6));
    return page;
});

} // namespace
