// Board pictures: the cell template, faces, eyes, mask ring, chain halo, stars and the cell
// cursor.
#include <algorithm>
#include <cmath>

#include "recipes.h"

namespace artgen {

namespace {

// In face units, of which RecipeFace fits 88 into the smaller canvas side. A radius of 39 leaves 5
// units around the disc for the shadow.
constexpr double kFaceRadius = 39;

Color Plum(const Params& p) { return p.Col("plum", {0.239, 0.173, 0.306, 1}); }

// Without the new sub-path cairo would draw a line from the current point to the start of the arc,
// so two circles could not share one path as they do in the ring.
void Circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// Only the path is built under the uneven scale. Cairo keeps the finished points when the matrix
// is restored, and a later stroke then has the same width all around.
void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Cairo has only cubic curves, so the quadratic control point becomes two cubic ones, each two
// thirds of the way from an end point to (cx, cy). From (0, 0) over (3, 6) to (6, 0) they are (2,
// 4) and (4, 4). The current point must already be (x0, y0), because cairo starts the curve there.
void Quad(cairo_t* cr, double x0, double y0, double cx, double cy, double x1, double y1) {
    cairo_curve_to(cr, x0 + (cx - x0) * 2 / 3, y0 + (cy - y0) * 2 / 3, x1 + (cx - x1) * 2 / 3,
                   y1 + (cy - y1) * 2 / 3, x1, y1);
}

Color InkOf(const FaceLook& look, const Color& plum) {
    return Mix(plum, Darken(look.color, 0.6), 0.35);
}

// Four tips at distance size are joined by curves whose control points lie near the centre, which
// pinches the sides inward. For size 10 the first control point is (2.2, -2.2).
void Sparkle(cairo_t* cr, double x, double y, double size, const Color& c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_move_to(cr, 0, -size);
    const double k = size * 0.22;
    Quad(cr, 0, -size, k, -k, size, 0);
    Quad(cr, size, 0, k, k, 0, size);
    Quad(cr, 0, size, -k, k, -size, 0);
    Quad(cr, -size, 0, -k, -k, 0, -size);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The mouth, drawn in face units around the origin.
void DrawMouth(cairo_t* cr, const FaceLook& look, const Color& ink) {
    // Y grows downward, so 15 is below the middle of the face. A positive curve raises the corners
    // into a smile and a negative one lowers them.
    const double y0 = 15, hw = look.mouthWidth / 2, c = look.curve;
    if (look.open > 0) {
        // an open mouth: top edge and a deeper bottom edge, filled dark, with a tongue
        cairo_save(cr);
        if (c >= 0) {
            // For curve 1 and open 0.5 the corners are at y 11, with control points at 15 above
            // and 26 below. A quadratic curve goes halfway to its control point, so the middle of
            // the mouth spans 13 to 18.5.
            cairo_move_to(cr, -hw, y0 - 4 * c);
            Quad(cr, -hw, y0 - 4 * c, 0, y0 - 4 * c + 4, hw, y0 - 4 * c);
            Quad(cr, hw, y0 - 4 * c, 0, y0 + 2 + 18 * look.open, -hw, y0 - 4 * c);
        } else {
            // A sad mouth has fixed corners at y 20 and opens upward. With open 0.5 the upper
            // control point is at 4, so the middle spans 12 to 18.
            cairo_move_to(cr, -hw, y0 + 5);
            Quad(cr, -hw, y0 + 5, 0, y0 - 4 - 14 * look.open, hw, y0 + 5);
            Quad(cr, hw, y0 + 5, 0, y0 + 1, -hw, y0 + 5);
        }
        cairo_close_path(cr);
        // Filling the tongue and teeth uses up the current path, so the outline is copied here and
        // appended again for the last stroke. The copy belongs to this function and must be
        // destroyed.
        cairo_path_t* mouth = cairo_copy_path(cr);
        SetColor(cr, Mix(ink, {0.35, 0.08, 0.15, 1}, 0.5));
        cairo_fill_preserve(cr);
        cairo_clip(cr);
        // tongue
        SetColor(cr, {0.98, 0.45, 0.5, 1});
        double ty = c >= 0 ? y0 + 4 + 10 * look.open : y0 + 5;
        Ellipse(cr, 0, ty, hw * 0.55, 5);
        cairo_fill(cr);
        if (look.teeth) {
            SetColor(cr, {1, 1, 1, 0.95});
            // The band starts 4 units above the corners, and the clip trims it to the mouth, so
            // the teeth end 4.5 units below the corner line.
            cairo_rectangle(cr, -hw, y0 - 4 * c - 4, 2 * hw, 8.5);
            cairo_fill(cr);
        }
        // The outline needs its full width, and half of it lies outside the mouth clip. The
        // restore at the end gives the caller's own clip back.
        cairo_reset_clip(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, mouth);
        cairo_path_destroy(mouth);
        SetColor(cr, ink);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    cairo_set_line_width(cr, 2.8);
    SetColor(cr, ink);
    // A wavy mouth takes no account of the curve: 24 short lines trace one and a half sine periods
    // across the width, with the wavy value as the height of the wave in face units.
    if (look.wavy > 0) {
        for (int i = 0; i <= 24; ++i) {
            double t = i / 24.0;
            double x = -hw + 2 * hw * t;
            double y = y0 + 2 + look.wavy * std::sin(t * 2 * M_PI * 1.5);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
    } else {
        cairo_move_to(cr, -hw, y0 - 3 * c);
        // For curve 1 the corners are at y 12 and the control point is at 24, so the middle sags
        // to 18. For curve 0 all three are at 15 and the mouth is a straight line.
        Quad(cr, -hw, y0 - 3 * c, 0, y0 + 9 * c, hw, y0 - 3 * c);
    }
    cairo_stroke(cr);
}

}  // namespace

// The defaults give a straight closed mouth and no extras. RecipeFace and RecipeEyes both read the
// full set, so one group of parameters can describe a face and the eyes that go on it.
FaceLook ReadFaceLook(const Params& p, const Color& plum) {
    FaceLook f;
    f.color = p.Col("color", {0.85, 0.8, 0.6, 1});
    f.curve = p.Num("curve", 0);
    f.mouthWidth = p.Num("mouth", 18);
    f.open = p.Num("open", 0);
    f.wavy = p.Num("wavy", 0);
    f.brow = p.Num("brow", 0);
    f.cheeks = p.Num("cheeks", 0);
    f.lid = p.Num("lid", 0);
    f.lidTilt = p.Num("lidtilt", 0);
    f.smileLid = p.Num("smilelid", 0);
    f.tears = p.Flag("tears");
    f.arcs = p.Flag("arcs");
    f.sparkle = p.Flag("sparkle");
    f.teeth = p.Flag("teeth");
    f.happyBrows = p.Flag("happybrows");
    return f;
}

// Works in face units around the origin, so the caller sets position and scale first. Later layers
// cover earlier ones, which is why tears come after the mouth and cheeks. Eyes are left to
// DrawEyes, which lets them change their gaze without a new face.
void DrawFace(Canvas& canvas, cairo_t* cr, const FaceLook& look, const Color& plum, bool shadow) {
    const double R = kFaceRadius;
    if (shadow) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // The shadow callback draws on a context of its own in design units, so the face's origin
        // and unit length are taken to device pixels and divided by the canvas scale. If a face
        // unit covers 1 pixel at canvas scale 2, unit is 0.5 and the shadow radius 19.5.
        double ox = 0, oy = 0, ux = 1, uy = 0;
        cairo_user_to_device(cr, &ox, &oy);
        cairo_user_to_device_distance(cr, &ux, &uy);
        double unit = std::hypot(ux, uy) / canvas.scale;  // face units per design unit
        SoftShadow(
            canvas,
            [&](cairo_t* c) {
                Circle(c, ox / canvas.scale, oy / canvas.scale, R * unit);
                cairo_fill(c);
            },
            WithAlpha(plum, 0.38), 0, 2.2 * unit, 2.2 * unit);
    }
    // disc with a soft light from the upper left
    cairo_pattern_t* g = cairo_pattern_create_radial(-11, -14, 2, 0, 0, R * 1.05);
    Color hi = Lighten(look.color, 0.45), lo = Darken(look.color, 0.16);
    // The gradient starts at a small circle up and to the left and ends 5 percent outside the
    // disc, so the rim area comes close to the darkest stop without reaching it.
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, look.color.r, look.color.g, look.color.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    Circle(cr, 0, 0, R);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // darker rim
    cairo_set_line_width(cr, 1.8);
    SetColor(cr, Mix(Darken(look.color, 0.45), plum, 0.3));
    // Moved inward by half the line width, so the outer edge of the rim meets the edge of the disc
    // instead of growing past it.
    Circle(cr, 0, 0, R - 0.9);
    cairo_stroke(cr);
    // gloss
    cairo_save(cr);
    cairo_translate(cr, -9, -23);
    cairo_rotate(cr, -0.35);
    // The unit circle and the gradient from -1 to 1 are both stretched to a tilted ellipse 38 by
    // 18. Cairo ties a pattern to the matrix in force at cairo_set_source, so the source must be
    // set before the restore.
    cairo_scale(cr, 19, 9);
    cairo_pattern_t* gl = cairo_pattern_create_linear(0, -1, 0, 1);
    cairo_pattern_add_color_stop_rgba(gl, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(gl, 1, 1, 1, 1, 0);
    Circle(cr, 0, 0, 1);
    cairo_set_source(cr, gl);
    cairo_fill(cr);
    cairo_pattern_destroy(gl);
    cairo_restore(cr);

    const Color ink = InkOf(look, plum);
    // cheeks
    if (look.cheeks > 0) {
        for (int side = -1; side <= 1; side += 2) {
            // The colour is gone at radius 7, before the ellipse ends at 8 to the sides. Above and
            // below it ends at 6, where a seventh of the cheek opacity is left.
            cairo_pattern_t* cg = cairo_pattern_create_radial(side * 24, 10, 0, side * 24, 10, 7);
            cairo_pattern_add_color_stop_rgba(cg, 0, 1, 0.42, 0.5, look.cheeks);
            cairo_pattern_add_color_stop_rgba(cg, 1, 1, 0.42, 0.5, 0);
            Ellipse(cr, side * 24, 10, 8, 6);
            cairo_set_source(cr, cg);
            cairo_fill(cr);
            cairo_pattern_destroy(cg);
        }
    }
    // brows: worried ones lift at the inner end, happy ones arch up
    if (look.brow != 0 || look.happyBrows) {
        cairo_set_line_width(cr, 2.4);
        SetColor(cr, ink);
        for (int side = -1; side <= 1; side += 2) {
            // A smaller y is higher: brow 1 puts the inner end at -25 and the outer at -17, while
            // brow -1 gives -17 and -21, sloping the other way. Happy brows override both with -22
            // and take a higher control point.
            double inner = -21 - 4 * look.brow, outer = -19 + 2 * look.brow;
            if (look.happyBrows) inner = outer = -22;
            double xi = side * 6, xo = side * 19;
            cairo_move_to(cr, xi, inner);
            Quad(cr, xi, inner, side * 12.5, std::min(inner, outer) - (look.happyBrows ? 4 : 1.5),
                 xo, outer);
            cairo_stroke(cr);
        }
    }
    // happy arcs under the eyes
    if (look.arcs) {
        cairo_set_line_width(cr, 1.5);
        SetColor(cr, WithAlpha(ink, 0.45));
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, side * 13 - 5.5, 9.5);
            Quad(cr, side * 13 - 5.5, 9.5, side * 13, 6.5, side * 13 + 5.5, 9.5);
            cairo_stroke(cr);
        }
    }
    DrawMouth(cr, look, ink);
    // tears run from under the eyes down the cheeks
    if (look.tears) {
        const Color tear = {0.55, 0.83, 1.0, 0.92};
        for (int side = -1; side <= 1; side += 2) {
            double x0 = side * 15, y0 = 4;
            cairo_set_line_width(cr, 3.2);
            SetColor(cr, WithAlpha(tear, 0.75));
            cairo_move_to(cr, x0, y0);
            Quad(cr, x0, y0, side * 19, 12, side * 21, 19);
            cairo_stroke(cr);
            // the drop
            double dx = side * 22, dy = 22;
            cairo_move_to(cr, dx, dy - 7);
            cairo_curve_to(cr, dx + 1.5, dy - 4, dx + 4, dy - 1, dx + 4, dy + 1.5);
            // With y pointing down, the arc from 0 to pi passes through the bottom. It joins the
            // two side curves, which meet it at 4 units left and right of the middle.
            cairo_arc(cr, dx, dy + 1.5, 4, 0, M_PI);
            cairo_curve_to(cr, dx - 4, dy - 1, dx - 1.5, dy - 4, dx, dy - 7);
            cairo_close_path(cr);
            SetColor(cr, tear);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 0.9);
            SetColor(cr, {0.25, 0.5, 0.8, 0.8});
            cairo_stroke(cr);
            SetColor(cr, {1, 1, 1, 0.9});
            Circle(cr, dx - 1.4, dy + 0.5, 1.1);
            cairo_fill(cr);
        }
    }
    if (look.sparkle) {
        Sparkle(cr, 27, -27, 7, {1, 1, 1, 0.95});
        Sparkle(cr, 34, -17, 3.5, {1, 1, 0.9, 0.9});
    }
}

// Uses the same face units and centre as DrawFace, so the two pictures line up when laid over each
// other. The gaze runs from -1 to 1 on each axis, with negative gy looking up. Each eye is filled,
// then pupil and lids are drawn inside its clip, and the outline comes last to cover their edges.
void DrawEyes(cairo_t* cr, const FaceLook& look, double gx, double gy) {
    const double rx = 8.6, ry = 10.6;
    const Color lidColor = Lighten(look.color, 0.08);  // the face is lit near the eyes
    const Color ink = Mix(Darken(look.color, 0.55), {0.24, 0.17, 0.31, 1}, 0.4);
    for (int side = -1; side <= 1; side += 2) {
        // The whole eye follows the gaze a little and the pupil moves further inside it. For gaze
        // right, the right eye is centred at 14 and ends at 22.6, while its pupil is centred at
        // 17.4 and ends at 22.3, just inside.
        double cx = side * 13 + gx * 1.0, cy = -5 + gy * 0.8;
        cairo_save(cr);
        Ellipse(cr, cx, cy, rx, ry);
        cairo_path_t* eye = cairo_copy_path(cr);
        VerticalGradient(cr, cy - ry, cy + ry, {1, 1, 1, 1}, {0.9, 0.92, 0.97, 1});
        cairo_fill_preserve(cr);
        // The clip lets the lids below be drawn wider than the eye without spilling onto the face.
        cairo_clip(cr);
        // pupil toward the gaze
        double px = cx + gx * 3.4, py = cy + gy * 4.6;
        cairo_pattern_t* pg = cairo_pattern_create_radial(px - 1, py - 1.5, 0.5, px, py, 5);
        cairo_pattern_add_color_stop_rgb(pg, 0, 0.33, 0.24, 0.42);
        cairo_pattern_add_color_stop_rgb(pg, 1, 0.13, 0.09, 0.18);
        Circle(cr, px, py, 4.9);
        cairo_set_source(cr, pg);
        cairo_fill(cr);
        cairo_pattern_destroy(pg);
        SetColor(cr, {1, 1, 1, 0.95});
        Circle(cr, px - 1.5, py - 1.9, 1.7);
        cairo_fill(cr);
        Circle(cr, px + 1.6, py + 1.6, 0.75);
        cairo_fill(cr);
        // a droopy upper lid: lower at the outer corner when sad
        // lids lift when the eyes look up, so the pupils stay readable
        const double lid = look.lid * (1 - 0.65 * std::max(0.0, -gy));
        // Looking straight up leaves 35 percent of the lid, so 0.4 becomes 0.14. With no lid, the
        // edge line is left out as well.
        if (lid > 0) {
            // The lid value is the share of the eye's height that is covered: 0.5 puts the edge at
            // the eye's centre. A tilt of 1 then lowers the outer end by 4 units and raises the
            // inner end by 2.
            double edge = cy - ry + lid * 2 * ry;
            double outer = edge + look.lidTilt * 4, inner = edge - look.lidTilt * 2;
            // Multiplying by side keeps the outer end away from the nose in both eyes. The extra
            // unit puts the lid's upright sides outside the clip.
            double xo = cx + side * (rx + 1), xi = cx - side * (rx + 1);
            cairo_move_to(cr, xo, cy - ry - 2);
            cairo_line_to(cr, xo, outer);
            Quad(cr, xo, outer, cx, (outer + inner) / 2 + 1.2, xi, inner);
            cairo_line_to(cr, xi, cy - ry - 2);
            cairo_close_path(cr);
            SetColor(cr, lidColor);
            cairo_fill(cr);
            cairo_move_to(cr, xo, outer);
            Quad(cr, xo, outer, cx, (outer + inner) / 2 + 1.2, xi, inner);
            cairo_set_line_width(cr, 1.5);
            SetColor(cr, ink);
            cairo_stroke(cr);
        }
        // a smiling lower lid pushes up from below in an arc
        if (look.smileLid > 0) {
            double base = cy + ry * 0.95;
            // The curve reaches only halfway to its control point, so that point is set beyond the
            // peak. With smileLid 0.5, measured from cy, base is 10.07 and peak -1.06, and the lid
            // rises to about 1.2.
            double peak = cy + ry * (1 - 2.2 * look.smileLid);
            cairo_move_to(cr, cx - rx - 1, base + 3);
            cairo_line_to(cr, cx - rx - 1, base);
            Quad(cr, cx - rx - 1, base, cx, peak - (base - peak) * 0.6, cx + rx + 1, base);
            cairo_line_to(cr, cx + rx + 1, base + 3);
            cairo_close_path(cr);
            SetColor(cr, lidColor);
            cairo_fill(cr);
            cairo_move_to(cr, cx - rx - 1, base);
            Quad(cr, cx - rx - 1, base, cx, peak - (base - peak) * 0.6, cx + rx + 1, base);
            cairo_set_line_width(cr, 1.5);
            SetColor(cr, ink);
            cairo_stroke(cr);
        }
        // The restore lifts the clip so the outline shows at full width. The saved state does not
        // include the path, so the copied ellipse is appended anew.
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, eye);
        cairo_path_destroy(eye);
        cairo_set_line_width(cr, 1.4);
        SetColor(cr, ink);
        cairo_stroke(cr);
    }
}

