// Interface pictures: backgrounds, buttons, panels, texts on pictures, title letters, the
// logo, win and loss pieces, level-select pieces, help pictures and the program icon.
#include <cmath>
#include <random>

#include "fonts.h"
#include "recipes.h"

namespace artgen {

namespace {

const Color kPlum = {0.239, 0.173, 0.306, 1};
const Color kCream = {1.0, 0.957, 0.863, 1};
const Color kWhite = {1, 1, 1, 1};

void Circle(cairo_t* cr, double x, double y, double r) {
    // Without a new sub-path the arc would be joined by a line to the path's current point, which
    // shows when several circles share one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// DrawSvg opens the path as it is given, so the art folder is put in front here.
std::string SourcePath(const RenderContext& ctx, const std::string& rel) {
    return ctx.artDir + "/" + rel;
}

// Sets the named font of the description; records a problem when it cannot be loaded.
bool UseFont(cairo_t* cr, RenderContext& ctx, const Params& p, const std::string& def,
             double size) {
    // The sprite's own font parameter wins over def. The problem goes into the sprite's
    // parameters, where the atlas run in main finds it after the recipe returns and reports
    // failure.
    cairo_font_face_t* face = ctx.fonts->Face(p.Str("font", def));
    if (!face) {
        p.problems.push_back("font \"" + p.Str("font", def) + "\" cannot be loaded");
        return false;
    }
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    return true;
}

void Svg(cairo_t* cr, RenderContext& ctx, const Params& p, const std::string& rel, double x,
         double y, double w, double h) {
    std::string error;
    if (!DrawSvg(cr, SourcePath(ctx, rel), x, y, w, h, &error)) p.problems.push_back(error);
}

// Chunky text: soft shadow, thick plum outline, gradient fill, white gloss on top half.
void ChunkyText(Canvas& c, RenderContext& ctx, const Params& p, const std::string& text,
                double cx, double cy, double size, const Color& top, const Color& bottom,
                double outline, double maxWidth) {
    cairo_t* cr = c.cr.get();
    if (!UseFont(cr, ctx, p, "title", size)) return;
    TextBox b = MeasureText(cr, text);
    // Text that is too wide with its outline is shrunk in proportion: 200 units plus an outline of
    // 3 on both sides is 206, so a maxWidth of 103 turns size 40 into 20. It is measured again
    // because b also places the gradient and gloss. A maxWidth of 0 means no limit.
    if (maxWidth > 0 && b.width + outline * 2 > maxWidth) {
        size *= maxWidth / (b.width + outline * 2);
        cairo_set_font_size(cr, size);
        b = MeasureText(cr, text);
    }
    // SoftShadow passes a fresh context with no font set, so the face and the possibly reduced
    // size are carried over from cr before the same path is laid.
    auto path = [&](cairo_t* x) {
        cairo_set_font_face(x, cairo_get_font_face(cr));
        cairo_set_font_size(x, size);
        CenteredTextPath(x, text, cx, cy);
    };
    if (outline > 0) {
        // A stroke lies half inside and half outside its path, so twice the outline shows the
        // wanted thickness around the letters. The fill closes what the stroke leaves open inside
        // them.
        SoftShadow(
            c,
            [&](cairo_t* x) {
                path(x);
                cairo_set_line_width(x, outline * 2);
                cairo_set_line_join(x, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(x);
                cairo_fill(x);
            },
            WithAlpha(kPlum, 0.45), 0, outline * 0.8, outline * 0.8);
    }
    cairo_new_path(cr);
    CenteredTextPath(cr, text, cx, cy);
    cairo_path_t* glyphs = cairo_copy_path(cr);
    // The outline goes down first and the gradient fill covers its inner half, so the letters keep
    // their shape. With outline 0 both this and the shadow are skipped.
    if (outline > 0) {
        cairo_set_line_width(cr, outline * 2);
        SetColor(cr, p.Col("outline", kPlum));
        cairo_stroke_preserve(cr);
    }
    VerticalGradient(cr, cy - b.height / 2, cy + b.height / 2, top, bottom);
    cairo_fill_preserve(cr);
    // gloss on the upper part of the letters
    cairo_save(cr);
    // Clipping to the glyphs keeps the gloss rectangle inside the letters. For ink 50 units high
    // it reaches from 2 above the top to 19 below it. The clip would cut off later drawing, so it
    // sits between save and restore.
    cairo_clip(cr);
    cairo_rectangle(cr, cx - b.width, cy - b.height / 2 - 2, b.width * 2, b.height * 0.42);
    SetColor(cr, {1, 1, 1, 0.28});
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_path_destroy(glyphs);
}

void Sparkle(cairo_t* cr, double x, double y, double size, const Color& c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The four tips lie size away from the centre, while the control points stay close to it and
    // pinch the sides inwards. For size 10, k is 2.2 and the first curve bends towards controls at
    // (1.54, -2.86) and (2.86, -1.54).
    const double k = size * 0.22;
    cairo_move_to(cr, 0, -size);
    cairo_curve_to(cr, k * 0.7, -k * 1.3, k * 1.3, -k * 0.7, size, 0);
    cairo_curve_to(cr, k * 1.3, k * 0.7, k * 0.7, k * 1.3, 0, size);
    cairo_curve_to(cr, -k * 0.7, k * 1.3, -k * 1.3, k * 0.7, -size, 0);
    cairo_curve_to(cr, -k * 1.3, -k * 0.7, -k * 0.7, -k * 1.3, 0, -size);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A whole smile (face and eyes) of the given mood, radius r, centred on (x, y).
void Smile(Canvas& c, const ArtDesc& desc, int mood, double x, double y, double r, double gx = 0,
           double gy = 0) {
    // The mood's text values are wrapped in a temporary Params, with the palette attached so that
    // @NAME colours can be looked up. A mood number that is not described leaves the values empty.
    Params p;
    p.palette = &desc.palette;
    auto m = desc.moods.find(std::to_string(mood));
    if (m != desc.moods.end()) p.values = m->second;
    FaceLook look = ReadFaceLook(p, kPlum);
    cairo_t* cr = c.cr.get();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // DrawFace and DrawEyes work for a radius of 39, so r = 78 doubles them. Save and restore keep
    // this transform away from the caller's next shapes.
    cairo_scale(cr, r / 39, r / 39);
    DrawFace(c, cr, look, kPlum);
    DrawEyes(cr, look, gx, gy);
    cairo_restore(cr);
}

// ---- backgrounds ----

struct Sky {
    Color top, bottom, bokeh, hillBack, hillFront;
    bool clouds = false, stars = false, sun = false;
};

// An unknown variant, like the default "a", ends at the last set. col reuses one variable but
// returns a copy, so the five colours of a set do not overwrite each other.
Sky SkyOf(const std::string& variant) {
    Color c;
    auto col = [&](const char* hex) {
        ParseColor(hex, &c);
        return c;
    };
    if (variant == "b")
        return {col("#F49A86"), col("#FFE3BE"), col("#FFF6E8"), col("#F3B98E"), col("#E98C6F"),
                true, false, true};
    if (variant == "c" || variant == "credits")
        return {col("#2A2766"), col("#7B4E9E"), col("#E6D2FF"), col("#5A3C85"), col("#412D6A"),
                false, true, false};
    if (variant == "menu")
        return {col("#6FD0DC"), col("#FFF2CC"), col("#FFFFFF"), col("#8FD9A8"), col("#5CC39A"),
                true, false, true};
    return {col("#5CC4D4"), col("#CFF5E2"), col("#FFFFFF"), col("#9FE0C0"), col("#6CCBA5"), true,
            false, false};
}

// The cloud is nothing but a blurred shape in white. Its circles and base are filled as one path
// at full strength and alpha is applied to the finished layer, so overlapping parts do not grow
// denser.
void Cloud(Canvas& c, double x, double y, double s, double alpha) {
    SoftShadow(
        c,
        [&](cairo_t* cr) {
            Circle(cr, x, y, 22 * s);
            Circle(cr, x + 26 * s, y - 10 * s, 28 * s);
            Circle(cr, x + 56 * s, y, 22 * s);
            cairo_rectangle(cr, x, y - 6 * s, 56 * s, 28 * s);
            cairo_fill(cr);
        },
        {1, 1, 1, alpha}, 0, 0, 3);
}

void Hills(cairo_t* cr, double w, double h, double base, double amp, double phase,
           const Color& col) {
    cairo_move_to(cr, 0, h);
    // The two waves weigh 0.6 and 0.4, so the edge stays within amp of base: base 384 and amp 26
    // keep it from 358 to 410. Using x / w makes the shape independent of the picture's width.
    for (int i = 0; i <= 40; ++i) {
        double x = w * i / 40.0;
        double y = base - amp * (0.6 * std::sin(x / w * 5.1 + phase) +
                                 0.4 * std::sin(x / w * 11.3 + phase * 2.1));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    SetColor(cr, col);
    cairo_fill(cr);
}

void RecipeBackground(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const double w = c.width, h = c.height;
    const Params& p = s.params;
    Sky sky = SkyOf(p.Str("variant", "a"));
    // A fixed seed makes each quality show the same stars, clouds and circles, since the recipe
    // runs afresh for each and counts in design units. The random values come from one sequence,
    // so an added or removed draw moves everything placed after it.
    std::mt19937 rng(static_cast<unsigned>(p.Num("seed", 1)));
    std::uniform_real_distribution<double> u(0, 1);
    cairo_rectangle(cr, 0, 0, w, h);
    VerticalGradient(cr, 0, h, sky.top, sky.bottom);
    cairo_fill(cr);
    if (sky.sun) {
        // soft sun rays from a corner
        double sx = p.Num("sunx", 0.12) * w, sy = p.Num("suny", 0.05) * h;
        // Each ray takes about 13 of its 30 degrees and runs 1200 units, longer than the 933 of an
        // 800 x 480 diagonal, so its end falls outside the picture. The twelve triangles are one
        // path, filled once with a light that fades out at 0.8 of the width.
        for (int i = 0; i < 12; ++i) {
            double a0 = i * M_PI / 6 + 0.1, a1 = a0 + M_PI / 14;
            cairo_move_to(cr, sx, sy);
            cairo_line_to(cr, sx + std::cos(a0) * 1200, sy + std::sin(a0) * 1200);
            cairo_line_to(cr, sx + std::cos(a1) * 1200, sy + std::sin(a1) * 1200);
            cairo_close_path(cr);
        }
        cairo_pattern_t* g = cairo_pattern_create_radial(sx, sy, 0, sx, sy, w * 0.8);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.9, 0.22);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.9, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        g = cairo_pattern_create_radial(sx, sy, 0, sx, sy, 120);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.98, 0.85, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 0.35, 1, 0.95, 0.7, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.7, 0);
        Circle(cr, sx, sy, 120);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    if (sky.stars) {
        int n = static_cast<int>(p.Num("stars", 70));
        for (int i = 0; i < n; ++i) {
            double x = u(rng) * w, y = u(rng) * h * 0.75, r = 0.6 + u(rng) * 1.4;
            Circle(cr, x, y, r);
            SetColor(cr, {1, 1, 0.95, 0.25 + 0.5 * u(rng)});
            cairo_fill(cr);
            if (i % 9 == 0) Sparkle(cr, x, y, 3 + r * 2, {1, 1, 0.95, 0.55});
        }
    }
    if (sky.clouds) {
        int n = static_cast<int>(p.Num("clouds", 4));
        for (int i = 0; i < n; ++i) {
            double x = u(rng) * w * 1.1 - 60, y = 30 + u(rng) * h * 0.35;
            Cloud(c, x, y, 0.7 + u(rng) * 0.8, 0.5 + u(rng) * 0.35);
        }
    }
    // bokeh circles, kept off the middle where the board lies
    const bool calm = p.Flag("calm", true);
    int bokeh = static_cast<int>(p.Num("bokeh", 26));
    for (int i = 0; i < bokeh; ++i) {
        double x = u(rng) * w, y = u(rng) * h, r = 8 + u(rng) * 46;
        // Circles whose centre falls in the middle are pulled towards the nearer side: x = 300
        // becomes 105, and x = 500 becomes 695 at width 800. The limits are fixed for the 800 x
        // 480 screen, and the circle is moved rather than skipped, so the count stays the same.
        if (calm && x > 150 && x < 650 && y > 60 && y < 420) {
            x = (x < 400) ? x * 0.35 : w - (w - x) * 0.35;
        }
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, r * 0.2, x, y, r);
        double a = 0.06 + u(rng) * 0.14;
        cairo_pattern_add_color_stop_rgba(g, 0, sky.bokeh.r, sky.bokeh.g, sky.bokeh.b, a);
        cairo_pattern_add_color_stop_rgba(g, 0.85, sky.bokeh.r, sky.bokeh.g, sky.bokeh.b, a * 1.3);
        cairo_pattern_add_color_stop_rgba(g, 1, sky.bokeh.r, sky.bokeh.g, sky.bokeh.b, 0);
        Circle(cr, x, y, r);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    if (p.Flag("hills")) {
        double phase = p.Num("seed", 1);
        Hills(cr, w, h, h * 0.80, 26, phase, WithAlpha(sky.hillBack, 0.85));
        Hills(cr, w, h, h * 0.90, 18, phase + 2, sky.hillFront);
    }
    // a gentle vignette
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.35, w / 2, h / 2, w * 0.62);
    cairo_pattern_add_color_stop_rgba(v, 0, 0.1, 0.05, 0.15, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.1, 0.05, 0.15, p.Num("vignette", 0.22));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
}

// ---- buttons, panels, texts ----

void BodyPath(cairo_t* cr, const std::string& shape, double x, double y, double w, double h,
              double radius) {
    if (shape == "circle") {
        // A unit circle stretched to the box gives an ellipse when the sides differ. The scale is
        // undone before the caller strokes, so the outline has the same width all round.
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        Circle(cr, 0, 0, 1);
        cairo_restore(cr);
    } else {
        RoundedRect(cr, x, y, w, h, shape == "pill" ? h / 2 : radius);
    }
}

// The order of the layers matters: the outline is stroked after the fill so that its inner half
// stays visible, and the gloss comes last to lie over the gradient. The shadow uses the same shape
// and goes down before all of them.
void Body(Canvas& c, const Params& p, double x, double y, double w, double h,
          const Color& base) {
    cairo_t* cr = c.cr.get();
    const std::string shape = p.Str("shape", "circle");
    const double radius = p.Num("radius", 14);
    const Color outline = p.Col("outline", kPlum);
    const double line = p.Num("line", 3);
    SoftShadow(
        c,
        [&](cairo_t* x2) {
            BodyPath(x2, shape, x, y, w, h, radius);
            cairo_fill(x2);
        },
        WithAlpha(kPlum, 0.4), 0, 2.5, 2.5);
    BodyPath(cr, shape, x, y, w, h, radius);
    VerticalGradient(cr, y, y + h, Lighten(base, 0.28), Darken(base, 0.12));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, line);
    SetColor(cr, outline);
    cairo_stroke(cr);
    // glossy top
    const double inset = line + 2;
    // The gloss keeps clear of the outline: with the default line of 3 it starts 5 units in from
    // the sides. The radius is reduced by the same amount to run parallel, but not below 2.
    cairo_save(cr);
    BodyPath(cr, shape, x + inset, y + inset * 0.8, w - 2 * inset, h * 0.48,
             std::max(2.0, radius - inset));
    VerticalGradient(cr, y, y + h * 0.5, {1, 1, 1, 0.6}, {1, 1, 1, 0.08});
    cairo_fill(cr);
    cairo_restore(cr);
}

// A button: body plus icon (SVG) and/or a word.
void RecipeButton(Canvas& c, const SpriteDesc& s, RenderContext& ctx) {
    const Params& p = s.params;
    const double pad = p.Num("pad", 4);
    // The body is 2 units shorter than the padding asks, leaving room below for the shadow. A 160
    // x 60 button with pad 4 has a body of 152 x 50.
    const double w = c.width - 2 * pad, h = c.height - 2 * pad - 2;
    Body(c, p, pad, pad, w, h, p.Col("color", {0.95, 0.42, 0.36, 1}));
    std::string icon = p.Str("icon"), text = p.Str("text");
    double iconSize = p.Num("iconsize", std::min(w, h) * 0.56);
    double iconX = p.Num("iconx", c.width / 2), iconY = p.Num("icony", pad + h / 2);
    if (!icon.empty()) {
        // With a word beside it the icon moves to the left end, unless iconx places it: in a 160 x
        // 60 button with pad 4 it is centred at x = 31.
        if (!text.empty() && !p.Has("iconx")) iconX = pad + h / 2 + 2;
        Svg(c.cr.get(), ctx, p, icon, iconX - iconSize / 2, iconY - iconSize / 2, iconSize,
            iconSize);
    }
    if (!text.empty()) {
        // The word is centred in what the icon leaves free and shrunk to fit. For a 160 x 60 pill
        // with an icon of 28, left is 47 and right 138.5, so the word may be 91.5 wide. A pill
        // gives up more on the right because its end is round.
        double left = icon.empty() ? pad + 10 : iconX + iconSize / 2 + 2;
        double right = pad + w - (p.Str("shape") == "pill" ? h * 0.35 : 10);
        ChunkyText(c, ctx, p, text, (left + right) / 2, pad + h / 2, p.Num("size", h * 0.42),
                   kWhite, Mix(kWhite, kCream, 0.8), p.Num("textline", 3), right - left);
    }
}

void RecipeIcon(Canvas& c, const SpriteDesc& s, RenderContext& ctx) {
    const Params& p = s.params;
    Svg(c.cr.get(), ctx, p, p.Str("svg"), 0, 0, c.width, c.height);
    std::string text = p.Str("text");
    if (!text.empty())
        ChunkyText(c, ctx, p, text, c.width * p.Num("textx", 0.58), c.height * p.Num("texty", 0.4),
                   p.Num("size", c.height * 0.32), p.Col("textcolor", kPlum),
                   p.Col("textcolor", kPlum), 0, c.width * 0.66);
}

void RecipePanel(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const Params& p = s.params;
    const double m = p.Num("margin", 8), r = p.Num("radius", 26);
    const double x = m, y = m * 0.7, w = c.width - 2 * m, h = c.height - 2 * m;
    SoftShadow(
        c,
        [&](cairo_t* x2) {
            RoundedRect(x2, x, y, w, h, r);
            cairo_fill(x2);
        },
        WithAlpha(kPlum, 0.45), 0, m * 0.45, m * 0.45);
    RoundedRect(cr, x, y, w, h, r);
    Color fill = p.Col("color", kCream);
    VerticalGradient(cr, y, y + h, Lighten(fill, 0.4), Darken(fill, 0.03));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, p.Num("line", 3.5));
    SetColor(cr, p.Col("outline", kPlum));
    cairo_stroke(cr);
    if (p.Has("band")) {
        // a coloured header band with rounded top corners
        const double bh = p.Num("bandheight", h * 0.26);
        cairo_save(cr);
        // The panel's own shape is used as a clip, so the square band gets rounded top corners.
        // The band covers the inner half of the panel's outline, which is why the outline is
        // stroked again at the end.
        RoundedRect(cr, x, y, w, h, r);
        cairo_clip(cr);
        cairo_rectangle(cr, x, y, w, bh);
        Color band = p.Col("band");
        VerticalGradient(cr, y, y + bh, Lighten(band, 0.25), band);
        cairo_fill(cr);
        cairo_rectangle(cr, x, y + bh * 0.1, w, bh * 0.32);
        SetColor(cr, {1, 1, 1, 0.18});
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_move_to(cr, x, y + bh);
        cairo_line_to(cr, x + w, y + bh);
        cairo_set_line_width(cr, 2.5);
        SetColor(cr, WithAlpha(p.Col("outline", kPlum), 0.8));
        cairo_stroke(cr);
        RoundedRect(cr, x, y, w, h, r);
        cairo_set_line_width(cr, p.Num("line", 3.5));
        SetColor(cr, p.Col("outline", kPlum));
        cairo_stroke(cr);
    }
    // a dotted stitch just inside the edge
    if (p.Flag("stitch", true)) {
        const double in = p.Num("line", 3.5) + 5;
        // Dashes of 0.1 with the round caps set by MakeCanvasPixels come out as dots 2.2 wide,
        // about 7 apart. The dash stays on the context until cleared, hence the reset after the
        // stroke.
        double dash[] = {0.1, 7};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 2.2);
        SetColor(cr, WithAlpha(p.Col("stitchcolor", kPlum), 0.45));
        RoundedRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, std::max(2.0, r - in));
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void RecipeText(Canvas& c, const SpriteDesc& s, RenderContext& ctx) {
    const Params& p = s.params;
    // Colours fall back in steps: top, then color, then the built-in red; bottom is a darker top
    // unless given.
    Color top = p.Col("top", p.Col("color", {0.95, 0.42, 0.36, 1}));
    Color bottom = p.Col("bottom", Darken(top, 0.15));
    ChunkyText(c, ctx, p, p.Str("text"), c.width / 2, c.height / 2, p.Num("size", c.height * 0.6),
               top, bottom, p.Num("line", 3.5), c.width - 12);
}

// A title letter (or the decoration that fills a place of the title).
void RecipeLetter(Canvas& c, const SpriteDesc& s, RenderContext& ctx) {
    const Params& p = s.params;
    cairo_t* cr = c.cr.get();
    std::string deco = p.Str("deco");
    if (deco == "smile") {
        Smile(c, *ctx.desc, static_cast<int>(p.Num("mood", 9)), c.width / 2, c.height / 2 + 1,
              std::min(c.width, c.height) * 0.42);
        return;
    }
    if (deco == "sparkle") {
        Canvas& cv = c;
        SoftShadow(
            cv, [&](cairo_t* x) { Sparkle(x, c.width / 2, c.height / 2, c.width * 0.42, kWhite); },
            {1, 0.9, 0.5, 0.8}, 0, 0, 3);
        Sparkle(cr, c.width / 2, c.height / 2, c.width * 0.4, p.Col("color", {1, 0.84, 0.3, 1}));
        Sparkle(cr, c.width / 2, c.height / 2, c.width * 0.2, {1, 1, 1, 0.8});
        return;
    }
    Color col = p.Col("color", {0.95, 0.42, 0.36, 1});
    cairo_save(cr);
    // Moving the centre to the origin before turning, and back after, tilts the letter about its
    // own middle instead of the canvas corner.
    cairo_translate(cr, c.width / 2, c.height / 2);
    cairo_rotate(cr, p.Num("tilt", 0) * M_PI / 180);
    cairo_translate(cr, -c.width / 2, -c.height / 2);
    ChunkyText(c, ctx, p, p.Str("text"), c.width / 2, c.height / 2, p.Num("size", c.height * 0.8),
               Lighten(col, 0.3), Darken(col, 0.08), p.Num("line", 4.5), c.width - 6);
    cairo_restore(cr);
}

// The game's emblem: three smiles in a sunburst, with an optional name under them.
void RecipeLogo(Canvas& c, const SpriteDesc& s, RenderContext& ctx) {
    cairo_t* cr = c.cr.get();
    const Params& p = s.params;
    const std::string name = p.Str("text");
    // A name needs room below, so the emblem moves up and shrinks: on 400 x 200 the centre goes
    // from y = 104 to 80 and r from 80 to 60.
    const double cx = c.width / 2, cy = name.empty() ? c.height * 0.52 : c.height * 0.4;
    const double r = std::min(c.width * 0.2, c.height * (name.empty() ? 0.4 : 0.3));
    // sunburst
    cairo_save(cr);
    for (int i = 0; i < 16; ++i) {
        double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a0) * r * 2.4, cy + std::sin(a0) * r * 2.4);
        cairo_line_to(cr, cx + std::cos(a1) * r * 2.4, cy + std::sin(a1) * r * 2.4);
        cairo_close_path(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r * 2.3);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.5, 0.65);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.5, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    Smile(c, *ctx.desc, 7, cx - r * 1.45, cy + r * 0.28, r * 0.7, 0.78, -0.78);
    Smile(c, *ctx.desc, 8, cx + r * 1.45, cy + r * 0.28, r * 0.7, -0.78, -0.78);
    // Drawn after the side faces because it overlaps them: their centres are about 1.48 r away,
    // less than the two radii of r and 0.7 r together.
    Smile(c, *ctx.desc, 9, cx, cy, r);
    Sparkle(cr, cx - r * 1.9, cy - r * 0.7, r * 0.18, kWhite);
    Sparkle(cr, cx + r * 1.2, cy - r * 0.95, r * 0.22, kWhite);
    Sparkle(cr, cx + r * 2.1, cy - r * 0.3, r * 0.12, kWhite);
    if (!name.empty()) {
        Color col = p.Col("color", {0.95, 0.42, 0.36, 1});
        ChunkyText(c, ctx, p, name, cx, c.height * 0.82, c.height * 0.24, Lighten(col, 0.3),
                   Darken(col, 0.1), 4, c.width - 20);
    }
}

