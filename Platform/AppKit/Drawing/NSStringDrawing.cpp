/*
 * Measures and draws strings in a single style, using Pango for layout and cairo for painting.
 * Each call resolves its attributes into a TextStyle, builds a fresh layout from it and measures
 * that; the drawing calls then pass layout and size to DrawLayout. Nothing is kept between calls,
 * so each public method unreferences the layout it made. DrawLayout wants the top edge in either
 * orientation of user space, and its callers work that edge out first.
 */
#include <AppKit/NSStringDrawing.h>

#include <AppKit/NSColor.h>
#include <AppKit/NSFont.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSGraphicsContext.h>

#include "FontLibrary.h"

#include <CoreGraphics/CGCairo.h>

#include <Foundation/NSDictionary.h>
#include <Foundation/NSNumber.h>
#include <Foundation/NSString.h>

#include <pango/pangocairo.h>

#include <cmath>

NSString* const NSFontAttributeName = "NSFont"_ns;
NSString* const NSForegroundColorAttributeName = "NSColor"_ns;
NSString* const NSBackgroundColorAttributeName = "NSBackgroundColor"_ns;
NSString* const NSUnderlineStyleAttributeName = "NSUnderline"_ns;

namespace {

struct TextStyle {
    NSFont* font = nullptr;
    NSColor* color = nullptr;
    NSColor* background = nullptr;
    NSInteger underline = NSUnderlineStyleNone;
};

// Attributes of an unexpected class fail the cast and count as absent, so font and colour are
// never left to a wrongly typed value. The pointers are borrowed, not retained.
TextStyle StyleOf(NSDictionary* attributes)
{
    TextStyle style;
    if (attributes) {
        style.font = dynamic_cast<NSFont*>(attributes->objectForKey(NSFontAttributeName));
        style.color = dynamic_cast<NSColor*>(attributes->objectForKey(NSForegroundColorAttributeName));
        style.background = dynamic_cast<NSColor*>(attributes->objectForKey(NSBackgroundColorAttributeName));
        if (auto* underline = dynamic_cast<NSNumber*>(attributes->objectForKey(NSUnderlineStyleAttributeName)))
            style.underline = underline->integerValue();
    }
    // Font and colour get defaults because the later steps dereference them unchecked; a null
    // background means none is painted.
    if (!style.font) style.font = NSFont::userFontOfSize(12);
    if (!style.color) style.color = NSColor::blackColor();
    return style;
}

// A layout of the text in the style; width in points to wrap at, or negative for none.
// The caller unreferences it.
PangoLayout* MakeLayout(NSString* string, const TextStyle& style, CGFloat width)
{
    PangoLayout* layout = pango_layout_new(FontLibrary::shared().context());
    pango_layout_set_font_description(layout, style.font->pangoDescription());
    std::string_view text = string ? string->view() : std::string_view();
    // The length is passed in bytes, so the view needs no terminator. A null string is laid out as
    // empty text.
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    if (width >= 0) {
        // Pango counts in units of 1/PANGO_SCALE point: with a scale of 1024, a width of 100
        // becomes 102400.
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        // Lines break between words where possible, and inside a word only when it is too long for
        // a line.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    if (style.underline != NSUnderlineStyleNone) {
        PangoUnderline kind = style.underline == NSUnderlineStyleDouble ? PANGO_UNDERLINE_DOUBLE
                              : style.underline == NSUnderlineStyleThick ? PANGO_UNDERLINE_SINGLE_LINE
                                                                          : PANGO_UNDERLINE_SINGLE;
        PangoAttrList* list = pango_attr_list_new();
        // The list takes over the attribute, while the layout takes its own reference to the list;
        // that is why only the list is unreferenced here.
        pango_attr_list_insert(list, pango_attr_underline_new(kind));
        pango_layout_set_attributes(layout, list);
        pango_attr_list_unref(list);
    }
    return layout;
}

// Uses the logical box, which includes line height and spacing, rather than the ink box, so the
// size does not depend on which glyphs happen to be tall.
NSSize LogicalSize(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    NSSize size;
    size.width = static_cast<CGFloat>(logical.width) / PANGO_SCALE;
    size.height = static_cast<CGFloat>(logical.height) / PANGO_SCALE;
    return size;
}

// Draws the layout with its box's top left corner at (left, top) of user space;
// upward user space turns the glyphs upright.
void DrawLayout(CGContextRef port, PangoLayout* layout, const TextStyle& style, CGFloat left, CGFloat top,
                NSSize size, const CGRect* clip)
{
    if (!std::isfinite(left) || !std::isfinite(top)) return; // text at a NaN point draws nothing
    const bool downward = CGContextIsUserSpaceFlipped(port);
    CGContextDrawWithCairo(port, [&](cairo_t* cr) {
        cairo_save(cr);
        // The clip is in user space, so it must be set before the translation and flip below
        // change the coordinates.
        if (clip) {
            cairo_rectangle(cr, clip->origin.x, clip->origin.y, clip->size.width, clip->size.height);
            cairo_clip(cr);
        }
        cairo_translate(cr, left, top);
        // The flip comes after the translation, so it turns about the top edge. With top at 35 and
        // a layout 15 high, the layout's bottom lands at 35 - 15 = 20.
        if (!downward) cairo_scale(cr, 1, -1);
        if (style.background) {
            cairo_set_source_rgba(cr, style.background->redComponent(), style.background->greenComponent(),
                                  style.background->blueComponent(), style.background->alphaComponent());
            // Painted before the glyphs so that it lies behind them; it covers the measured text
            // only, not the whole rectangle given to drawInRect().
            cairo_rectangle(cr, 0, 0, size.width, size.height);
            cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, style.color->redComponent(), style.color->greenComponent(),
                              style.color->blueComponent(), style.color->alphaComponent());
        // Pango places the layout's top left corner at the current point.
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
    });
}

} // namespace

