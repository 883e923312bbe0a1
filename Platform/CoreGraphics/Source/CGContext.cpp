/*
 * Implements drawing contexts and layers on top of cairo. The graphics state is split in two: the
 * cairo context holds the matrix, clip, line settings and current path, while the context's own
 * state holds colours, alpha, blend mode and shadow, which are applied at the moment of painting.
 * Paths go through PaintPath and images through PaintSource; with a shadow active both hand over
 * to CGContextDrawWithCairo, which draws into a group and composites it. A base matrix flips
 * cairo's y axis so that user space starts at the bottom left.
 */
#include <CoreGraphics/CGCairo.h>

#include "CGObjects.h"
#include "ShadingRasterizer.h"
#include "ShadowPainter.h"

#include <algorithm>
#include <cmath>

CGContext::~CGContext()
{
    if (cr) cairo_destroy(cr);
    // Drops the reference taken in CGContextMakeOnSurface; the surface itself lives on if someone
    // else still holds one.
    if (surface) cairo_surface_destroy(surface);
}

namespace {

cairo_operator_t OperatorFor(CGBlendMode mode)
{
    switch (mode) {
    case kCGBlendModeMultiply: return CAIRO_OPERATOR_MULTIPLY;
    case kCGBlendModeScreen: return CAIRO_OPERATOR_SCREEN;
    case kCGBlendModeClear: return CAIRO_OPERATOR_CLEAR;
    case kCGBlendModeCopy: return CAIRO_OPERATOR_SOURCE;
    case kCGBlendModeSourceIn: return CAIRO_OPERATOR_IN;
    case kCGBlendModeSourceOut: return CAIRO_OPERATOR_OUT;
    case kCGBlendModeSourceAtop: return CAIRO_OPERATOR_ATOP;
    case kCGBlendModeDestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case kCGBlendModeDestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case kCGBlendModeDestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case kCGBlendModeDestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case kCGBlendModeXOR: return CAIRO_OPERATOR_XOR;
    case kCGBlendModePlusLighter: return CAIRO_OPERATOR_ADD;
    case kCGBlendModePlusDarker: return CAIRO_OPERATOR_DARKEN;
    // Normal drawing, and also the fallback for a mode that has no case above.
    default: return CAIRO_OPERATOR_OVER;
    }
}

void SetColor(CGFloat target[4], CGFloat r, CGFloat g, CGFloat b, CGFloat a)
{
    target[0] = std::clamp(r, 0.0, 1.0);
    target[1] = std::clamp(g, 0.0, 1.0);
    target[2] = std::clamp(b, 0.0, 1.0);
    target[3] = std::clamp(a, 0.0, 1.0);
}

void SetColor(CGFloat target[4], CGColorRef color)
{
    // A null colour leaves the previous one in place.
    if (!color) return;
    const std::vector<CGFloat>& c = color->components;
    // A gray colour has only two components, so its one level is spread over red, green and blue:
    // (0.5, 1) becomes (0.5, 0.5, 0.5, 1).
    if (color->space->model == kCGColorSpaceModelMonochrome)
        SetColor(target, c[0], c[0], c[0], c[1]);
    else
        SetColor(target, c[0], c[1], c[2], c[3]);
}

// A half-open range of pixels: x1 and y1 lie just past the last column and row, so x1 - x0 is the
// width.
struct DeviceBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The clip's extent in the surface's pixels, within the surface.
DeviceBox ClipBox(const CGContext& c)
{
    double ax, ay, bx, by;
    cairo_save(c.cr);
    // cairo reports clip extents in user space, so the matrix is set to identity for the query to
    // get pixels. The restore brings the matrix back.
    cairo_identity_matrix(c.cr);
    cairo_clip_extents(c.cr, &ax, &ay, &bx, &by);
    cairo_restore(c.cr);
    DeviceBox box;
    // Rounds outwards so that partly covered pixels are kept: a clip from 2.3 to 7.1 gives 2 to 8,
    // six columns. Limiting to the surface first keeps an unbounded clip from overflowing int.
    box.x0 = static_cast<int>(std::floor(std::max(ax, 0.0)));
    box.y0 = static_cast<int>(std::floor(std::max(ay, 0.0)));
    box.x1 = static_cast<int>(std::ceil(std::min(bx, static_cast<double>(c.width))));
    box.y1 = static_cast<int>(std::ceil(std::min(by, static_cast<double>(c.height))));
    return box;
}

// Strokes the current path; a line width of 0 strokes a hairline one device pixel
// wide whatever the transform, the thinnest line the device can show, as the platform
// does (cairo would draw nothing).
void Stroke(cairo_t* cr)
{
    if (cairo_get_line_width(cr) > 0) {
        cairo_stroke(cr);
        return;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr); // the path stays where it is: cairo keeps it in device space
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Brings back the zero width and the matrix. The path is not part of what cairo saves, so it
    // stays consumed by the stroke.
    cairo_restore(cr);
}

// Fills or strokes the current path with the state's colour, alpha, blend mode and
// shadow, and clears it.
void PaintPath(CGContext& c, bool stroke, cairo_fill_rule_t rule)
{
    cairo_t* cr = c.cr;
    const CGFloat* color = stroke ? c.state.stroke : c.state.fill;
    // Set before the branch because the group used for a shadow inherits the fill rule from this
    // state.
    cairo_set_fill_rule(cr, rule);
    if (!c.state.shadow.active) {
        cairo_save(cr);
        cairo_set_operator(cr, OperatorFor(c.state.blend));
        // A single shape needs no group for its alpha: a colour alpha of 0.5 with a state alpha of
        // 0.5 paints at 0.25.
        cairo_set_source_rgba(cr, color[0], color[1], color[2], color[3] * c.state.alpha);
        stroke ? Stroke(cr) : cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    // The path is taken out of the context and added again inside the callback. Copy and append
    // both work in user space under the same matrix, so it lands where it was.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    CGContextDrawWithCairo(&c, [&](cairo_t* g) {
        cairo_save(g);
        cairo_new_path(g);
        cairo_append_path(g, path);
        // The state's alpha is left out here because CGContextDrawWithCairo applies it to the
        // finished group; multiplying it in as well would count it twice.
        cairo_set_source_rgba(g, color[0], color[1], color[2], color[3]);
        stroke ? Stroke(g) : cairo_fill(g);
        cairo_restore(g);
    });
    cairo_path_destroy(path);
}

