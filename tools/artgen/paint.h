// Small drawing helpers on top of cairo shared by every picture recipe: colours, rounded
// shapes, soft shadows and glows (box blur), text from FreeType faces.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace artgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// "#RRGGBB" or "#RRGGBBAA"; returns false for anything else.
bool ParseColor(const std::string& text, Color* out);
Color Mix(const Color& a, const Color& b, double t);  // t = 0 gives a, 1 gives b
Color Lighten(const Color& c, double t);
Color Darken(const Color& c, double t);
Color WithAlpha(const Color& c, double a);
void SetColor(cairo_t* cr, const Color& c);

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, CairoDeleter>;

// A picture being drawn: an ARGB surface of w x h pixels and a context scaled so that one
// design unit is `scale` pixels (the recipes draw in design units at every quality).
struct Canvas {
    SurfacePtr surface;
    ContextPtr cr;
    int pixelWidth = 0, pixelHeight = 0;
    double width = 0, height = 0;  // in design units
    double scale = 1;
};
Canvas MakeCanvas(double width, double height, double scale);
Canvas MakeCanvasPixels(int pixelWidth, int pixelHeight, double scale);

// Path helpers (design units).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Closed polygon whose corners are rounded off: each corner is replaced by a curve that
// starts and ends `round` (0..0.5) of the way along its two edges.
void RoundedPolygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, double round);
std::vector<std::pair<double, double>> StarPoints(double cx, double cy, double outer,
                                                  double innerRatio, double rotation = 0);

// Blurs an ARGB32 surface in place with three box passes (about a Gaussian of `radius`).
void BoxBlur(cairo_surface_t* surface, double radius);

// Draws `shape` (a function that builds and fills a path in design units, in any opaque
// colour) into a separate layer, blurs it and paints it under the current content in
// `color`, offset by (dx, dy). Used for drop shadows and glows.
void SoftShadow(Canvas& canvas, const std::function<void(cairo_t*)>& shape, const Color& color,
                double dx, double dy, double blur);

// Linear gradient from top (y0) to bottom (y1) between two colours, set as the source.
void VerticalGradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom);

}  // namespace artgen
