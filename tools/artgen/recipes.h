// The picture recipes: each draws one sprite into a canvas of the sprite's design size,
// reading its named parameters. Shared pieces (faces, eyes, stars, buttons) are exposed so
// that interface pictures reuse the board's look.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>

#include "desc.h"
#include "paint.h"

namespace artgen {

class FontLibrary;

struct RenderContext {
    const ArtDesc* desc = nullptr;
    std::string artDir;
    FontLibrary* fonts = nullptr;
};

using Recipe = std::function<void(Canvas&, const SpriteDesc&, RenderContext&)>;
const std::map<std::string, Recipe>& Recipes();

// Face parameters of one mood, read from the mood lines of the description.
struct FaceLook {
    Color color;
    double curve = 0, mouthWidth = 18, open = 0, wavy = 0;
    double brow = 0, cheeks = 0, lid = 0, lidTilt = 0, smileLid = 0;
    bool tears = false, arcs = false, sparkle = false, teeth = false, happyBrows = false;
};
FaceLook ReadFaceLook(const Params& p, const Color& plum);

// Both draw centred on the origin for a face of radius 39 units; callers transform.
void DrawFace(Canvas& canvas, cairo_t* cr, const FaceLook& look, const Color& plum,
              bool shadow = true);
void DrawEyes(cairo_t* cr, const FaceLook& look, double gazeX, double gazeY);

// Plump golden star centred on the origin with outer radius r; stage 2 bright, 1 duller,
// 0 pale; `crack` draws the crack of the last stage.
void DrawStar(Canvas& canvas, cairo_t* cr, double r, int stage, bool crack, bool glow);

// A glossy round or pill button body of w x h centred on the origin.
void DrawButtonBody(Canvas& canvas, cairo_t* cr, double w, double h, const Color& base,
                    const Color& outline, double radius);

// Renders the SVG file (path relative to the art folder) into the box, keeping its aspect.
bool DrawSvg(cairo_t* cr, const std::string& path, double x, double y, double w, double h,
             std::string* error);

}  // namespace artgen