// ---- win and loss ----

// Three star places of the win card: (x, y, radius) in a 300 x 120 canvas.
const double kWinStars[3][3] = {{62, 66, 38}, {150, 56, 48}, {238, 66, 38}};

void RecipeWinStars(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const Params& p = s.params;
    const double k = c.width / 300;
    int place = static_cast<int>(p.Num("place", 0));
    // Place 0 draws the three hollows and 1 to 3 one star each, so place must stay in that range
    // to index the table. All use the same coordinates, which lets a star picture lie exactly over
    // its hollow when the canvases are the same size.
    if (place == 0) {
        // the empty frame: three star-shaped hollows
        for (auto& st : kWinStars) {
            RoundedPolygon(cr, StarPoints(st[0] * k, st[1] * k, st[2] * k, 0.52), 0.18);
            SetColor(cr, WithAlpha(kPlum, 0.18));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 3 * k);
            SetColor(cr, WithAlpha(kPlum, 0.45));
            cairo_stroke(cr);
        }
        return;
    }
    const auto& st = kWinStars[place - 1];
    int value = static_cast<int>(p.Num("value", 3));  // 3 fresh, 2 older, 1 pale
    cairo_save(cr);
    cairo_translate(cr, st[0] * k, st[1] * k);
    // A value of 3, 2 or 1 becomes DrawStar's stage 2, 1 or 0, and a fresh star also glows. The
    // 0.96 keeps the star just inside its hollow.
    DrawStar(c, cr, st[2] * k * 0.96, value - 1, false, value == 3);
    cairo_restore(cr);
}

