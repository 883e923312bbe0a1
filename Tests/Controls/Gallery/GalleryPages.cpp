/*
 * Keeps the list of gallery pages and supplies the views they are built from. A Page constructor
 * appends a name, a size and a maker during static initialisation; all() exposes the list, and a
 * maker runs when a caller invokes it. The background view paints its captions itself, while
 * addDrawing lays a subview over it that runs a callback.
 */
#include "Gallery/GalleryPages.h"

#include "TaVo_GUIStyle.h"

#include <utility>

namespace {

std::vector<GalleryPages::Entry>& Entries()
{
    // Built on first use, because Page objects in different source files are constructed in no
    // fixed order between files. It is not deleted, so it stays usable during static destruction.
    static auto* entries = new std::vector<GalleryPages::Entry>;
    return *entries;
}

struct Caption {
    std::string text;
    NSPoint at;
};

// A page: the editor's background with captions over it.
class GalleryPageView : public NSSubclass<GalleryPageView, NSView> {
public:
    void drawRect(NSRect dirtyRect) override
    {
        TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
        style->backgroundColor()->setFill();
        NSRectFill(dirtyRect);
        NSDictionary* attributes = NSDictionary::dictionaryWithEntries(
            {{NSFontAttributeName, style->labelFont()}, {NSForegroundColorAttributeName, style->labelColor()}});
        for (const Caption& caption : captions)
            NSStringDrawing::drawAtPoint(NSString::stringWithStdString(caption.text), caption.at, attributes);
    }
    std::vector<Caption> captions;
};

class DrawingView : public NSSubclass<DrawingView, NSView> {
public:
    void drawRect(NSRect) override
    {
        if (draw) draw();
    }
    std::function<void()> draw;
};

} // namespace

GalleryPages::Page::Page(const char* name, NSSize size, std::function<NSView*()> make)
{
    Entries().push_back({name, size, std::move(make)});
}

const std::vector<GalleryPages::Entry>& GalleryPages::all() { return Entries(); }

NSView* GalleryPages::makePage(NSSize size)
{
    return GalleryPageView::alloc()->initWithFrame(NSMakeRect(0, 0, size.width, size.height));
}

void GalleryPages::addCaption(NSView* page, const char* text, NSPoint at)
{
    // A view that makePage did not make fails the cast, and its caption is dropped silently.
    if (auto* view = dynamic_cast<GalleryPageView*>(page)) view->captions.push_back({text, at});
}

void GalleryPages::addDrawing(NSView* page, NSRect frame, std::function<void()> draw)
{
    auto* view = static_cast<DrawingView*>(DrawingView::alloc()->initWithFrame(frame));
    view->draw = std::move(draw);
    page->addSubview(view);
    view->release();
}