// Draws around the origin with radius r in the caller's units. Stage 1 and stage 0 mix paler tones
// into the gold, stage 0 more strongly; stage 2 keeps the gold and has the brightest highlight.
// Crack and glow do not depend on the stage.
void DrawStar(Canvas& canvas, cairo_t* cr, double r, int stage, bool crack, bool glow) {
    auto pts = StarPoints(0, 0, r, 0.52);
    Color top = {1.0, 0.835, 0.29, 1}, bottom = {0.96, 0.65, 0.14, 1};
    Color outline = {0.78, 0.45, 0.07, 1};
    if (stage == 1) {
        top = Mix(top, {0.85, 0.78, 0.55, 1}, 0.35);
        bottom = Mix(bottom, {0.8, 0.66, 0.45, 1}, 0.35);
        outline = Mix(outline, {0.55, 0.45, 0.35, 1}, 0.3);
    } else if (stage == 0) {
        top = Mix(top, {1.0, 0.97, 0.88, 1}, 0.6);
        bottom = Mix(bottom, {0.93, 0.86, 0.72, 1}, 0.65);
        outline = Mix(outline, {0.6, 0.52, 0.42, 1}, 0.55);
    }
    if (glow) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // The length of the matrix's first column is the size of one star unit in pixels, also
        // under rotation. The callback applies position and scale to its own context, but the blur
        // is passed outside it and so is multiplied by unit here.
        double unit = std::hypot(m.xx, m.yx) / canvas.scale;
        SoftShadow(
            canvas,
            [&](cairo_t* c) {
                cairo_translate(c, m.x0 / canvas.scale, m.y0 / canvas.scale);
                cairo_scale(c, unit, unit);
                Circle(c, 0, 0, r * 0.85);
                cairo_fill(c);
            },
            {1.0, 0.86, 0.35, 0.75}, 0, 0, r * 0.22 * unit);
    }
    RoundedPolygon(cr, pts, 0.18);
    VerticalGradient(cr, -r, r, top, bottom);
    cairo_fill_preserve(cr);
    // Half of this line lies outside the star's edge, which adds 0.035 of the radius to its size.
    cairo_set_line_width(cr, r * 0.07);
    SetColor(cr, outline);
    cairo_stroke(cr);
    // inner bevel and highlight
    cairo_save(cr);
    RoundedPolygon(cr, StarPoints(0, 0, r * 0.62, 0.52), 0.2);
    SetColor(cr, WithAlpha(Lighten(top, 0.5), stage == 0 ? 0.25 : 0.4));
    cairo_fill(cr);
    cairo_translate(cr, -r * 0.22, -r * 0.3);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, r * 0.2, r * 0.1);
    Circle(cr, 0, 0, 1);
    SetColor(cr, {1, 1, 1, stage == 2 ? 0.9 : 0.65});
    cairo_fill(cr);
    cairo_restore(cr);
    if (crack) {
        cairo_set_line_width(cr, r * 0.06);
        SetColor(cr, WithAlpha(outline, 0.95));
        // These are the inner points of kCrack, so the star breaks in RecipeStarPiece where the
        // crack was drawn here. Change both together.
        cairo_move_to(cr, 0.0 * r, -0.5 * r);
        cairo_line_to(cr, -0.1 * r, -0.12 * r);
        cairo_line_to(cr, 0.12 * r, 0.12 * r);
        cairo_line_to(cr, -0.06 * r, 0.42 * r);
        cairo_line_to(cr, 0.04 * r, 0.62 * r);
        cairo_stroke(cr);
    }
}