void RecipeFlower(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const Params& p = s.params;
    const double cx = c.width / 2, cy = c.height / 2, r = c.width * 0.44;
    const int petals = static_cast<int>(p.Num("petals", 5));
    const Color petal = p.Col("color", {0.95, 0.42, 0.36, 1});
    const Color centre = p.Col("centre", {1, 0.84, 0.3, 1});
    for (int i = 0; i < petals; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * 2 * M_PI / petals);
        // The petal's centre is 0.52 r out and its half length 0.48 r, so it reaches from close to
        // the middle to exactly r. More than six petals are made narrower. The transform is undone
        // before painting, so gradient and line are not stretched.
        cairo_translate(cr, 0, -r * 0.52);
        cairo_scale(cr, r * (petals > 6 ? 0.2 : 0.34), r * 0.48);
        Circle(cr, 0, 0, 1);
        cairo_restore(cr);
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, r);
        Color lo = Lighten(petal, 0.35);
        cairo_pattern_add_color_stop_rgb(g, 0, petal.r, petal.g, petal.b);
        cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_set_line_width(cr, 1.2);
        SetColor(cr, Darken(petal, 0.35));
        cairo_stroke(cr);
    }
    Circle(cr, cx, cy, r * 0.26);
    VerticalGradient(cr, cy - r * 0.26, cy + r * 0.26, Lighten(centre, 0.3), Darken(centre, 0.15));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    SetColor(cr, Darken(centre, 0.45));
    cairo_stroke(cr);
    Circle(cr, cx - r * 0.08, cy - r * 0.09, r * 0.08);
    SetColor(cr, {1, 1, 1, 0.7});
    cairo_fill(cr);
}

