/*
 * Maps known font names to one family and builds the Pango context that text is laid out in. The
 * constructor loads the font files into a private fontconfig configuration, attaches it to a new
 * font map and then fixes the context's rendering options. If that cannot be done it logs a
 * message and carries on with the fonts the machine offers. Name lookup uses only the static table
 * and does not need the context.
 */
#include "FontLibrary.h"

#include <Foundation/NSLog.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <array>
#include <string_view>
#include <sys/stat.h>

namespace {

// fonts-dejavu-core, as Debian installs it.
constexpr std::array<const char*, 2> kFontFiles = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

constexpr std::string_view kFamily = "DejaVu Sans";

struct NamedFace {
    std::string_view name;
    bool bold;
};

// The product's faces and the platform's common names, all drawn with DejaVu Sans,
// whose wide, open shapes stand closest to Verdana and Lucida Grande.
constexpr std::array<NamedFace, 20> kFaces = {{
    {"Verdana", false},           {"Verdana-Bold", true},          {"Verdana Bold", true},
    {"Lucida Grande", false},     {"LucidaGrande", false},         {"LucidaGrande-Bold", true},
    {"Lucida Grande Bold", true}, {"Helvetica", false},            {"Helvetica-Bold", true},
    {"Helvetica Bold", true},     {"Helvetica Neue", false},       {"HelveticaNeue", false},
    {"Arial", false},             {"ArialMT", false},              {"Arial-BoldMT", true},
    {"Arial Bold", true},         {"DejaVu Sans", false},          {"DejaVuSans", false},
    {"DejaVu Sans Bold", true},   {"DejaVuSans-Bold", true},
}};

// Accepts regular files only, following symbolic links; a directory of that name does not count.
bool FileExists(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

FontLibrary& FontLibrary::shared()
{
    static FontLibrary* const library = new FontLibrary; // lives for the process
    return *library;
}

// Names match exactly, including case: "Arial-BoldMT" gives DejaVu Sans with bold true, while
// "arial" returns false and leaves both outputs untouched.
bool FontLibrary::faceForName(const std::string& name, std::string& family, bool& bold)
{
    for (const NamedFace& face : kFaces) {
        if (face.name == name) {
            family = kFamily;
            bold = face.bold;
            return true;
        }
    }
    return false;
}

FontLibrary::FontLibrary()
{
    // Asks for the FreeType backend by name, since the default map can use another one; the result
    // is null if cairo was built without it.
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    FcConfig* config = FcConfigCreate();
    bool complete = true;
    for (const char* file : kFontFiles) {
        if (!FileExists(file) || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file))) {
            complete = false;
        }
    }
    // Both files are required, as a configuration with only one would lack a weight. The type
    // check guards the cast, because only a fontconfig-based map accepts a configuration.
    if (complete && map && PANGO_IS_FC_FONT_MAP(map)) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    } else {
        NSLog("Text is drawn with the machine's fonts: the DejaVu Sans files are missing, so text sizes may differ "
              "from other machines.");
    }
    FcConfigDestroy(config); // the font map keeps its own reference
    // The default map belongs to Pango and serves only as a fallback, so that a context can still
    // be made.
    if (!map) map = pango_cairo_font_map_get_default();
    mContext = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Hinting would fit outlines and advances to whole pixels; with both settings off, widths
    // scale evenly with the font size.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(mContext, options);
    // Pango has copied the options, so this copy can go.
    cairo_font_options_destroy(options);
    // At Pango's usual 96 dpi a 12-point font would come out at 16 pixels; at 72 it is 12.
    pango_cairo_context_set_resolution(mContext, 72.0); // one point is one pixel
    pango_context_set_round_glyph_positions(mContext, FALSE);
    // Direction and language are set explicitly so that they do not follow the user's locale.
    pango_context_set_base_dir(mContext, PANGO_DIRECTION_LTR);
    pango_context_set_language(mContext, pango_language_from_string("en"));
}