namespace {

// The crack of a pale star as a polyline from top to bottom (fractions of the radius).
const std::vector<std::pair<double, double>> kCrack = {
    {0.0, -1.2}, {0.0, -0.5}, {-0.1, -0.12}, {0.12, 0.12}, {-0.06, 0.42}, {0.04, 0.62}, {0.0, 1.2}};
// The chip that falls out of the right side of the crack.
const std::vector<std::pair<double, double>> kChip = {
    {-0.1, -0.12}, {0.12, 0.12}, {-0.06, 0.42}, {0.28, 0.36}, {0.34, 0.02}};

// Builds a closed area on one side of the crack, -1 for left and 1 for right. Its corners at twice
// the radius lie far outside the star, and so do the crack's ends at 1.2, so the star is cut along
// the crack alone.
void CrackSide(cairo_t* cr, double r, int side) {
    cairo_move_to(cr, side * 2 * r, -2 * r);
    for (auto& p : kCrack) cairo_line_to(cr, p.first * r, p.second * r);
    cairo_line_to(cr, side * 2 * r, 2 * r);
    cairo_close_path(cr);
}

// Three of the chip's corners are also points of kCrack, so it fits the left piece without a gap.
// The path is added to what is already there, which RecipeStarPiece uses to cut a hole.
void ChipPath(cairo_t* cr, double r) {
    cairo_move_to(cr, kChip[0].first * r, kChip[0].second * r);
    for (size_t i = 1; i < kChip.size(); ++i) cairo_line_to(cr, kChip[i].first * r, kChip[i].second * r);
    cairo_close_path(cr);
}

// The shift is not undone, so the rest of the recipe draws around (0, 0).
void Centre(Canvas& c) { cairo_translate(c.cr.get(), c.width / 2, c.height / 2); }

void RecipeMapRect(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    // The margin of 3 holds the outer half of the line, which is 0.75 wide.
    RoundedRect(cr, 3, 3, c.width - 6, c.height - 6, 14);
    SetColor(cr, s.params.Col("fill", {1, 1, 1, 0.14}));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, s.params.Col("line", {1, 1, 1, 0.3}));
    cairo_stroke(cr);
}

