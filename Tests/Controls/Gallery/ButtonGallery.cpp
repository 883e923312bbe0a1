// The pages of the buttons, the segment switch, the selectors, the pad trigger button
// and the check and up-down buttons, each control in each of its states. States that
// only the pointer brings (hover, a press, a drag over a pad) are set through small
// subclasses, as the pointer would leave them.
#include "Gallery/GalleryPages.h"

#include "TaVo_CheckButton.h"
#include "TaVo_FramedSelector.h"
#include "TaVo_GUIStyle.h"
#include "TaVo_GridSelector.h"
#include "TaVo_OnOffButton.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_PowerButton.h"
#include "TaVo_PushButton.h"
#include "TaVo_SoloButton.h"
#include "TaVo_Switch.h"
#include "TaVo_TargetButton.h"
#include "TaVo_UpDownButton.h"

#include <string>

namespace {

// The window's reset of the tracking rectangles reads where the pointer is (nowhere
// near): the pointer's look is set again after it.
class PointedPushButton : public NSSubclass<PointedPushButton, TaVo_PushButton> {
public:
    void pointAt() { pointed = YES; }
    void resetCursorRects() override
    {
        super::resetCursorRects();
        isHighlighted = mouseInside = pointed;
    }
    BOOL pointed = NO;
};

class PointedTargetButton : public NSSubclass<PointedTargetButton, TaVo_TargetButton> {
public:
    void pointAt() { pointed = YES; }
    void press() { mouseButtonDown = YES; }
    void resetCursorRects() override
    {
        super::resetCursorRects();
        isHighlighted = mouseInside = pointed;
    }
    BOOL pointed = NO;
};

class PointedUpDownButton : public NSSubclass<PointedUpDownButton, TaVo_UpDownButton> {
public:
    void pointAt(NSInteger half) { highlightCell = half; }
};

class PointedGridSelector : public NSSubclass<PointedGridSelector, TaVo_GridSelector> {
public:
    void pointAt(NSInteger cell) { mHighlightCell = cell; }
};

class DropTargetPad : public NSSubclass<DropTargetPad, TaVo_PadTriggerButton> {
public:
    void dragOver() { dragHighlight = YES; }
};

template <class Control> Control* Add(NSView* page, NSRect frame)
{
    auto* control = static_cast<Control*>(Control::alloc()->initWithFrame(frame));
    page->addSubview(control);
    control->release();
    return control;
}

// A page with the section panel the controls sit on in the editor.
NSView* PanelPage(NSSize size)
{
    NSView* page = GalleryPages::makePage(size);
    GalleryPages::addDrawing(page, NSMakeRect(8, 8, size.width - 16, size.height - 16), [] {
        TaVo_GUIStyle::sharedStyle()->controlFillColor()->setFill();
        NSRectFill(NSMakeRect(0, 0, 10000, 10000));
    });
    return page;
}

// A caption over the panel, in the style's label font and colour.
void Caption(NSView* page, const char* text, double x, double y)
{
    GalleryPages::addDrawing(page, NSMakeRect(x, y, 220, 14), [caption = std::string(text)] {
        TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
        NSDictionary* attributes = NSDictionary::dictionaryWithEntries(
            {{NSFontAttributeName, style->labelFont()}, {NSForegroundColorAttributeName, style->labelColor()}});
        NSStringDrawing::drawAtPoint(NSString::stringWithStdString(caption), NSZeroPoint, attributes);
    });
}

const GalleryPages::Page kButtonsPage("buttons", NSMakeSize(460, 250), [] {
    NSView* page = PanelPage(NSMakeSize(460, 250));
    // The on-off lamp: off, on, a state neither, inactive.
    const char* lampStates[] = {"off", "on", "state 2", "inactive"};
    for (int i = 0; i < 4; ++i) {
        auto* lamp = Add<TaVo_OnOffButton>(page, NSMakeRect(20 + i * 70, 200, 24, 12));
        lamp->setIntegerValue(i == 1 || i == 3 ? 1 : i == 2 ? 2 : 0);
        lamp->setIsInactive(i == 3);
        Caption(page, lampStates[i], 20 + i * 70, 185);
    }
    // Power and solo: on, off, a state neither.
    const char* twoStates[] = {"on", "off", "state 2"};
    for (int i = 0; i < 3; ++i) {
        auto* power = Add<TaVo_PowerButton>(page, NSMakeRect(20 + i * 70, 145, 20, 20));
        power->setIntegerValue(i == 0 ? 1 : i == 1 ? 0 : 2);
        auto* solo = Add<TaVo_SoloButton>(page, NSMakeRect(45 + i * 70, 145, 20, 20));
        solo->setIntegerValue(i == 0 ? 1 : i == 1 ? 0 : 2);
        Caption(page, twoStates[i], 20 + i * 70, 130);
    }
    Caption(page, "power and solo buttons", 240, 150);
    // Push: idle and under the pointer.
    for (int i = 0; i < 2; ++i) {
        auto* push = Add<PointedPushButton>(page, NSMakeRect(20 + i * 80, 90, 60, 20));
        push->setTitle("Close"_ns);
        if (i) push->pointAt();
        Caption(page, i ? "hover" : "idle", 20 + i * 80, 75);
    }
    // Target: the three pads' buttons, normal, lit (the edited pad), hover, pressed.
    const char* targetStates[] = {"normal", "lit", "hover", "pressed"};
    for (int i = 0; i < 4; ++i) {
        auto* target = Add<PointedTargetButton>(page, NSMakeRect(20 + i * 70, 30, 20, 20));
        target->setLabel(NSString::stringWithFormat("%d", i % 3 + 1));
        if (i == 1) target->setTargetOn(YES);
        if (i == 2) target->pointAt();
        if (i == 3) target->press();
        Caption(page, targetStates[i], 20 + i * 70, 15);
    }
    return page;
});

const GalleryPages::Page kSwitchPage("switches", NSMakeSize(460, 230), [] {
    NSView* page = PanelPage(NSMakeSize(460, 230));
    // The effects tabs with their lamps: distortion on, filter off, each selected.
    for (int i = 0; i < 2; ++i) {
        auto* effects = Add<TaVo_Switch>(page, NSMakeRect(20 + i * 220, 180, 200, 20));
        effects->newLabel("Distortion"_ns, 0);
        effects->newLabel("Filter"_ns, 1);
        effects->setHasToggle(YES);
        effects->setToggle(YES, 0);
        effects->setSelectedSegment(static_cast<NSUInteger>(i));
    }
    Caption(page, "effects tabs, lamps: distortion on, filter off", 20, 165);
    auto* lfo = Add<TaVo_Switch>(page, NSMakeRect(20, 125, 120, 18));
    lfo->newLabel("LFO 1"_ns, 0);
    lfo->newLabel("LFO 2"_ns, 1);
    lfo->setSelectedSegment(1);
    Caption(page, "LFO selector", 20, 110);
    auto* modulations = Add<TaVo_Switch>(page, NSMakeRect(170, 125, 120, 18));
    modulations->setDrawLabels(NO);
    Caption(page, "modulation tabs, no labels", 170, 110);
    auto* model = Add<TaVo_Switch>(page, NSMakeRect(20, 70, 200, 20));
    model->newLabel("Model"_ns, 0);
    model->setDivisionPoint(0.21f);
    model->setRespondToMouse(NO);
    Caption(page, "model tab: a caption split at 0.21", 20, 55);
    auto* both = Add<TaVo_Switch>(page, NSMakeRect(250, 70, 190, 20));
    both->newLabel("Env 1"_ns, 0);
    both->newLabel("LFO"_ns, 1);
    both->setHasToggle(YES);
    both->setToggle(YES, 0);
    both->setToggle(YES, 1);
    Caption(page, "both lamps on", 250, 55);
    return page;
});

const GalleryPages::Page kSelectorPage("selectors", NSMakeSize(460, 260), [] {
    NSView* page = PanelPage(NSMakeSize(460, 260));
    // The part selector: pad 1 edited, the pointer over pad 2, pad 3 flashing; then
    // the edited pad flashing.
    auto* parts = Add<PointedGridSelector>(page, NSMakeRect(20, 200, 100, 30));
    parts->setActiveCell(0);
    parts->pointAt(1);
    parts->setTriggerState(YES, 2);
    Caption(page, "edited, hover, flashing", 20, 185);
    auto* flashing = Add<TaVo_GridSelector>(page, NSMakeRect(160, 200, 100, 30));
    flashing->setActiveCell(1);
    flashing->setTriggerState(YES, 1);
    Caption(page, "edited and flashing", 160, 185);
    auto* grid = Add<TaVo_GridSelector>(page, NSMakeRect(300, 160, 140, 70));
    grid->setNumRows(2, 4);
    grid->setActiveCell(5);
    Caption(page, "a grid of 2 x 4", 300, 145);
    // Framed selectors: four cells, round and square frames, the menu-bar line.
    const char* frames[] = {"radius 3", "radius 0", "menu bar", "2 cells of 16"};
    for (int i = 0; i < 4; ++i) {
        auto* framed = Add<TaVo_FramedSelector>(page, NSMakeRect(20 + i * 90, 30, 60, 110));
        if (i == 1) framed->setCurveRadius(0);
        if (i == 2) framed->setMenubarMode(YES);
        if (i == 3) {
            framed->setNumCells(2);
            framed->setCellSize(16);
        }
        framed->setCurrentCell(i % framed->numCells());
        Caption(page, frames[i], 20 + i * 90, 15);
    }
    return page;
});

const GalleryPages::Page kPadPage("pads", NSMakeSize(460, 150), [] {
    NSView* page = PanelPage(NSMakeSize(460, 150));
    const char* states[] = {"idle", "flash", "flash decaying", "help text", "drag over it"};
    for (int i = 0; i < 5; ++i) {
        auto* pad = Add<DropTargetPad>(page, NSMakeRect(20 + i * 86, 50, 70, 70));
        if (i == 1 || i == 2) pad->setIntegerValue(1);
        if (i == 2) pad->setIntegerValue(0);
        if (i == 3) pad->setHelpLabel("tuning"_ns, "+3.00 st"_ns);
        if (i == 4) pad->dragOver();
        Caption(page, states[i], 20 + i * 86, 30);
    }
    return page;
});

const GalleryPages::Page kCheckPage("check-buttons", NSMakeSize(460, 200), [] {
    NSView* page = PanelPage(NSMakeSize(460, 200));
    // Check boxes: on, off, inactive.
    const char* labels[] = {"Polyphonic", "Sustain", "Exp"};
    for (int i = 0; i < 3; ++i) {
        auto* box = Add<TaVo_CheckButton>(page, NSMakeRect(20 + i * 140, 160, 110, 14));
        box->setLabel(NSString::stringWithCString(labels[i], NSUTF8StringEncoding));
        box->setIntegerValue(i == 1 ? 0 : 1);
        box->setIsInactive(i == 2);
    }
    Caption(page, "check boxes: on, off, inactive", 20, 140);
    // The pad strip's mute (power look) and solo (solo look): on, off, inactive, state 2.
    const char* states[] = {"on", "off", "inactive", "state 2"};
    for (int i = 0; i < 4; ++i) {
        for (int look = 0; look < 2; ++look) {
            auto* button = Add<TaVo_CheckButton>(page, NSMakeRect(20 + i * 70 + look * 26, 100, 20, 20));
            button->setButtonStyle(look ? TaVo_CheckButton::kSoloStyle : TaVo_CheckButton::kPowerStyle);
            button->setIntegerValue(i == 1 ? 0 : i == 3 ? 2 : 1);
            button->setIsInactive(i == 2);
        }
        Caption(page, states[i], 20 + i * 70, 85);
    }
    // Up-down buttons: no pointer, over the left and the right half, inactive.
    const char* steps[] = {"idle", "left", "right", "inactive"};
    for (int i = 0; i < 4; ++i) {
        auto* stepper = Add<PointedUpDownButton>(page, NSMakeRect(20 + i * 70, 40, 40, 20));
        if (i == 1 || i == 2) stepper->pointAt(i - 1);
        stepper->setIsInactive(i == 3);
        Caption(page, steps[i], 20 + i * 70, 25);
    }
    return page;
});

} // namespace