bool IsFinite(CGRect r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// A matrix cairo can work with: finite and invertible. cairo puts a context into a
// lasting error state for any other (a restore does not clear it), which would drop
// everything drawn into the context afterwards; such a transform is refused instead.
bool IsUsable(const cairo_matrix_t& m)
{
    return CGCairoIsUsableTransform(CGAffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
}

// User space := t, then the current user space (t applied first), unless either is
// unusable: then the transform is left as it was.
void Concat(CGContext& c, const cairo_matrix_t& t)
{
    if (!IsUsable(t)) return;
    cairo_matrix_t current, result;
    cairo_get_matrix(c.cr, &current);
    cairo_matrix_multiply(&result, &t, &current);
    // Two usable matrices can still have an unusable product. A scale by 1e-100 has a determinant
    // of 1e-200, but applying it twice would give 1e-400, which underflows to 0.
    if (IsUsable(result)) cairo_set_matrix(c.cr, &result);
}

// A rectangle with a non-finite coordinate adds nothing to a path.
void AddRect(cairo_t* cr, CGRect rect)
{
    if (!IsFinite(rect)) return;
    // Negative sizes are turned positive first, so rectangles in one path all run the same way
    // round and do not cancel each other under the winding rule.
    CGRect r = CGRectStandardize(rect);
    cairo_move_to(cr, r.origin.x, r.origin.y);
    cairo_line_to(cr, r.origin.x + r.size.width, r.origin.y);
    cairo_line_to(cr, r.origin.x + r.size.width, r.origin.y + r.size.height);
    cairo_line_to(cr, r.origin.x, r.origin.y + r.size.height);
    cairo_close_path(cr);
}

// Composites an image placed by the cairo context's current matrix (set by the
// caller inside a save) with the state's alpha, blend mode and shadow.
void PaintSource(CGContext& c, const std::function<void(cairo_t*)>& place, CGRect bounds)
{
    auto paint = [&](cairo_t* g, cairo_operator_t op, double alpha) {
        cairo_save(g);
        // Must come before the rectangle: place sets the matrix in which bounds is measured, as
        // well as the source.
        place(g);
        cairo_set_operator(g, op);
        cairo_new_path(g);
        cairo_rectangle(g, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
        // The clip confines operators such as SOURCE or IN, which would otherwise also change
        // pixels outside the image.
        cairo_clip(g);
        cairo_paint_with_alpha(g, alpha);
        cairo_restore(g);
    };
    if (c.state.shadow.active) {
        // Plain OVER at full strength, since the state's alpha is applied when the group is
        // composited.
        CGContextDrawWithCairo(&c, [&](cairo_t* g) { paint(g, CAIRO_OPERATOR_OVER, 1.0); });
    } else {
        paint(c.cr, OperatorFor(c.state.blend), c.state.alpha);
    }
}

} // namespace

// Shared by bitmap contexts, wrapped cairo surfaces and layers. The caller keeps its own reference
// to the surface and must release it whether or not a context comes back.
CGContextRef CGContextMakeOnSurface(cairo_surface_t* surface, int width, int height)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_t* cr = cairo_create(surface);
    // cairo_create returns an object even when it fails, so the status is what counts and the
    // object still has to be destroyed.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return nullptr;
    }
    auto* context = new CGContext;
    context->cr = cr;
    context->surface = cairo_surface_reference(surface);
    context->width = width;
    context->height = height;
    // Maps user y to height - y: in a context 100 pixels high, the point (10, 30) lands at pixel
    // position (10, 70). CGContextGetCTM later removes this matrix, so callers do not see the
    // flip.
    cairo_matrix_init(&context->base, 1, 0, 0, -1, 0, height);
    cairo_set_matrix(cr, &context->base);
    // cairo's own default line width is 2, so it has to be set explicitly.
    cairo_set_line_width(cr, 1);
    cairo_set_miter_limit(cr, 10);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    return context;
}