// Mood pips: as many round pips as the mood, spread evenly around the rim, symmetric left
// and right, dark ink on the light faces and white on the dark ones. Neighbouring moods put
// their pips in different places, so two faces differ in greyscale even where their colours
// are alike (5, 6 and 7).
void DrawMoodPips(cairo_t* cr, int mood, const FaceLook& look) {
    if (mood < 1 || mood > 9) return;
    const double lightness = 0.3 * look.color.r + 0.59 * look.color.g + 0.11 * look.color.b;
    const bool light = lightness > 0.55;
    const Color pip = light ? Color{0.24, 0.17, 0.31, 0.95} : Color{1, 1, 1, 0.95};
    const Color rim = light ? Color{1, 1, 1, 0.35} : Color{0.24, 0.17, 0.31, 0.6};
    for (int i = 0; i < mood; ++i) {
        const double a = -M_PI / 2 + M_PI * (2 * i + 1) / mood;  // symmetric about the middle
        const double x = std::cos(a) * 33.6, y = std::sin(a) * 33.6;
        Circle(cr, x, y, 5.4);
        SetColor(cr, rim);
        cairo_fill(cr);
        Circle(cr, x, y, light ? 4.8 : 4.2);
        SetColor(cr, pip);
        cairo_fill(cr);
    }
}