void RecipeCrying(Canvas& c, const SpriteDesc& s, RenderContext& ctx) {
    const Params& p = s.params;
    Params look;
    look.palette = &ctx.desc->palette;
    auto m = ctx.desc->moods.find("1");
    if (m != ctx.desc->moods.end()) look.values = m->second;
    // look holds a copy of mood 1, so these replacements do not reach other sprites that use the
    // mood. They are text because Params stores its values that way.
    look.values["tears"] = "no";  // the layer lets its own tears fall
    look.values["open"] = p.Str("open", "0.9");
    look.values["lid"] = "0.5";
    FaceLook f = ReadFaceLook(look, kPlum);
    cairo_t* cr = c.cr.get();
    cairo_save(cr);
    cairo_translate(cr, c.width / 2, c.height / 2);
    // A face of radius 39 is 78 across; dividing by 88 leaves 5 units around it. A canvas of 176
    // gives k = 2, and bob, applied after the scale, then moves the face 2 canvas units for each
    // 1.
    double k = std::min(c.width, c.height) / 88;
    cairo_scale(cr, k, k);
    cairo_translate(cr, 0, p.Num("bob", 0));
    DrawFace(c, cr, f, kPlum);
    DrawEyes(cr, f, 0, 0.5);
    cairo_restore(cr);
}

