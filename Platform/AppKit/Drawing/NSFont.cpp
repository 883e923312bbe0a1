/*
 * Resolves font names to Pango descriptions, measures them once and hands out one shared font per
 * name and size. The named factories supply a default size and go through make, which owns the
 * table and returns nil for a size or name it cannot use.
 */
#include <AppKit/NSFont.h>

#include "FontLibrary.h"

#include <Foundation/NSString.h>

#include <cmath>
#include <map>
#include <utility>

NSFont* NSFont::make(const std::string& name, CGFloat size)
{
    // The negated test also catches NaN, which must not reach the map: as a key it would break the
    // ordering that lookups depend on.
    if (!(size > 0) || !std::isfinite(size)) return nil;
    std::string family;
    bool bold = false;
    if (!FontLibrary::faceForName(name, family, bold)) return nil;
    // Shared per name and size; kept for the process.
    static auto* const fonts = new std::map<std::pair<std::string, CGFloat>, NSFont*>;
    // The key is the name as asked for, not the family it resolved to, so two names for one face
    // give two fonts.
    auto found = fonts->find({name, size});
    if (found != fonts->end()) return found->second;

    NSFont* font = allocInit();
    font->mName = name;
    font->mFamily = family;
    font->mSize = size;
    font->mDescription = pango_font_description_new();
    pango_font_description_set_family(font->mDescription, family.c_str());
    pango_font_description_set_weight(font->mDescription, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font->mDescription, PANGO_STYLE_NORMAL);
    // Absolute size is in device units and bypasses Pango's resolution scaling: 13 becomes 13 *
    // 1024 = 13312 Pango units.
    pango_font_description_set_absolute_size(font->mDescription, size * PANGO_SCALE);

    PangoContext* context = FontLibrary::shared().context();
    PangoFontMetrics* metrics = pango_context_get_metrics(context, font->mDescription, nullptr);
    font->mAscender = static_cast<CGFloat>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    // Pango reports the descent as a positive distance; it is stored negative, as a position below
    // the baseline.
    font->mDescender = -static_cast<CGFloat>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font->mDescription);
    // Even an empty layout has one line, so its logical height is the line height of the font.
    pango_layout_set_text(layout, "", 0);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    font->mLineHeight = static_cast<CGFloat>(logical.height) / PANGO_SCALE;
    g_object_unref(layout);

    fonts->emplace(std::make_pair(name, size), font);
    return font;
}

NSFont* NSFont::fontWithName(NSString* name, CGFloat size)
{
    if (!name) return nil;
    return make(name->stdString(), size);
}

// Zero, negative and NaN sizes select the default, whereas fontWithName passes them on and gets
// nil.
NSFont* NSFont::systemFontOfSize(CGFloat size) { return make("Lucida Grande", size > 0 ? size : 13); }
NSFont* NSFont::boldSystemFontOfSize(CGFloat size) { return make("Lucida Grande Bold", size > 0 ? size : 13); }
NSFont* NSFont::labelFontOfSize(CGFloat size) { return make("Lucida Grande", size > 0 ? size : 10); }
NSFont* NSFont::userFontOfSize(CGFloat size) { return make("Helvetica", size > 0 ? size : 12); }

NSString* NSFont::fontName() const { return NSString::stringWithStdString(mName); }
NSString* NSFont::familyName() const { return NSString::stringWithStdString(mFamily); }