void RecipeFace(Canvas& c, const SpriteDesc& s, RenderContext&) {
    Centre(c);
    cairo_t* cr = c.cr.get();
    double k = std::min(c.width, c.height) / 88.0;
    cairo_scale(cr, k, k);
    const FaceLook look = ReadFaceLook(s.params, Plum(s.params));
    DrawFace(c, cr, look, Plum(s.params));
    if (s.params.Flag("pips")) DrawMoodPips(cr, int(s.params.Num("pips_of", 0)), look);
}

// A name that matches none of these, such as the default "x", leaves both at 0 and looks straight
// ahead. Diagonals use 0.78 on each axis, a length of about 1.1, so the pupil moves about as far
// as in a straight gaze.
void GazeOf(const std::string& gaze, double* gx, double* gy) {
    const double d = 0.78;
    *gx = *gy = 0;
    if (gaze == "l") *gx = -1;
    if (gaze == "r") *gx = 1;
    if (gaze == "u") *gy = -1;
    if (gaze == "d") *gy = 1;
    if (gaze == "ul") *gx = -d, *gy = -d;
    if (gaze == "ur") *gx = d, *gy = -d;
    if (gaze == "dl") *gx = -d, *gy = d;
    if (gaze == "dr") *gx = d, *gy = d;
}