void RecipeTear(Canvas& c, const SpriteDesc&, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const double w = c.width, h = c.height;
    const double r = w * 0.4;
    cairo_move_to(cr, w / 2, 1);
    cairo_curve_to(cr, w / 2 + r * 0.3, h * 0.3, w / 2 + r, h - r * 1.9, w / 2 + r, h - r - 1);
    cairo_arc(cr, w / 2, h - r - 1, r, 0, M_PI);
    cairo_curve_to(cr, w / 2 - r, h - r * 1.9, w / 2 - r * 0.3, h * 0.3, w / 2, 1);
    cairo_close_path(cr);
    VerticalGradient(cr, 0, h, {0.8, 0.94, 1, 0.95}, {0.45, 0.75, 1, 0.95});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColor(cr, {0.2, 0.45, 0.75, 0.9});
    cairo_stroke(cr);
    Circle(cr, w / 2 - r * 0.35, h - r * 1.2, r * 0.28);
    SetColor(cr, {1, 1, 1, 0.85});
    cairo_fill(cr);
}

// ---- level select ----

void MiniStar(Canvas& c, double x, double y, double r, bool filled) {
    cairo_t* cr = c.cr.get();
    if (filled) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        DrawStar(c, cr, r, 2, false, false);
        cairo_restore(cr);
        return;
    }
    RoundedPolygon(cr, StarPoints(x, y, r, 0.52), 0.18);
    SetColor(cr, WithAlpha(kPlum, 0.25));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.6);
    SetColor(cr, WithAlpha(kCream, 0.9));
    cairo_stroke(cr);
}