bool CGCairoIsUsableTransform(CGAffineTransform t)
{
    for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
        if (!std::isfinite(v)) return false;
    // cairo's own test: the determinant, as it computes it, finite and not zero.
    const double determinant = t.a * t.d - t.b * t.c;
    if (!std::isfinite(determinant) || determinant == 0) return false;
    cairo_matrix_t inverse;
    // The inversion works in place, so it runs on a scratch copy; only its status matters.
    cairo_matrix_init(&inverse, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS;
}

// The size is taken on the caller's word. It places the y flip and bounds the area that ClipBox
// reports, so it has to match the surface.
CGContextRef CGContextCreateWithCairoSurface(cairo_surface_t* surface, int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    return CGContextMakeOnSurface(surface, width, height);
}

cairo_t* CGContextGetCairo(CGContextRef c) { return c ? c->cr : nullptr; }
cairo_surface_t* CGContextGetCairoSurface(CGContextRef c) { return c ? c->surface : nullptr; }
CGFloat CGContextGetAlpha(CGContextRef c) { return c ? c->state.alpha : 1; }

// Runs paint so that the context's alpha and shadow apply to its output as a whole. Inside a
// group, two overlapping opaque shapes at a state alpha of 0.5 show no darker overlap, which they
// would if each were painted at half strength. The callback should therefore not apply the state's
// alpha itself.
void CGContextDrawWithCairo(CGContextRef c, const std::function<void(cairo_t*)>& paint)
{
    if (!c || !paint) return;
    cairo_t* cr = c->cr;
    // With nothing to apply to the whole, the callback draws straight to the target and no
    // intermediate surface is needed.
    if (!c->state.shadow.active && c->state.alpha >= 1) {
        paint(cr);
        return;
    }
    cairo_push_group(cr);
    paint(cr);
    cairo_pattern_t* group = cairo_pop_group(cr);
    // The shadow goes down first so that the drawing itself, composited next, lies on top of it.
    if (c->state.shadow.active) ShadowPainter::paint(*c, group);
    cairo_save(cr);
    cairo_set_source(cr, group);
    cairo_paint_with_alpha(cr, c->state.alpha);
    cairo_restore(cr);
    // cairo_pop_group handed over a reference, which ends here.
    cairo_pattern_destroy(group);
}

bool CGContextIsUserSpaceFlipped(CGContextRef c)
{
    if (!c) return false;
    CGAffineTransform t = CGContextGetCTM(c);
    // A negative determinant means the axes are mirrored. The base flip is not part of the CTM, so
    // a fresh context gives 1 and false, and a scale by (1, -1) gives -1 and true.
    return t.a * t.d - t.b * t.c < 0;
}

CGContextRef CGContextRetain(CGContextRef c) { return CGObjectRetain(c); }
void CGContextRelease(CGContextRef c) { CGObjectRelease(c); }

void CGContextFlush(CGContextRef c)
{
    if (c) cairo_surface_flush(c->surface);
}

void CGContextSaveGState(CGContextRef c)
{
    if (!c) return;
    cairo_save(c->cr);
    // cairo's stack and this one must move in step, or colours and shadow would come back from a
    // different level than the matrix and clip.
    c->saved.push_back(c->state);
}

void CGContextRestoreGState(CGContextRef c)
{
    // A restore without a matching save is ignored; passing it on would put the cairo context into
    // an error state.
    if (!c || c->saved.empty()) return;
    cairo_restore(c->cr);
    c->state = c->saved.back();
    c->saved.pop_back();
}

// A singular or non-finite transform, or one whose result would be, is refused: the
// transform stays as it was and the rest of the drawing goes on normally.
void CGContextConcatCTM(CGContextRef c, CGAffineTransform t)
{
    if (!c) return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    Concat(*c, m);
}

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty)
{
    if (!c) return;
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, tx, ty);
    Concat(*c, m);
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy)
{
    if (!c) return;
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    Concat(*c, m);
}

