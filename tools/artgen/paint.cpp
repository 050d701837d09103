/*
 * Turns design-unit drawing into ARGB pixels: a canvas carries a surface and a context scaled to
 * the chosen quality, and the path helpers add outlines to that context for the caller to fill or
 * stroke. Shadows are drawn in a separate layer of the same pixel size, blurred there and used as
 * a mask for one colour.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace artgen {

// Six digits get an opaque alpha byte appended, so both forms unpack the same way: "#FF8000"
// becomes FF8000FF, giving 1, 0.502, 0 and 1. The digits are checked first because strtoul would
// stop silently at a bad one. On failure *out keeps its old value.
bool ParseColor(const std::string& text, Color* out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    unsigned long v = std::strtoul(text.c_str() + 1, nullptr, 16);
    if (text.size() == 7) v = (v << 8) | 0xFF;
    out->r = ((v >> 24) & 0xFF) / 255.0;
    out->g = ((v >> 16) & 0xFF) / 255.0;
    out->b = ((v >> 8) & 0xFF) / 255.0;
    out->a = (v & 0xFF) / 255.0;
    return true;
}

Color Mix(const Color& a, const Color& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// The white or black target takes c's own alpha, so mixing changes the colour and leaves its
// opacity alone.
Color Lighten(const Color& c, double t) { return Mix(c, {1, 1, 1, c.a}, t); }
Color Darken(const Color& c, double t) { return Mix(c, {0, 0, 0, c.a}, t); }
Color WithAlpha(const Color& c, double a) { return {c.r, c.g, c.b, a}; }
void SetColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

Canvas MakeCanvasPixels(int pixelWidth, int pixelHeight, double scale) {
    Canvas c;
    c.pixelWidth = std::max(1, pixelWidth);
    c.pixelHeight = std::max(1, pixelHeight);
    c.scale = scale;
    c.width = c.pixelWidth / scale;
    c.height = c.pixelHeight / scale;
    c.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.pixelWidth, c.pixelHeight));
    c.cr.reset(cairo_create(c.surface.get()));
    cairo_scale(c.cr.get(), scale, scale);
    cairo_set_line_cap(c.cr.get(), CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(c.cr.get(), CAIRO_LINE_JOIN_ROUND);
    return c;
}

Canvas MakeCanvas(double width, double height, double scale) {
    Canvas c = MakeCanvasPixels(static_cast<int>(std::lround(width * scale)),
                                static_cast<int>(std::lround(height * scale)), scale);
    // Rounding to whole pixels loses the exact size: 33 units at scale 0.5 make 17 pixels, which
    // MakeCanvasPixels reads back as 34 units. The asked size is put back so recipes lay out alike
    // at each quality.
    c.width = width;
    c.height = height;
    return c;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius beyond half the shorter side would make the corner arcs overlap: 100 x 40 with r =
    // 50 uses 20, a pill. cairo_arc joins each arc to the last with a straight edge, and the new
    // sub-path stops it from joining the first to an older point.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Fewer than three points add nothing to the path. At round = 0.5 neighbouring curves meet in the
// middle of their edge and no straight part is left.
void RoundedPolygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, double round) {
    const size_t n = pts.size();
    if (n < 3) return;
    auto lerp = [](const std::pair<double, double>& a, const std::pair<double, double>& b,
                   double t) {
        return std::pair<double, double>(a.first + (b.first - a.first) * t,
                                         a.second + (b.second - a.second) * t);
    };
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        const auto& prev = pts[(i + n - 1) % n];
        const auto& cur = pts[i];
        const auto& next = pts[(i + 1) % n];
        auto a = lerp(cur, prev, round);
        auto b = lerp(cur, next, round);
        if (i == 0)
            cairo_move_to(cr, a.first, a.second);
        else
            cairo_line_to(cr, a.first, a.second);
        // quadratic curve with the corner as control point, written as a cubic
        cairo_curve_to(cr, a.first + (cur.first - a.first) * 2 / 3,
                       a.second + (cur.second - a.second) * 2 / 3,
                       b.first + (cur.first - b.first) * 2 / 3,
                       b.second + (cur.second - b.second) * 2 / 3, b.first, b.second);
    }
    cairo_close_path(cr);
}

std::vector<std::pair<double, double>> StarPoints(double cx, double cy, double outer,
                                                  double innerRatio, double rotation) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 10; ++i) {
        double r = (i % 2 == 0) ? outer : outer * innerRatio;
        double a = -M_PI / 2 + rotation + i * M_PI / 5;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return pts;
}

namespace {

// One horizontal or vertical box pass over the four premultiplied channels.
void BoxPass(uint8_t* data, int w, int h, int stride, int radius, bool horizontal) {
    if (radius < 1) return;
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    std::vector<uint32_t> acc(4);
    std::vector<uint8_t> line(static_cast<size_t>(len) * 4);
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        auto px = [&](int i) -> uint8_t* {
            return horizontal ? data + l * stride + i * 4 : data + i * stride + l * 4;
        };
        // The line is copied first, since the results overwrite pixels the sliding window still
        // has to subtract.
        for (int i = 0; i < len; ++i) std::copy(px(i), px(i) + 4, &line[i * 4]);
        std::fill(acc.begin(), acc.end(), 0);
        auto sample = [&](int i, int c) -> uint32_t {
            if (i < 0 || i >= len) return 0;
            return line[i * 4 + c];
        };
        for (int i = -radius; i <= radius; ++i)
            for (int c = 0; c < 4; ++c) acc[c] += sample(i, c);
        for (int i = 0; i < len; ++i) {
            uint8_t* p = px(i);
            for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>(acc[c] / window);
            // The subtraction may wrap below zero, but unsigned arithmetic brings the sum back to
            // the right value. With radius 1, the samples 0 0 255 0 0 come out as 0 85 85 85 0.
            // Samples past the ends count as zero, so edges fade.
            for (int c = 0; c < 4; ++c) acc[c] += sample(i + radius + 1, c) - sample(i - radius, c);
        }
    }
}

}  // namespace

void BoxBlur(cairo_surface_t* surface, double radius) {
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // three box passes of this size approximate a Gaussian with sigma ~ radius
    int box = std::max(0, static_cast<int>(std::lround(radius * 0.8)));
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(data, w, h, stride, box, true);
        BoxPass(data, w, h, stride, box, false);
    }
    cairo_surface_mark_dirty(surface);
}

void SoftShadow(Canvas& canvas, const std::function<void(cairo_t*)>& shape, const Color& color,
                double dx, double dy, double blur) {
    SurfacePtr layer(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas.pixelWidth, canvas.pixelHeight));
    {
        ContextPtr lc(cairo_create(layer.get()));
        // The layer gets the canvas's base scale and the offset, not a translate or rotate the
        // caller has set on canvas.cr, and it starts with cairo's default line and font settings.
        // So shape must set what it needs itself.
        cairo_scale(lc.get(), canvas.scale, canvas.scale);
        cairo_translate(lc.get(), dx, dy);
        cairo_set_source_rgba(lc.get(), 0, 0, 0, 1);
        shape(lc.get());
    }
    BoxBlur(layer.get(), blur * canvas.scale);
    cairo_t* cr = canvas.cr.get();
    cairo_save(cr);
    // The layer is already in pixels, so it is laid on with an identity matrix; a second scaling
    // would enlarge it. Its alpha decides where color appears.
    cairo_identity_matrix(cr);
    SetColor(cr, color);
    cairo_mask_surface(cr, layer.get(), 0, 0);
    cairo_restore(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

}  // namespace artgen