void RecipeStarBadge(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    int stars = static_cast<int>(s.params.Num("stars", 0));
    RoundedRect(cr, 2, 3, c.width - 4, c.height - 6, (c.height - 6) / 2);
    SetColor(cr, WithAlpha(kPlum, 0.75));
    cairo_fill(cr);
    const double r = c.height * 0.42;
    for (int i = 0; i < 3; ++i) {
        // The stars are 2.1 radii apart, so they nearly touch, and the middle one is 1.5 units
        // higher than the others. stars = 2 fills the left two.
        double x = c.width / 2 + (i - 1) * r * 2.1, y = c.height / 2 + (i == 1 ? -1 : 0.5);
        MiniStar(c, x, y, r, i < stars);
    }
}

void RecipeCounter(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const double h = c.height - 8;
    SoftShadow(
        c, [&](cairo_t* x) { RoundedRect(x, 4, 4, c.width - 8, h, h / 2); cairo_fill(x); },
        WithAlpha(kPlum, 0.4), 0, 2, 2);
    RoundedRect(cr, 4, 4, c.width - 8, h, h / 2);
    VerticalGradient(cr, 4, 4 + h, Lighten(kCream, 0.5), kCream);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColor(cr, kPlum);
    cairo_stroke(cr);
    cairo_save(cr);
    // The star sits in the left round end: a canvas 40 high gives h = 32 and a centre at (22, 20).
    // The rest of the plate is left blank here.
    cairo_translate(cr, 4 + h / 2 + 2, 4 + h / 2);
    DrawStar(c, cr, h * 0.52, 2, false, true);
    cairo_restore(cr);
}