// The gaze mark: a small bold chevron beside the eyes, pointing the way the smile looks, so
// the gaze reads on the smallest boards where the pupils' shift is a pixel or two.
void DrawGazeMark(cairo_t* cr, const FaceLook& look, double gx, double gy) {
    const double len = std::hypot(gx, gy);
    const double ux = gx / len, uy = gy / len;
    // beside the eyes (which sit at y = -5, 13 units either side, 8.6 by 10.6), toward the
    // gaze and clear of the pupils and the mouth
    const bool diagonal = ux != 0 && uy != 0;
    double x = ux * 31, y = -5 + uy * (diagonal ? 24 : 22);
    if (!diagonal && uy > 0) y = 9.5;  // looking down: between the eyes, above the mouth
    const double size = uy > 0 && !diagonal ? 4.2 : 5.2, vx = -uy, vy = ux;  // across it
    cairo_save(cr);
    cairo_move_to(cr, x - ux * size + vx * size, y - uy * size + vy * size);
    cairo_line_to(cr, x + ux * size * 0.6, y + uy * size * 0.6);
    cairo_line_to(cr, x - ux * size - vx * size, y - uy * size - vy * size);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // a little translucent, so nothing takes it for a pupil
    cairo_set_line_width(cr, 5.2);
    SetColor(cr, {1, 1, 1, 0.5});
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColor(cr, {0.3, 0.22, 0.38, 0.8});
    cairo_stroke(cr);
    cairo_restore(cr);
}

void RecipeEyes(Canvas& c, const SpriteDesc& s, RenderContext&) {
    Centre(c);
    cairo_t* cr = c.cr.get();
    double k = std::min(c.width, c.height) / 88.0;
    cairo_scale(cr, k, k);
    double gx, gy;
    GazeOf(s.params.Str("gaze", "x"), &gx, &gy);
    const FaceLook look = ReadFaceLook(s.params, Plum(s.params));
    DrawEyes(cr, look, gx, gy);
    if (gx != 0 || gy != 0) DrawGazeMark(cr, look, gx, gy);
}

// The mask ring: pure white so the state tint shows; a soft outer edge.
void RecipeRing(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const double cx = c.width / 2, cy = c.height / 2;
    // The inner parameter is a share of the outer radius, not a length: 23 * 5 / 6 is about 19.2,
    // which leaves a band some 3.8 units wide.
    const double outer = s.params.Num("outer", 23), inner = outer * s.params.Num("inner", 5.0 / 6);
    SoftShadow(
        c,
        [&](cairo_t* x) {
            // a soft edge around the ring only: the middle stays clear for the clock
            cairo_set_fill_rule(x, CAIRO_FILL_RULE_EVEN_ODD);
            Circle(x, cx, cy, outer);
            Circle(x, cx, cy, inner);
            cairo_fill(x);
        },
        {1, 1, 1, 0.45}, 0, 0, 0.8);
    // Both circles run the same way, so the default winding rule would fill the whole disc.
    // Even-odd leaves the inner circle open.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Circle(cr, cx, cy, outer - 0.3);
    Circle(cr, cx, cy, inner);
    SetColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    // a fine inner line keeps the ring readable over light faces (still white, less opaque)
    cairo_set_line_width(cr, 0.5);
    SetColor(cr, {1, 1, 1, 0.6});
    Circle(cr, cx, cy, inner - 0.4);
    cairo_stroke(cr);
}

