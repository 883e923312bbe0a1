// The editor's menus in each of their looks and states, each on the panel colour the
// sections give them; the tabs, which draw black, transparent over a lit tab as the
// editor lays them over its segment switch.
#include "Gallery/GalleryPages.h"

#include "TaVo_ImageManager.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_PopUpButtonWithSwitch.h"

#include <functional>

namespace {

TaVo_GUIStyle* Style() { return TaVo_GUIStyle::sharedStyle(); }

// One button of the page: how to build it, how to alter it and what lies beneath it. The last
// three members have defaults, so a look that needs another colour must spell out both flags first
// to reach it.
struct Look {
    const char* caption;
    // Runs once the button has its three items, so a look may change or remove them.
    std::function<void(TaVo_PopUpButton*)> set;
    bool pullsDown = false;
    bool withSwitch = false;
    // A pointer to one of the style's colour getters, called each time the patch is drawn rather
    // than when the table is built.
    NSColor* (TaVo_GUIStyle::*under)() const noexcept = &TaVo_GUIStyle::controlFillColor;
};

// A tab (with a lamp, on or off), transparent and without a border.
void Tab(TaVo_PopUpButton* button, BOOL lamp, BOOL on)
{
    // Both arguments follow lamp, so a tab without a lamp passes NO twice.
    button->setDisplayAsTabWithToggle(lamp, lamp);
    button->setToggleState(on);
    button->setTransparent(YES);
    button->setBordered(NO);
}

// Steps from one cell to the next, then the button's size. The patch behind a button is 8 wider
// than it, 118, which leaves 19 between neighbours.
constexpr double kColumn = 137, kRow = 44, kWidth = 110, kHeight = 18;

const GalleryPages::Page kPopUpPage("popups", NSMakeSize(560, 236), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(560, 236));
    const Look looks[] = {
        {"plain", [](TaVo_PopUpButton*) {}},
        {"unbordered", [](TaVo_PopUpButton* b) { b->setBordered(NO); }},
        {"menu open", [](TaVo_PopUpButton* b) { b->customCell()->setHighlighted(YES); }},
        {"inactive", [](TaVo_PopUpButton* b) { b->setIsInactive(YES); }},
        {"model list", [](TaVo_PopUpButton* b) {
             // The fill set below is white with zero alpha, so the lit tab colour of the patch
             // shows through behind the black title.
             b->setTransparent(YES);
             b->setBordered(NO);
             b->setFillColor(NSColor::colorWithCalibratedWhite(1.0, 0));
             b->setTitleColor(NSColor::blackColor());
         }, false, false, &TaVo_GUIStyle::tabOnColor},
        {"centred", [](TaVo_PopUpButton* b) { b->customCell()->setAlignment(NSCenterTextAlignment); }},
        {"right-aligned, no arrow", [](TaVo_PopUpButton* b) {
             b->customCell()->setAlignment(NSRightTextAlignment);
             b->customCell()->setArrowPosition(NSPopUpNoArrow);
         }},
        {"static title", [](TaVo_PopUpButton* b) { b->setStaticTitle("Source"_ns, YES); }},
        {"menu bar, both sides", [](TaVo_PopUpButton* b) { b->setMenuBarMode(1); }},
        {"menu bar, right, small", [](TaVo_PopUpButton* b) {
             b->setMenuBarMode(2);
             b->setSmallArrow(YES);
         }},
        {"menu bar, left", [](TaVo_PopUpButton* b) { b->setMenuBarMode(3); }},
        {"small arrow", [](TaVo_PopUpButton* b) { b->setSmallArrow(YES); }},
        {"tab", [](TaVo_PopUpButton* b) { Tab(b, NO, NO); }, false, false, &TaVo_GUIStyle::tabOnColor},
        {"tab, lamp off", [](TaVo_PopUpButton* b) { Tab(b, YES, NO); }, false, false, &TaVo_GUIStyle::tabOnColor},
        {"tab, lamp on", [](TaVo_PopUpButton* b) { Tab(b, YES, YES); }, false, false, &TaVo_GUIStyle::tabOnColor},
        {"tab, lamp inactive", [](TaVo_PopUpButton* b) {
             // Starts from the lit lamp of the look before, so that the two differ only in the
             // inactive state.
             Tab(b, YES, YES);
             b->setIsToggleInactive(YES);
         }, false, false, &TaVo_GUIStyle::tabOnColor},
        {"folder image", [](TaVo_PopUpButton* b) { b->setMenuImage(TaVo_ImageManager::sharedImageManager()->folderImage()); }, true},
        {"folder, menu open", [](TaVo_PopUpButton* b) {
             b->setMenuImage(TaVo_ImageManager::sharedImageManager()->folderImage());
             b->customCell()->setHighlighted(YES);
         }, true},
        {"empty pull-down", [](TaVo_PopUpButton* b) { b->removeAllItems(); }, true},
        {"with a switch, on", [](TaVo_PopUpButton* b) {
             b->customCell()->setDrawToggle(YES);
             b->customCell()->setHasToggle(YES);
             b->setToggleState(YES);
         }, false, true},
    };
    int i = 0;
    for (const Look& look : looks) {
        // Twenty looks make five rows of four. For the last, i = 19, x = 10 + 3 * 137 = 421 and y
        // = 236 - 38 - 4 * 44 = 22; a sixth row would fall below the page unless its height grows.
        const double x = 10 + (i % 4) * kColumn, y = 236 - 38 - (i / 4) * kRow;
        // Copied out of the table because the callback runs when the page is drawn, after this
        // function has returned and looks is gone; capturing look by reference would leave it
        // dangling.
        const auto under = look.under;
        // The patch reaches 4 beyond the button on each side and must be added before it, since
        // later subviews are drawn over earlier ones. The callback fills from (0, 0) because it
        // draws in the patch view's own coordinates.
        GalleryPages::addDrawing(page, NSMakeRect(x - 4, y + 12, kWidth + 8, kHeight + 8), [under] {
            (Style()->*under)()->setFill();
            NSRectFill(NSMakeRect(0, 0, kWidth + 8, kHeight + 8));
        });
        const NSRect frame = NSMakeRect(x, y + 16, kWidth, kHeight);
        TaVo_PopUpButton* button = look.withSwitch
                                       ? TaVo_PopUpButtonWithSwitch::alloc()->initWithFrame(frame, look.pullsDown)
                                       : TaVo_PopUpButton::alloc()->initWithFrame(frame, look.pullsDown);
        // A pull-down shows its first item as its title, so those buttons get "File" in place of
        // the choices.
        for (const char* title : {"LFO Sine", "Triangle", "Square"})
            button->addItemWithTitle(NSString::stringWithUTF8String(look.pullsDown ? "File" : title));
        // Must stay after the loop that adds the items: the empty pull-down removes them here, and
        // would otherwise be filled again.
        look.set(button);
        page->addSubview(button);
        button->release();
        GalleryPages::addCaption(page, look.caption, NSMakePoint(x, y));
        ++i;
    }
    return page;
});

} // namespace