void RecipeLockBadge(Canvas& c, const SpriteDesc& s, RenderContext& ctx) {
    cairo_t* cr = c.cr.get();
    const Params& p = s.params;
    const double w = c.width, h = c.height;
    // the padlock below
    Svg(cr, ctx, p, "icons/lock.svg", w * 0.5 - h * 0.3, h * 0.36, h * 0.6, h * 0.6);
    // the cost plate on top: number on the left, a star on the right
    const double ph = h * 0.36;
    RoundedRect(cr, 3, 2, w - 6, ph, ph / 2);
    SetColor(cr, WithAlpha(kPlum, 0.85));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, w - 3 - ph / 2, 2 + ph / 2);
    DrawStar(c, cr, ph * 0.46, 2, false, false);
    cairo_restore(cr);
}

void RecipeFrame(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const double m = 3;
    RoundedRect(cr, m, m, c.width - 2 * m, c.height - 2 * m, s.params.Num("radius", 20));
    SetColor(cr, s.params.Col("color", {1, 0.96, 0.86, 0.55}));
    cairo_fill_preserve(cr);
    // Round caps add 1.5 at both ends of a dash, so 7 and 5 appear as dashes of 10 with gaps of 2.
    double dash[] = {7, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 3);
    SetColor(cr, WithAlpha(kPlum, 0.5));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// The ring under a main-menu side button.
void RecipeRingFrame(Canvas& c, const SpriteDesc& s, RenderContext&) {
    cairo_t* cr = c.cr.get();
    const double cx = c.width / 2, cy = c.height / 2, r = c.width / 2 - 5;
    SoftShadow(
        c, [&](cairo_t* x) { Circle(x, cx, cy, r); cairo_fill(x); }, WithAlpha(kPlum, 0.45), 0,
        2.5, 3);
    Circle(cr, cx, cy, r);
    VerticalGradient(cr, cy - r, cy + r, Lighten(kCream, 0.6), Darken(kCream, 0.08));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    SetColor(cr, kPlum);
    cairo_stroke(cr);
}

// ---- help pictures ----

void Arrow(cairo_t* cr, double x0, double y0, double cx, double cy, double x1, double y1,
           const Color& col) {
    // The wide plum pass comes first and the narrower coloured one covers its middle, leaving a
    // border of 2.25 on both sides.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_width(cr, pass == 0 ? 9 : 4.5);
        SetColor(cr, pass == 0 ? kPlum : col);
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0 + (cx - x0) * 2 / 3, y0 + (cy - y0) * 2 / 3, x1 + (cx - x1) * 2 / 3,
                       y1 + (cy - y1) * 2 / 3, x1, y1);
        cairo_stroke(cr);
    }
    // The curve arrives along the line from the control point to the end, so the head takes that
    // direction. Its tip is 9 units beyond the end and its back corners are turned about 132
    // degrees to each side.
    double a = std::atan2(y1 - cy, x1 - cx);
    cairo_move_to(cr, x1 + std::cos(a) * 9, y1 + std::sin(a) * 9);
    cairo_line_to(cr, x1 + std::cos(a + 2.3) * 10, y1 + std::sin(a + 2.3) * 10);
    cairo_line_to(cr, x1 + std::cos(a - 2.3) * 10, y1 + std::sin(a - 2.3) * 10);
    cairo_close_path(cr);
    SetColor(cr, col);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    SetColor(cr, kPlum);
    cairo_stroke(cr);
}

void Tap(cairo_t* cr, double x, double y) {
    // From the outside in: radii 17, 12 and 7 with alpha 0.24, 0.46 and 0.68, so the rings fade
    // outwards.
    for (int i = 3; i >= 1; --i) {
        Circle(cr, x, y, 5 * i + 2);
        cairo_set_line_width(cr, 2.5);
        SetColor(cr, {1, 1, 1, 0.9 - i * 0.22});
        cairo_stroke(cr);
    }
    Circle(cr, x, y, 6);
    SetColor(cr, {0.95, 0.42, 0.36, 1});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    SetColor(cr, kPlum);
    cairo_stroke(cr);
}