void CGContextRotateCTM(CGContextRef c, CGFloat angle)
{
    if (!c || !std::isfinite(angle)) return;
    cairo_matrix_t m;
    cairo_matrix_init_rotate(&m, angle);
    Concat(*c, m);
}

CGAffineTransform CGContextGetCTM(CGContextRef c)
{
    if (!c) return CGAffineTransformIdentity;
    cairo_matrix_t userToPixels;
    cairo_get_matrix(c->cr, &userToPixels);
    // cairo's matrix is the CTM followed by the base flip, so multiplying by the inverse base
    // leaves the CTM. With a height of 100 and a translation by (10, 20), cairo holds a y offset
    // of 80, and 100 - 80 gives back 20.
    cairo_matrix_t pixelsToBase = c->base;
    cairo_matrix_invert(&pixelsToBase);
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &userToPixels, &pixelsToBase);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

CGPoint CGContextConvertPointToDeviceSpace(CGContextRef c, CGPoint point)
{
    // Device space here means base space, with y counted up from the bottom, not cairo's rows
    // counted from the top.
    return CGPointApplyAffineTransform(point, CGContextGetCTM(c));
}

CGPoint CGContextConvertPointToUserSpace(CGContextRef c, CGPoint point)
{
    return CGPointApplyAffineTransform(point, CGAffineTransformInvert(CGContextGetCTM(c)));
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width)
{
    // A negative width becomes 0, which Stroke draws as a hairline; a non-finite width leaves the
    // old one in place.
    if (c && std::isfinite(width)) cairo_set_line_width(c->cr, std::max(width, 0.0));
}

