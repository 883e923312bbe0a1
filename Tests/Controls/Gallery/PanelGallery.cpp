// The panels' page: fill panels as the editor sets them up (plain, the meter and kit
// panels, the framed toolbar, a section's title bar), the rounded panels, the logos
// in their image views, the link label and the section caption.
#include "Gallery/GalleryPages.h"

#include "TaVo_FillRect.h"
#include "TaVo_ImageView.h"
#include "TaVo_NoTabHeader.h"
#include "TaVo_RoundRect.h"
#include "TaVo_RoundRect2.h"
#include "TaVo_URLLabel.h"

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

// The page's reference keeps the control alive after release(), so callers may go on setting it up
// through the returned pointer but must not release it.
template <class Control> Control* Add(NSView* page, NSRect frame)
{
    auto* control = static_cast<Control*>(Control::alloc()->initWithFrame(frame));
    page->addSubview(control);
    control->release();
    return control;
}

const GalleryPages::Page kPanelPage("panels", NSMakeSize(580, 300), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(580, 300));

    // Fill panels, each 120 x 36.
    const double fills = 240;
    const char* fillStates[] = {"default", "meter, kit panel", "toolbar", "title bar"};
    // Panels are 130 wide at a step of 142, which leaves gaps of 12; the fourth spans 436 to 566
    // on the 580 wide page. Index 0 matches none of the branches below, so that panel shows the
    // state initWithFrame gives it.
    for (int i = 0; i < 4; ++i) {
        const double x = 10 + i * 142;
        auto* panel = Add<TaVo_FillRect>(page, NSMakeRect(x, fills, 130, 36));
        if (i == 1) {
            panel->setFillColor(Style()->controlFillColor());
            panel->setDrawFrame(NO);
            panel->setRadius(4);
        }
        if (i == 2) {
            panel->setGradientFill(Style()->toolbarGradient());
            panel->setFrameColor(NSColor::blackColor(), 2);
            panel->setRadius(5);
        }
        if (i == 3) panel->setMenubarMode();
        GalleryPages::addCaption(page, fillStates[i], NSMakePoint(x, fills - 14));
    }

    // Rounded panels and section captions.
    const double rounds = 170;
    Add<TaVo_RoundRect>(page, NSMakeRect(10, rounds, 200, 40));
    GalleryPages::addCaption(page, "round rect (model bar)", NSMakePoint(10, rounds - 14));
    Add<TaVo_RoundRect2>(page, NSMakeRect(222, rounds, 80, 40));
    GalleryPages::addCaption(page, "round rect 2", NSMakePoint(222, rounds - 14));
    // Raised by 10 so that the 20 high caption is centred beside the 40 high rounded panels: 180
    // to 200 within 170 to 210. No label is set here, which shows the control as created; the next
    // one gets a label.
    Add<TaVo_NoTabHeader>(page, NSMakeRect(314, rounds + 10, 120, 20));
    GalleryPages::addCaption(page, "caption, new", NSMakePoint(314, rounds - 14));
    auto* header = Add<TaVo_NoTabHeader>(page, NSMakeRect(446, rounds + 10, 120, 20));
    header->setLabel("Distortion"_ns);
    GalleryPages::addCaption(page, "caption, set", NSMakePoint(446, rounds - 14));

    // The logos as the main view and the setup page show them.
    const double logos = 90;
    TaVo_ImageManager* images = TaVo_ImageManager::sharedImageManager();
    const char* logoStates[] = {"logo", "under pointer", "alpha 0.4"};
    // The same image three times, with one change each for the second and third, so that a
    // difference between them comes from the hover or the alpha alone.
    for (int i = 0; i < 3; ++i) {
        const double x = 10 + i * 142;
        auto* logo = Add<TaVo_ImageView>(page, NSMakeRect(x, logos, 130, 40));
        logo->setImage(images->tarvokinelleLogoImage());
        // The handler is called directly, with a nil event, to bring up the hovered look without a
        // real pointer over the view.
        if (i == 1) logo->mouseEntered(nil);
        if (i == 2) logo->setAlpha(0.4f);
        GalleryPages::addCaption(page, logoStates[i], NSMakePoint(x, logos - 14));
    }
    // Starts at 436 = 10 + 3 * 142, the fourth place of the row above; at 60 wide it leaves room
    // for the view without an image at 510.
    auto* maker = Add<TaVo_ImageView>(page, NSMakeRect(436, logos, 60, 40));
    maker->setImage(images->pvLogoImage());
    GalleryPages::addCaption(page, "maker logo", NSMakePoint(436, logos - 14));
    // setImage is deliberately not called, so this shows how the view draws when it has nothing to
    // show.
    Add<TaVo_ImageView>(page, NSMakeRect(510, logos, 60, 40));
    GalleryPages::addCaption(page, "no image", NSMakePoint(510, logos - 14));

    // The link label.
    const double links = 30;
    // Both links carry the same text and address, and only the second is put in the hovered state,
    // again through a direct call.
    for (int i = 0; i < 2; ++i) {
        const double x = 10 + i * 200;
        auto* link = Add<TaVo_URLLabel>(page, NSMakeRect(x, links, 180, 20));
        link->setLabel("www.plondavertisk.example"_ns, "https://www.plondavertisk.example/tarvokinelle"_ns);
        if (i == 1) link->mouseEntered(nil);
        GalleryPages::addCaption(page, i == 1 ? "link, under pointer" : "link", NSMakePoint(x, links - 14));
    }
    return page;
});

} // namespace