// The chain halo: a white translucent glow ring larger than the face.
void RecipeHalo(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const double cx = c.width / 2, cy = c.height / 2, R = c.width / 2;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, R);
    // the glow peaks just outside the mask ring (which is drawn over it) and fades out
    const double peak = s.params.Num("peak", 0.84);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(g, peak - 0.24, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(g, peak - 0.08, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(g, peak, 1, 1, 1, 0.95);
    // The cap keeps this stop below 1, so a peak of 0.95 still has room to fade out. The stops
    // stay in rising order for a peak from 0.24 to 0.97; the default gives 0.6, 0.76, 0.84 and
    // 0.92.
    cairo_pattern_add_color_stop_rgba(g, std::min(0.97, peak + 0.08), 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    Circle(cr, cx, cy, R);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // eight soft sparkles around the ring
    for (int i = 0; i < 8; ++i) {
        // The extra eighth of pi keeps the sparkles off the horizontal and vertical axes. Large
        // and small ones alternate, and their sizes do not grow with the canvas.
        double a = i * M_PI / 4 + M_PI / 8;
        Sparkle(cr, cx + std::cos(a) * R * 0.88, cy + std::sin(a) * R * 0.88, i % 2 ? 3 : 4.5,
                {1, 1, 1, 0.8});
    }
}

// The cell cursor of play with keys or a controller: a bold rounded frame around the cell,
// outside the mask ring, white in a plum outline so it reads on every background, with coral
// corners that tell it from the board's own white rings.
void RecipeCursor(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const double inset = s.params.Num("inset", 5), radius = s.params.Num("radius", 20);
    const double x = inset, y = inset, w = c.width - 2 * inset, h = c.height - 2 * inset;
    const Color plum = Plum(s.params), corner = s.params.Col("corner", {0.949, 0.42, 0.357, 1});
    // Stroking uses up the path, so the same frame is built again for each layer.
    auto frame = [&](cairo_t* to) { RoundedRect(to, x, y, w, h, radius); };
    SoftShadow(
        c,
        [&](cairo_t* to) {
            frame(to);
            cairo_set_line_width(to, 8);
            cairo_stroke(to);
        },
        {plum.r, plum.g, plum.b, 0.55}, 0, 1, 2.5);
    frame(cr);
    // The frame runs along the middle of the line, so this one reaches 4 units out and stays
    // within the default inset of 5. The white line of 5 on top leaves 1.5 units of plum on each
    // side.
    cairo_set_line_width(cr, 8);
    SetColor(cr, {plum.r, plum.g, plum.b, 0.95});
    cairo_stroke(cr);
    frame(cr);
    cairo_set_line_width(cr, 5);
    SetColor(cr, {1, 1, 1, 1});
    cairo_stroke(cr);
    // the corners in coral: each corner's arc with a short run along both sides
    const double run = radius + s.params.Num("run", 1);
    cairo_save(cr);
    cairo_new_path(cr);
    for (double cx : {x, x + w - run})
        for (double cy : {y, y + h - run}) cairo_rectangle(cr, cx - 5, cy - 5, run + 5, run + 5);
    cairo_clip(cr);
    // The same path and width as the white band, so the coral lies right on it. The restore lifts
    // the clip before the highlight is drawn.
    frame(cr);
    cairo_set_line_width(cr, 5);
    SetColor(cr, corner);
    cairo_stroke(cr);
    cairo_restore(cr);
    // a thin highlight along the inside of the frame
    RoundedRect(cr, x + 3.4, y + 3.4, w - 6.8, h - 6.8, radius - 3.4);
    // This line covers 2.9 to 3.9 units inside the frame's middle, on the plum edge that runs from
    // 2.5 to 4. The radius shrinks by the same 3.4 to keep the corners parallel.
    cairo_set_line_width(cr, 1);
    SetColor(cr, {1, 1, 1, 0.5});
    cairo_stroke(cr);
}

void RecipeStar(Canvas& c, const SpriteDesc& s, RenderContext&) {
    Centre(c);
    cairo_t* cr = c.cr.get();
    int stage = static_cast<int>(s.params.Num("stage", 2));
    // The default leaves 8 percent of the width on each side for outline and glow: at width 100
    // the radius is 42 and the outline adds about 1.5.
    double r = s.params.Num("radius", c.width * 0.42);
    DrawStar(c, cr, r, stage, s.params.Flag("crack"), s.params.Flag("glow"));
    if (s.params.Flag("glow")) {
        Sparkle(cr, r * 0.72, -r * 0.72, r * 0.2, {1, 1, 1, 0.95});
    }
}

// One piece of the pale star broken along its crack: left, right (without the chip) or chip.
void RecipeStarPiece(Canvas& c, const SpriteDesc& s, RenderContext&) {
    Centre(c);
    cairo_t* cr = c.cr.get();
    double r = s.params.Num("radius", c.width * 0.42);
    std::string piece = s.params.Str("piece", "left");
    cairo_save(cr);
    if (piece == "left") {
        CrackSide(cr, r, -1);
    } else if (piece == "right") {
        // The chip lies inside the right half, so it is covered twice and even-odd leaves it out.
        // The rule has to be set before cairo_clip, which reads it at that moment.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        CrackSide(cr, r, 1);
        ChipPath(cr, r);
    } else {
        ChipPath(cr, r);
    }
    cairo_clip(cr);
    // The whole pale star is drawn and the clip keeps one piece, so gradient and outline continue
    // from piece to piece when they are put together.
    DrawStar(c, cr, r, 0, false, false);
    cairo_restore(cr);
    // outline the broken edges
    cairo_save(cr);
    // The crack runs past the star at both ends, so the lines along it are clipped to the star's
    // shape.
    RoundedPolygon(cr, StarPoints(0, 0, r, 0.52), 0.18);
    cairo_clip(cr);
    cairo_set_line_width(cr, r * 0.05);
    SetColor(cr, {0.55, 0.42, 0.3, 0.9});
    if (piece == "left" || piece == "right") {
        bool first = true;
        for (auto& p : kCrack) {
            if (first) cairo_move_to(cr, p.first * r, p.second * r);
            else cairo_line_to(cr, p.first * r, p.second * r);
            first = false;
        }
        cairo_stroke(cr);
    }
    if (piece == "right" || piece == "chip") {
        ChipPath(cr, r);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace

// Effects over the board, all white so the game tints them: a soft dot (beams, arrows), a
// four-pointed glint, a ring (the hint's tap), an arrow head (the hint's swipe) and a
// pointing hand (the first lesson).
void RecipeFx(Canvas& c, const SpriteDesc& s, RenderContext&) {
    Centre(c);
    cairo_t* cr = c.cr.get();
    const double R = std::min(c.width, c.height) / 2;
    const std::string shape = s.params.Str("shape", "dot");
    const Color plum = Plum(s.params);
    if (shape == "dot") {
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, R);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.75, 1, 1, 1, 0.45);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        Circle(cr, 0, 0, R);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else if (shape == "glint") {
        Sparkle(cr, 0, 0, R * 0.95, {1, 1, 1, 1});
    } else if (shape == "ring") {
        Circle(cr, 0, 0, R * 0.86);
        cairo_set_line_width(cr, R * 0.2);
        SetColor(cr, {plum.r, plum.g, plum.b, 0.55});
        cairo_stroke(cr);
        Circle(cr, 0, 0, R * 0.86);
        cairo_set_line_width(cr, R * 0.12);
        SetColor(cr, {1, 1, 1, 1});
        cairo_stroke(cr);
    } else if (shape == "arrow") {
        // pointing right; the game turns it
        cairo_move_to(cr, R * 0.9, 0);
        cairo_line_to(cr, -R * 0.5, -R * 0.75);
        cairo_line_to(cr, -R * 0.2, 0);
        cairo_line_to(cr, -R * 0.5, R * 0.75);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, R * 0.16);
        SetColor(cr, {plum.r, plum.g, plum.b, 0.9});
        cairo_stroke_preserve(cr);
        SetColor(cr, {1, 1, 1, 1});
        cairo_fill(cr);
    } else {
        // a hand pointing down: the fingertip at the bottom centre of the canvas
        const double u = R / 40;
        auto hand = [&](cairo_t* to) {
            RoundedRect(to, -7 * u, 2 * u, 14 * u, 36 * u, 7 * u);    // index finger
            RoundedRect(to, -20 * u, -38 * u, 40 * u, 44 * u, 14 * u);  // palm and fist
        };
        hand(cr);
        cairo_set_line_width(cr, 5 * u);
        SetColor(cr, {plum.r, plum.g, plum.b, 0.95});
        cairo_stroke(cr);
        hand(cr);
        SetColor(cr, {1, 0.96, 0.88, 1});
        cairo_fill(cr);
        // the folded fingers' lines
        cairo_set_line_width(cr, 2.5 * u);
        SetColor(cr, {plum.r, plum.g, plum.b, 0.6});
        for (double x : {-9.0, 2.0}) {
            cairo_move_to(cr, (x + 1) * u, -8 * u);
            cairo_line_to(cr, (x + 1) * u, 4 * u);
        }
        cairo_stroke(cr);
    }
}

void RegisterBoardRecipes(std::map<std::string, Recipe>& r) {
    r["fx"] = RecipeFx;
    r["maprect"] = RecipeMapRect;
    r["face"] = RecipeFace;
    r["eyes"] = RecipeEyes;
    r["ring"] = RecipeRing;
    r["halo"] = RecipeHalo;
    r["star"] = RecipeStar;
    r["starpiece"] = RecipeStarPiece;
    r["cursor"] = RecipeCursor;
}

}  // namespace artgen