NSSize NSStringDrawing::sizeWithAttributes(NSString* string, NSDictionary* attributes)
{
    TextStyle style = StyleOf(attributes);
    PangoLayout* layout = MakeLayout(string, style, -1);
    NSSize size = LogicalSize(layout);
    g_object_unref(layout);
    return size;
}

void NSStringDrawing::drawAtPoint(NSString* string, NSPoint point, NSDictionary* attributes)
{
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    if (!context || !string) return;
    CGContextRef port = context->graphicsPort();
    TextStyle style = StyleOf(attributes);
    PangoLayout* layout = MakeLayout(string, style, -1);
    NSSize size = LogicalSize(layout);
    // The point is the text's lower left corner in upward space and its upper left corner in
    // downward space. At y = 20 with a height of 15, top is 35 or 20.
    const CGFloat top = CGContextIsUserSpaceFlipped(port) ? point.y : point.y + size.height;
    DrawLayout(port, layout, style, point.x, top, size, nullptr);
    g_object_unref(layout);
}

void NSStringDrawing::drawInRect(NSString* string, NSRect rect, NSDictionary* attributes)
{
    NSGraphicsContext* context = NSGraphicsContext::currentContext();
    // Written as negated comparisons so that NaN sizes are turned away too.
    if (!context || !string || !(rect.size.width > 0) || !(rect.size.height > 0)) return;
    // An infinite width would not fit the integer that MakeLayout converts it to.
    if (!std::isfinite(rect.size.width) || !std::isfinite(rect.size.height)) return;
    CGContextRef port = context->graphicsPort();
    TextStyle style = StyleOf(attributes);
    PangoLayout* layout = MakeLayout(string, style, rect.size.width);
    NSSize size = LogicalSize(layout);
    // Text starts at the rectangle's top edge in both orientations; lines that do not fit run past
    // the bottom and are clipped.
    const CGFloat top = CGContextIsUserSpaceFlipped(port) ? rect.origin.y : rect.origin.y + rect.size.height;
    const CGRect clip = NSRectToCGRect(rect);
    DrawLayout(port, layout, style, rect.origin.x, top, size, &clip);
    g_object_unref(layout);
}
