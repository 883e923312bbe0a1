/*
 * Walks the view tree of a window to find what is visible, asks the editor which of those views
 * stand for parameters, and reads pixels back for comparison. Visibility, descriptions and the
 * search for bound views all rest on VisibleRectInWindow. Nothing is kept between calls, so views
 * and rectangles are only as fresh as the last Pump.
 */
#include "ValidateEditorViews.h"

#include <AudioUnit/AUViewParameterBinding.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSDate.h>
#include <Foundation/NSException.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace tkhost {

namespace {

// The longest wait for an event in one pass, so that the time given is kept.
constexpr double kSliceSeconds = 0.01;

// A view that is not shown ends the walk there, so its subviews are not looked at. A parent comes
// before its children in the result.
void CollectShown(NSView* view, NSWindow* window, std::vector<NSView*>& shown)
{
    if (!ValidateEditorViews::IsShown(view, window)) return;
    shown.push_back(view);
    for (NSView* subview : view->subviewList()) CollectShown(subview, window, shown);
}

} // namespace

void ValidateEditorViews::Pump(double seconds)
{
    NSApplication* app = NSApplication::sharedApplication();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The body runs before the time is tested, so 0 seconds still makes one pass, with no wait.
    do {
        NSAutoreleaseScope pool;
        // With 0.2 s left the wait is cut to 0.01 s, with 0.004 s left it is 0.004 s, and once the
        // end has passed it is 0.
        const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        NSEvent* event = app->nextEventMatchingMask(
            NSAnyEventMask, NSDate::dateWithTimeIntervalSinceNow(std::clamp(left, 0.0, kSliceSeconds)), nil, YES);
        if (event) app->sendEvent(event);
    } while (std::chrono::steady_clock::now() < end);
    NSAutoreleaseScope pool;
    for (id object : *app->windows())
        if (auto* window = dynamic_cast<NSWindow*>(object))
            NSCatchAndLog("display", [&] { window->displayIfNeeded(); });
}

bool ValidateEditorViews::IsShown(NSView* view, NSWindow* window)
{
    if (!view || !window || view->window() != window || view->isHiddenOrHasHiddenAncestor()) return false;
    const NSRect rect = VisibleRectInWindow(view);
    // A view scrolled or clipped out of sight has an empty rectangle here although it is not
    // hidden.
    return rect.size.width > 0 && rect.size.height > 0;
}

std::vector<NSView*> ValidateEditorViews::Shown(NSWindow* window)
{
    std::vector<NSView*> shown;
    if (window && window->contentView()) CollectShown(window->contentView(), window, shown);
    return shown;
}

std::vector<ValidateEditorViews::Bound> ValidateEditorViews::ShownBound(NSView* editor, NSWindow* window)
{
    std::vector<Bound> bound;
    for (NSView* view : Shown(window)) {
        // Stays -1 when the lookup throws, which reads the same as a view with no parameter. The
        // test below also drops what does not fit the 32 bits of a parameter id.
        SInt64 parameter = -1;
        NSCatchAndLog("parameterIDForView:", [&] { parameter = AUViewParameterIDForView(editor, view); });
        if (parameter >= 0 && parameter <= 0xFFFFFFFFll)
            bound.push_back({view, static_cast<AudioUnitParameterID>(parameter)});
    }
    return bound;
}

NSRect ValidateEditorViews::VisibleRectInWindow(NSView* view)
{
    NSWindow* window = view ? view->window() : nil;
    if (!window || !window->contentView()) return NSZeroRect;
    const NSRect inWindow = view->convertRectToView(view->visibleRect(), nil);
    const NSSize size = window->contentView()->frame().size;
    // Cuts off what reaches past the content view: in a window 200 wide, a view from 190 to 230
    // keeps a width of 10.
    return NSIntersectionRect(inWindow, NSMakeRect(0, 0, size.width, size.height));
}

ValidateEditorViews::Picture ValidateEditorViews::TakePicture(NSWindow* window, NSRect rect)
{
    Picture picture;
    picture.rect = rect;
    // Rounded outwards so that pixels partly covered count: from 10.2 to 12.5 gives left 10 and
    // right 13, three columns.
    const int left = static_cast<int>(std::floor(rect.origin.x));
    const int bottom = static_cast<int>(std::floor(rect.origin.y));
    const int right = static_cast<int>(std::ceil(rect.origin.x + rect.size.width));
    const int top = static_cast<int>(std::ceil(rect.origin.y + rect.size.height));
    // An empty picture equals any other empty one, since only pixels are compared.
    if (!window || right <= left || top <= bottom) return picture;
    picture.pixels.reserve(static_cast<std::size_t>(right - left) * static_cast<std::size_t>(top - bottom));
    // Rows run from the bottom up, and each pixel is sampled at its centre, half a unit in.
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) picture.pixels.push_back(window->pixelAtPoint(NSMakePoint(x + 0.5, y + 0.5)));
    return picture;
}

std::string ValidateEditorViews::Describe(NSView* view)
{
    if (!view) return "(no view)";
    const NSRect rect = VisibleRectInWindow(view);
    const double height = view->window() && view->window()->contentView()
                              ? view->window()->contentView()->frame().size.height
                              : 0.0;
    char text[256];
    // Window coordinates start at the bottom, so y is flipped: in a window 300 high, a view at 244
    // and 16 high is printed at 300 - 244 - 16 = 40. Text too long for the buffer is cut.
    std::snprintf(text, sizeof text, "%s at %g,%g %gx%g", view->getClass()->name().c_str(), rect.origin.x,
                  height - rect.origin.y - rect.size.height, rect.size.width, rect.size.height);
    return text;
}

} // namespace tkhost