void CGContextSetLineJoin(CGContextRef c, CGLineJoin join)
{
    if (!c) return;
    cairo_set_line_join(c->cr, join == kCGLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                               : join == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
}

void CGContextSetLineCap(CGContextRef c, CGLineCap cap)
{
    if (!c) return;
    cairo_set_line_cap(c->cr, cap == kCGLineCapRound    ? CAIRO_LINE_CAP_ROUND
                              : cap == kCGLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
}

void CGContextSetMiterLimit(CGContextRef c, CGFloat limit)
{
    if (c) cairo_set_miter_limit(c->cr, limit);
}

void CGContextSetFlatness(CGContextRef c, CGFloat flatness)
{
    if (c) c->state.flatness = flatness;
}

void CGContextSetAlpha(CGContextRef c, CGFloat alpha)
{
    if (c) c->state.alpha = std::clamp(alpha, 0.0, 1.0);
}

void CGContextSetBlendMode(CGContextRef c, CGBlendMode mode)
{
    if (c) c->state.blend = mode;
}

void CGContextSetShouldAntialias(CGContextRef c, bool antialias)
{
    if (c) cairo_set_antialias(c->cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a)
{
    if (c) SetColor(c->state.fill, r, g, b, a);
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a)
{
    if (c) SetColor(c->state.stroke, r, g, b, a);
}

void CGContextSetGrayFillColor(CGContextRef c, CGFloat gray, CGFloat a)
{
    if (c) SetColor(c->state.fill, gray, gray, gray, a);
}

void CGContextSetGrayStrokeColor(CGContextRef c, CGFloat gray, CGFloat a)
{
    if (c) SetColor(c->state.stroke, gray, gray, gray, a);
}

void CGContextSetFillColorWithColor(CGContextRef c, CGColorRef color)
{
    if (c) SetColor(c->state.fill, color);
}

void CGContextSetStrokeColorWithColor(CGContextRef c, CGColorRef color)
{
    if (c) SetColor(c->state.stroke, color);
}

void CGContextSetShadowWithColor(CGContextRef c, CGSize offset, CGFloat blur, CGColorRef color)
{
    if (!c) return;
    CGContext::Shadow& shadow = c->state.shadow;
    // A null or fully transparent colour switches the shadow off, which also lets drawing skip the
    // group.
    shadow.active = color != nullptr && CGColorGetAlpha(color) > 0;
    shadow.offset = offset;
    shadow.blur = std::max(blur, 0.0);
    if (color) SetColor(shadow.rgba, color);
}

void CGContextSetShadow(CGContextRef c, CGSize offset, CGFloat blur)
{
    CGColorRef color = CGColorCreateGenericRGB(0, 0, 0, 1.0 / 3.0);
    CGContextSetShadowWithColor(c, offset, blur, color);
    // The components were copied into the state, so the colour is no longer needed.
    CGColorRelease(color);
}

void CGContextBeginPath(CGContextRef c)
{
    if (c) cairo_new_path(c->cr);
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y)
{
    if (c) cairo_move_to(c->cr, x, y);
}

void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y)
{
    if (c) cairo_line_to(c->cr, x, y);
}

void CGContextAddCurveToPoint(CGContextRef c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x,
                              CGFloat y)
{
    if (c) cairo_curve_to(c->cr, cp1x, cp1y, cp2x, cp2y, x, y);
}

void CGContextAddQuadCurveToPoint(CGContextRef c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y)
{
    if (!c) return;
    double x0 = cpx, y0 = cpy;
    // Without a current point the curve starts at its control point, which is also where cairo
    // then begins the subpath.
    if (cairo_has_current_point(c->cr)) cairo_get_current_point(c->cr, &x0, &y0);
    // cairo has only cubic curves, so the quadratic is raised a degree by moving each end two
    // thirds of the way to the control point. From (0, 0) through (3, 3) to (6, 0), the cubic's
    // control points are (2, 2) and (4, 2).
    cairo_curve_to(c->cr, x0 + 2.0 / 3.0 * (cpx - x0), y0 + 2.0 / 3.0 * (cpy - y0), x + 2.0 / 3.0 * (cpx - x),
                   y + 2.0 / 3.0 * (cpy - y), x, y);
}

void CGContextClosePath(CGContextRef c)
{
    if (c) cairo_close_path(c->cr);
}

void CGContextAddRect(CGContextRef c, CGRect rect)
{
    if (c) AddRect(c->cr, rect);
}

void CGContextAddPath(CGContextRef c, CGPathRef path)
{
    if (c && path) path->appendTo(c->cr);
}

bool CGContextIsPathEmpty(CGContextRef c)
{
    if (!c) return true;
    cairo_path_t* path = cairo_copy_path(c->cr);
    // The copy serves only to count path elements; the current path is left as it is.
    bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

void CGContextFillPath(CGContextRef c)
{
    if (c) PaintPath(*c, false, CAIRO_FILL_RULE_WINDING);
}

void CGContextEOFillPath(CGContextRef c)
{
    if (c) PaintPath(*c, false, CAIRO_FILL_RULE_EVEN_ODD);
}

void CGContextStrokePath(CGContextRef c)
{
    if (c) PaintPath(*c, true, CAIRO_FILL_RULE_WINDING);
}

void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode)
{
    if (!c) return;
    if (mode == kCGPathStroke) {
        CGContextStrokePath(c);
        return;
    }
    const bool strokeToo = mode == kCGPathFillStroke || mode == kCGPathEOFillStroke;
    const bool evenOdd = mode == kCGPathEOFill || mode == kCGPathEOFillStroke;
    // Filling consumes the current path, so a copy is kept for the stroke that follows.
    cairo_path_t* path = strokeToo ? cairo_copy_path(c->cr) : nullptr;
    PaintPath(*c, false, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (path) {
        cairo_append_path(c->cr, path);
        cairo_path_destroy(path);
        // Stroking after the fill keeps the inner half of the line visible. The even-odd choice
        // concerns only the fill.
        PaintPath(*c, true, CAIRO_FILL_RULE_WINDING);
    }
}

void CGContextFillRect(CGContextRef c, CGRect rect)
{
    if (!c || !IsFinite(rect)) return;
    // Replaces any path under construction, and painting then leaves the path empty. A non-finite
    // rectangle returns earlier and leaves the path alone.
    cairo_new_path(c->cr);
    AddRect(c->cr, rect);
    PaintPath(*c, false, CAIRO_FILL_RULE_WINDING);
}

void CGContextStrokeRect(CGContextRef c, CGRect rect)
{
    if (!c || !IsFinite(rect)) return;
    cairo_new_path(c->cr);
    AddRect(c->cr, rect);
    PaintPath(*c, true, CAIRO_FILL_RULE_WINDING);
}

void CGContextStrokeRectWithWidth(CGContextRef c, CGRect rect, CGFloat width)
{
    if (!c || !std::isfinite(width)) return;
    double previous = cairo_get_line_width(c->cr);
    // Goes through the setter to get its clamping; the previous width is put back directly
    // afterwards.
    CGContextSetLineWidth(c, width);
    CGContextStrokeRect(c, rect);
    cairo_set_line_width(c->cr, previous);
}

void CGContextClearRect(CGContextRef c, CGRect rect)
{
    if (!c || !IsFinite(rect)) return;
    // Unlike the fill and stroke calls for rectangles, clearing keeps the path being built: it is
    // copied here and appended again once the matrix and operator are restored.
    cairo_path_t* path = cairo_copy_path(c->cr);
    cairo_save(c->cr);
    cairo_new_path(c->cr);
    AddRect(c->cr, rect);
    // Erases to transparent within the clip, whatever the state's colour, alpha, blend mode or
    // shadow.
    cairo_set_operator(c->cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(c->cr);
    cairo_restore(c->cr);
    cairo_append_path(c->cr, path);
    cairo_path_destroy(path);
}

void CGContextClip(CGContextRef c)
{
    if (!c) return;
    cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_WINDING);
    // Intersects with the existing clip and consumes the path. The clip can only shrink this way;
    // it grows again when an earlier state is restored.
    cairo_clip(c->cr);
}

void CGContextEOClip(CGContextRef c)
{
    if (!c) return;
    cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(c->cr);
}

// A rectangle with a non-finite coordinate clips to nothing (until the next restore).
void CGContextClipToRect(CGContextRef c, CGRect rect)
{
    if (!c) return;
    // cairo_clip works on the current path, so the caller's path is set aside and put back
    // afterwards.
    cairo_path_t* path = cairo_copy_path(c->cr);
    cairo_new_path(c->cr);
    AddRect(c->cr, IsFinite(rect) ? rect : CGRectZero);
    cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(c->cr);
    cairo_append_path(c->cr, path);
    cairo_path_destroy(path);
}

CGRect CGContextGetClipBoundingBox(CGContextRef c)
{
    if (!c) return CGRectZero;
    double x0, y0, x1, y1;
    cairo_clip_extents(c->cr, &x0, &y0, &x1, &y1);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

void CGContextDrawShading(CGContextRef c, CGShadingRef shading)
{
    if (!c || !shading) return;
    // Only the pixels the clip can show are rendered, and an empty box ends the call before any
    // image is made.
    DeviceBox box = ClipBox(*c);
    if (box.empty()) return;
    // This matrix includes the base flip, so the rasterizer can relate pixels of the box directly
    // to the shading's user space.
    cairo_matrix_t userToDevice;
    cairo_get_matrix(c->cr, &userToDevice);
    cairo_surface_t* image =
        ShadingRasterizer(*shading).render(userToDevice, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    if (!image) return;
    PaintSource(
        *c,
        [&](cairo_t* g) {
            // The image is already in surface pixels, so it is placed one to one: for a box from 2
            // to 8, its first column lands on column 2. The current matrix has been used in
            // rendering and must not apply again.
            cairo_identity_matrix(g);
            cairo_set_source_surface(g, image, box.x0, box.y0);
        },
        CGRectMake(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0));
    cairo_surface_destroy(image);
}

// Layers.

CGLayer::~CGLayer()
{
    // The layer's context holds its own surface reference, separate from the creating one released
    // next.
    CGContextRelease(context);
    if (surface) cairo_surface_destroy(surface);
}

CGLayerRef CGLayerCreateWithContext(CGContextRef c, CGSize size, const void*)
{
    if (!c) return nullptr;
    // Pixels are rounded up and at least one is kept: a width of 10.4 gives 11 pixels, a width of
    // 0 gives 1.
    const int width = std::max(1, static_cast<int>(std::ceil(std::max(size.width, 0.0))));
    const int height = std::max(1, static_cast<int>(std::ceil(std::max(size.height, 0.0))));
    cairo_surface_t* surface = cairo_surface_create_similar(c->surface, CAIRO_CONTENT_COLOR_ALPHA, width, height);
    CGContextRef layerContext = CGContextMakeOnSurface(surface, width, height);
    // Also covers a failed surface, since CGContextMakeOnSurface checks the surface status first.
    if (!layerContext) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto* layer = new CGLayer;
    // Keeps the fractional size rather than the pixel count, so one layer unit stays one pixel.
    // The minimum of 1 keeps the divisions in CGContextDrawLayerInRect away from zero.
    layer->size = CGSizeMake(std::max(size.width, 1.0), std::max(size.height, 1.0));
    layer->pixelWidth = width;
    layer->pixelHeight = height;
    // The creating reference passes to the layer, so it is not released here.
    layer->surface = surface;
    layer->context = layerContext;
    return layer;
}

CGLayerRef CGLayerRetain(CGLayerRef layer) { return CGObjectRetain(layer); }
void CGLayerRelease(CGLayerRef layer) { CGObjectRelease(layer); }
CGSize CGLayerGetSize(CGLayerRef layer) { return layer ? layer->size : CGSizeZero; }
// Borrowed from the layer, which releases it when destroyed.
CGContextRef CGLayerGetContext(CGLayerRef layer) { return layer ? layer->context : nullptr; }

// A rectangle that is empty or not finite draws nothing (its scale would be singular).
void CGContextDrawLayerInRect(CGContextRef c, CGRect rect, CGLayerRef layer)
{
    if (!c || !layer || !IsFinite(rect)) return;
    // Drawing a layer 10 wide into a rectangle 20 wide scales by 2. The rectangle is not
    // standardized, so a negative width mirrors the layer.
    const double sx = rect.size.width / layer->size.width;
    const double sy = rect.size.height / layer->size.height;
    cairo_matrix_t place;
    cairo_matrix_init(&place, sx, 0, 0, sy, rect.origin.x, rect.origin.y);
    cairo_matrix_t current, result;
    cairo_get_matrix(c->cr, &current);
    cairo_matrix_multiply(&result, &place, &current);
    // Checked before painting because the cairo_scale call in the callback would otherwise put the
    // context into an error state.
    if (!IsUsable(place) || !IsUsable(result)) return;
    // Finishes pending drawing in the layer before its surface is read as a source.
    cairo_surface_flush(layer->surface);
    PaintSource(
        *c,
        [&](cairo_t* g) {
            // Layer base space has y up from the bottom row of its pixels.
            cairo_translate(g, rect.origin.x, rect.origin.y);
            cairo_scale(g, sx, sy);
            // Together with the scale below this turns pixel row r into y = pixelHeight - r. In a
            // layer 11 pixels high, the bottom edge at 11 lands on the rectangle's origin and the
            // top edge at 0 lands 11 units above it, before scaling.
            cairo_translate(g, 0, layer->pixelHeight);
            cairo_scale(g, 1, -1);
            cairo_set_source_surface(g, layer->surface, 0, 0);
        },
        CGRectMake(0, 0, layer->pixelWidth, layer->pixelHeight));
}

void CGContextDrawLayerAtPoint(CGContextRef c, CGPoint point, CGLayerRef layer)
{
    if (!layer) return;
    // Using the layer's own size makes both scales exactly 1.
    CGContextDrawLayerInRect(c, CGRect{point, layer->size}, layer);
}