void RecipeHelp(Canvas& c, const SpriteDesc& s, RenderContext& ctx) {
    cairo_t* cr = c.cr.get();
    const ArtDesc& d = *ctx.desc;
    // An unknown or missing kind draws the goal picture, the last branch. Positions are mostly
    // shares of w and h, so the canvas may have another size, while line widths stay fixed.
    const std::string kind = s.params.Str("kind");
    const double w = c.width, h = c.height;
    RoundedRect(cr, 3, 3, w - 6, h - 6, 18);
    SetColor(cr, {1, 1, 1, 0.35});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    SetColor(cr, WithAlpha(kPlum, 0.5));
    cairo_stroke(cr);
    const Color warm = {1, 0.84, 0.3, 1};
    if (kind == "tap") {
        Smile(c, d, 5, w * 0.25, h * 0.52, h * 0.3);
        Arrow(cr, w * 0.42, h * 0.52, w * 0.5, h * 0.4, w * 0.58, h * 0.52, warm);
        Smile(c, d, 6, w * 0.77, h * 0.52, h * 0.3);
        Tap(cr, w * 0.3, h * 0.66);
    } else if (kind == "swipe") {
        Smile(c, d, 7, w * 0.3, h * 0.5, h * 0.3, 0.78, -0.78);
        Arrow(cr, w * 0.38, h * 0.78, w * 0.62, h * 0.84, w * 0.66, h * 0.5, warm);
        Smile(c, d, 4, w * 0.78, h * 0.32, h * 0.18);
    } else if (kind == "chain") {
        // The glows are painted before the first face, because a glow reaching into the
        // neighbour's place would otherwise lie over a finished face.
        for (int i = 0; i < 3; ++i) {
            double x = w * (0.22 + 0.28 * i), y = h * 0.5;
            cairo_pattern_t* g = cairo_pattern_create_radial(x, y, h * 0.2, x, y, h * 0.36);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.6, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.6, 0);
            Circle(cr, x, y, h * 0.36);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        for (int i = 0; i < 3; ++i) Smile(c, d, 8, w * (0.22 + 0.28 * i), h * 0.5, h * 0.22, 1, 0);
    } else if (kind == "star") {
        cairo_save(cr);
        cairo_translate(cr, w * 0.32, h * 0.5);
        DrawStar(c, cr, h * 0.3, 2, false, true);
        cairo_restore(cr);
        Tap(cr, w * 0.36, h * 0.6);
        Arrow(cr, w * 0.5, h * 0.5, w * 0.6, h * 0.25, w * 0.72, h * 0.3, warm);
        for (int i = 0; i < 3; ++i) MiniStar(c, w * (0.7 + 0.09 * i), h * 0.62, h * 0.09, i < 2);
    } else if (kind == "decay") {
        Smile(c, d, 6, w * 0.25, h * 0.5, h * 0.3);
        // a clock sweep over the right face
        Smile(c, d, 5, w * 0.75, h * 0.5, h * 0.3);
        cairo_move_to(cr, w * 0.75, h * 0.5);
        // The sweep goes clockwise from twelve o'clock through 252 degrees, 0.7 of a turn. Its
        // radius of 0.36 h is larger than the face's 0.3 h, so the shade reaches past the face's
        // edge.
        cairo_arc(cr, w * 0.75, h * 0.5, h * 0.36, -M_PI / 2, M_PI * 0.9);
        cairo_close_path(cr);
        SetColor(cr, {0, 0, 0, 0.22});
        cairo_fill(cr);
        Arrow(cr, w * 0.42, h * 0.5, w * 0.5, h * 0.62, w * 0.58, h * 0.5, {0.6, 0.7, 0.9, 1});
    } else {  // goal: every face beaming
        for (int i = 0; i < 3; ++i) Smile(c, d, 9, w * (0.22 + 0.28 * i), h * 0.55, h * 0.24);
        Sparkle(cr, w * 0.5, h * 0.16, 10, warm);
        Sparkle(cr, w * 0.2, h * 0.2, 6, warm);
        Sparkle(cr, w * 0.82, h * 0.2, 7, warm);
    }
}

void RecipeAppIcon(Canvas& c, const SpriteDesc& s, RenderContext& ctx) {
    cairo_t* cr = c.cr.get();
    const double w = c.width;
    // The measures come from the width alone, so the sprite should be square; the icon mode of
    // main refuses one that is not.
    RoundedRect(cr, w * 0.04, w * 0.04, w * 0.92, w * 0.92, w * 0.22);
    VerticalGradient(cr, 0, w, {0.36, 0.8, 0.86, 1}, {0.18, 0.6, 0.7, 1});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, w * 0.02);
    SetColor(cr, kPlum);
    cairo_stroke(cr);
    Smile(c, *ctx.desc, 9, w / 2, w * 0.52, w * 0.36);
}

}  // namespace

// The keys are the recipe words of the sprite lines, so renaming one breaks the descriptions that
// use it. They are looked up by exact text and need not match the function's name: slot runs
// RecipeFrame.
void RegisterUiRecipes(std::map<std::string, Recipe>& r) {
    r["background"] = RecipeBackground;
    r["button"] = RecipeButton;
    r["icon"] = RecipeIcon;
    r["panel"] = RecipePanel;
    r["text"] = RecipeText;
    r["letter"] = RecipeLetter;
    r["logo"] = RecipeLogo;
    r["winstar"] = RecipeWinStars;
    r["flower"] = RecipeFlower;
    r["crying"] = RecipeCrying;
    r["tear"] = RecipeTear;
    r["starbadge"] = RecipeStarBadge;
    r["counter"] = RecipeCounter;
    r["lockbadge"] = RecipeLockBadge;
    r["slot"] = RecipeFrame;
    r["ringframe"] = RecipeRingFrame;
    r["help"] = RecipeHelp;
    r["appicon"] = RecipeAppIcon;
}

}  // namespace artgen
