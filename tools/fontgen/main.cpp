// gleamix_fontgen: renders the game's bitmap fonts from TrueType files with FreeType and
// cairo, and writes each as an AngelCode BMFont text description with one page image.
//
//   gleamix_fontgen FONT_LIST OUT_DIR
//
// FONT_LIST lines (blank lines and lines starting with "#" are skipped):
//   font NAME FILE size=PX [color=#RRGGBB] [outline=PX] [outlinecolor=#RRGGBB]
//        [shadow=DX,DY] [shadowcolor=#RRGGBBAA] [maxpage=PX]
// Writes OUT_DIR/NAME.fnt and OUT_DIR/NAME_0.png for every font. Every font covers ASCII,
// Cyrillic and the punctuation of the game's texts, and must fit on one page.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Colour parts run from 0 to 1, the range cairo takes. The defaults give opaque white, which is
// the letter colour when a list line sets none.
struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

// Reads "#RRGGBB" or "#RRGGBBAA" and leaves *out untouched when the length or the leading "#" is
// wrong, so the caller's default stays.
bool ParseRgba(const std::string& t, Rgba* out) {
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return false;
    unsigned long v = std::strtoul(t.c_str() + 1, nullptr, 16);
    // The short form gets an opaque alpha byte, so both forms unpack with the same shifts: #3D2C4E
    // becomes 0x3D2C4EFF, and its red is 0x3D / 255 = 0.239.
    if (t.size() == 7) v = (v << 8) | 0xFF;
    *out = {((v >> 24) & 0xFF) / 255.0, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0,
            (v & 0xFF) / 255.0};
    return true;
}

// One line of the font list. The initial values stand for settings the line leaves out: no outline
// and no shadow, since both are drawn only for non-zero sizes. The field where holds "file:line",
// so errors found later while rendering still point at the list.
struct FontSpec {
    std::string name, file, where;
    double size = 16;
    Rgba color;
    double outline = 0;
    Rgba outlineColor = {0.239, 0.173, 0.306, 1};
    double shadowX = 0, shadowY = 0;
    Rgba shadowColor = {0.239, 0.173, 0.306, 0.5};
    int maxPage = 1024;
};

// The characters every font carries: ASCII, Cyrillic and the punctuation of the texts.
std::vector<unsigned> CharacterSet() {
    std::vector<unsigned> cs;
    for (unsigned c = 32; c < 127; ++c) cs.push_back(c);
    for (unsigned c = 0x410; c <= 0x44F; ++c) cs.push_back(c);
    // U+0401 and U+0451 lie outside the contiguous Cyrillic block above and are named one by one.
    // A code entered twice in this function would give the .fnt two records for the same
    // character.
    for (unsigned c : {0x401u, 0x451u, 0xA0u, 0xA9u, 0xABu, 0xB0u, 0xBBu, 0xD7u, 0x2013u, 0x2014u,
                       0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u, 0x2116u})
        cs.push_back(c);
    return cs;
}

// One character of the font. The offsets and the advance are in pixels: xoffset is from the pen
// position, yoffset from the top of the line downwards. A blank character keeps a null image, zero
// size and place 0,0. Copies share the image pointer, and RenderFont destroys each image once at
// its end.
struct Glyph {
    unsigned id = 0;
    int w = 0, h = 0;        // bitmap size
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int x = 0, y = 0;        // place on the page
    cairo_surface_t* image = nullptr;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// Prints the message and returns false, so a caller can either leave with it or store it in its ok
// flag and go on to report further errors.
bool Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), what.c_str());
    return false;
}

// Places glyphs row by row (tallest first); true when all fit in w x h.
bool Shelf(std::vector<Glyph*>& glyphs, int w, int h) {
    // Starting at 1 and stepping by size + 1 leaves one empty pixel round each glyph, so smoothed
    // drawing does not pick up a neighbour's edge. With w = 64 and glyphs 30 wide, the first goes
    // to x = 1 and the second to x = 32, ending at 62; the third would need 94 and opens a new
    // row.
    int x = 1, y = 1, row = 0;
    for (Glyph* g : glyphs) {
        if (x + g->w + 1 > w) {
            x = 1;
            y += row + 1;
            row = 0;
        }
        // Checked after the wrap, because a glyph too wide for the page would not fit at the start
        // of a fresh row either. On false, some glyphs already carry positions from this try; the
        // next call overwrites them.
        if (g->w + 2 > w || y + g->h + 1 > h) return false;
        g->x = x;
        g->y = y;
        x += g->w + 1;
        row = std::max(row, g->h);
    }
    return true;
}

// Measures and draws each character into its own small image, packs the images on one page, then
// writes the PNG and the .fnt. The library must be started and outDir must exist. Once the face is
// loaded, errors only clear ok and the work goes on, so several problems show in one run and the
// cleanup at the end is always reached.
bool RenderFont(FT_Library lib, const FontSpec& fontEntry, const fs::path& outDir) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontEntry.file.c_str(), 0, &face) != 0)
        return Fail(fontEntry.where, "font \"" + fontEntry.name + "\": cannot load " + fontEntry.file);
    // a second face for kerning, because cairo owns the first one's size
    FT_Face kernFace = nullptr;
    // The result is not checked: if this load fails, kernFace stays null and the font is written
    // without kerning pairs.
    FT_New_Face(lib, fontEntry.file.c_str(), 0, &kernFace);
    cairo_font_face_t* cface = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_matrix_t scale, identity;
    cairo_matrix_init_scale(&scale, fontEntry.size, fontEntry.size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_scaled_font_t* font = cairo_scaled_font_create(cface, &scale, &identity, options);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(font, &fe);

    // Empty margin round the letter shape: the outline rounded up plus one pixel for soft edges,
    // so an outline of 1.5 gives 3.
    const double pad = std::ceil(fontEntry.outline) + 1;
    // Distance from the top of a line to the baseline. The outline raises the top by its width,
    // and the line height counts it twice, above and below.
    const int base = static_cast<int>(std::lround(fe.ascent + fontEntry.outline));
    const int lineHeight = static_cast<int>(std::lround(fe.ascent + fe.descent + 2 * fontEntry.outline));
    std::vector<Glyph> glyphs;
    bool ok = true;
    for (unsigned cp : CharacterSet()) {
        unsigned index = FT_Get_Char_Index(face, cp);
        if (index == 0) {
            // Only letters, digits and signs below U+2000 are required. The no-break space and the
            // typographic marks from U+2013 up may be missing and are then left out of the .fnt.
            if (cp < 0x2000 && cp != 0xA0)
                ok = Fail(fontEntry.where, "font \"" + fontEntry.name + "\" has no glyph for U+" +
                                          std::to_string(cp));
            continue;
        }
        cairo_glyph_t cg = {index, 0, 0};
        cairo_text_extents_t te;
        cairo_scaled_font_glyph_extents(font, &cg, 1, &te);
        Glyph g;
        g.id = cp;
        g.xadvance = static_cast<int>(std::lround(te.x_advance + fontEntry.outline));
        // A blank has nothing to draw or pack but must stay in the list, since its advance is what
        // moves the pen.
        if (te.width <= 0 || te.height <= 0) {  // a space
            g.yoffset = base;
            glyphs.push_back(g);
            continue;
        }
        const double sx = std::max(0.0, fontEntry.shadowX), sy = std::max(0.0, fontEntry.shadowY);
        // Left and top edges of the bitmap relative to the glyph's origin, rounded outwards so
        // that no partly covered pixel is cut. Cairo's y grows downwards, so y_bearing is negative
        // for a letter standing on the baseline.
        const int ix = static_cast<int>(std::floor(te.x_bearing - pad));
        const int iy = static_cast<int>(std::floor(te.y_bearing - pad));
        // With bearing 1, width 8, pad 3 and no shadow, ix is -2 and the right edge is 12, which
        // gives 14 = 3 + 8 + 3. A shadow to the right or down moves only the far edges, so the
        // offsets below do not change with it.
        g.w = static_cast<int>(std::ceil(te.x_bearing + te.width + pad + sx)) - ix;
        g.h = static_cast<int>(std::ceil(te.y_bearing + te.height + pad + sy)) - iy;
        g.xoffset = ix + static_cast<int>(std::lround(fontEntry.outline));
        // With base 20, y_bearing -12 and pad 3, iy is -15 and yoffset is 5; the letter itself
        // begins 3 pixels lower, at 8, which is 12 above the baseline.
        g.yoffset = base + iy;
        g.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, g.w, g.h);
        cairo_t* cr = cairo_create(g.image);
        cairo_set_scaled_font(cr, font);
        // Moving the origin by -ix and -iy puts the bitmap's corner at 0,0.
        cairo_glyph_t at = {index, static_cast<double>(-ix), static_cast<double>(-iy)};
        // The shadow is painted first so that the outline and the letter cover it.
        if (fontEntry.shadowX != 0 || fontEntry.shadowY != 0) {
            cairo_glyph_t sh = {index, at.x + fontEntry.shadowX, at.y + fontEntry.shadowY};
            cairo_glyph_path(cr, &sh, 1);
            if (fontEntry.outline > 0) {
                cairo_set_line_width(cr, fontEntry.outline * 2);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_set_source_rgba(cr, fontEntry.shadowColor.r, fontEntry.shadowColor.g,
                                      fontEntry.shadowColor.b, fontEntry.shadowColor.a);
                cairo_stroke_preserve(cr);
            }
            cairo_set_source_rgba(cr, fontEntry.shadowColor.r, fontEntry.shadowColor.g, fontEntry.shadowColor.b,
                                  fontEntry.shadowColor.a);
            cairo_fill(cr);
        }
        cairo_glyph_path(cr, &at, 1);
        if (fontEntry.outline > 0) {
            // A stroke is centred on the path, so twice the width leaves the wanted outline
            // outside the letter. The inner half is covered by the fill that follows, which is why
            // the stroke comes first and must preserve the path.
            cairo_set_line_width(cr, fontEntry.outline * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_source_rgba(cr, fontEntry.outlineColor.r, fontEntry.outlineColor.g,
                                  fontEntry.outlineColor.b, fontEntry.outlineColor.a);
            cairo_stroke_preserve(cr);
        }
        cairo_set_source_rgba(cr, fontEntry.color.r, fontEntry.color.g, fontEntry.color.b, fontEntry.color.a);
        cairo_fill(cr);
        cairo_destroy(cr);
        glyphs.push_back(g);
    }

    // the smallest page (powers of two, wide before tall) that holds every glyph
    std::vector<Glyph*> order;
    // These pointers lead into the glyphs vector, so nothing may be added to it from here on.
    // Positions set through them are what the .fnt records read later.
    for (auto& g : glyphs)
        if (g.image) order.push_back(&g);
    // With the tallest first, the first glyph of a row sets its height and little space is lost
    // under the others.
    std::sort(order.begin(), order.end(), [](Glyph* a, Glyph* b) { return a->h > b->h; });
    int pageW = 0, pageH = 0;
    // Tries 64x32, 64x64, 128x64, 128x128 and so on. The test of pageW before Shelf matters:
    // another call after the first fit would overwrite the positions that belong to the chosen
    // page. A maxpage below 64 tries no size and ends in the error below.
    for (int w = 64; w <= fontEntry.maxPage && !pageW; w *= 2)
        for (int h : {w / 2, w})
            if (!pageW && Shelf(order, w, h)) pageW = w, pageH = h;
    if (!pageW)
        ok = Fail(fontEntry.where, "font \"" + fontEntry.name + "\" does not fit one page of " +
                                  std::to_string(fontEntry.maxPage) + " pixels");

    // A missing required letter or a page that does not fit means neither file is written for this
    // font.
    if (ok) {
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> page(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH));
        cairo_t* cr = cairo_create(page.get());
        for (Glyph* g : order) {
            cairo_set_source_surface(cr, g->image, g->x, g->y);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        const std::string pageName = fontEntry.name + "_0.png";
        if (cairo_surface_write_to_png(page.get(), (outDir / pageName).c_str()) !=
            CAIRO_STATUS_SUCCESS)
            ok = Fail(fontEntry.where, "cannot write " + (outDir / pageName).string());

        std::ostringstream fnt;
        const int p = static_cast<int>(pad);
        fnt << "info face=\"" << fontEntry.name << "\" size=" << static_cast<int>(fontEntry.size)
            << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << p
            << "," << p << "," << p << "," << p << " spacing=1,1 outline="
            << static_cast<int>(fontEntry.outline) << "\n";
        fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW
            << " scaleH=" << pageH << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
        fnt << "page id=0 file=\"" << pageName << "\"\n";
        fnt << "chars count=" << glyphs.size() << "\n";
        for (const auto& g : glyphs)
            fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w
                << " height=" << g.h << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
                << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
        // kerning of the ASCII pairs the font defines
        std::vector<std::string> kerns;
        // The kerning face needs its own pixel size, because kerning distances are scaled to it.
        if (kernFace && FT_HAS_KERNING(kernFace) &&
            FT_Set_Pixel_Sizes(kernFace, 0, static_cast<FT_UInt>(fontEntry.size)) == 0) {
            for (unsigned a = 33; a < 127; ++a)
                for (unsigned b = 33; b < 127; ++b) {
                    FT_Vector k;
                    if (FT_Get_Kerning(kernFace, FT_Get_Char_Index(kernFace, a),
                                       FT_Get_Char_Index(kernFace, b), FT_KERNING_DEFAULT,
                                       &k) != 0)
                        continue;
                    // FreeType gives distances in 1/64 pixel: -128 becomes -2. Pairs that round to
                    // zero are dropped. The pairs are gathered before writing because their count
                    // comes ahead of them in the file.
                    int amount = static_cast<int>(std::lround(k.x / 64.0));
                    if (amount != 0)
                        kerns.push_back("kerning first=" + std::to_string(a) + " second=" +
                                        std::to_string(b) + " amount=" + std::to_string(amount));
                }
        }
        fnt << "kernings count=" << kerns.size() << "\n";
        for (const auto& k : kerns) fnt << k << "\n";
        std::ofstream out(outDir / (fontEntry.name + ".fnt"));
        out << fnt.str();
        if (!out) ok = Fail(fontEntry.where, "cannot write " + fontEntry.name + ".fnt");
        else
            std::printf("fontgen: %s: %zu glyphs, page %dx%d, %zu kerning pairs\n",
                        fontEntry.name.c_str(), glyphs.size(), pageW, pageH, kerns.size());
    }
    for (auto& g : glyphs)
        if (g.image) cairo_surface_destroy(g.image);
    cairo_scaled_font_destroy(font);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(cface);
    FT_Done_Face(face);
    if (kernFace) FT_Done_Face(kernFace);
    return ok;
}

// Reads the whole list even after an error, so each bad line is reported in one run. The result is
// false if there was any, and *out may then hold entries with rejected settings.
bool ParseList(const std::string& path, std::vector<FontSpec>* out) {
    std::ifstream in(path);
    if (!in) return Fail(path, "cannot read the font list");
    std::string line;
    int lineNo = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in messages matches the one an editor
        // shows.
        ++lineNo;
        const std::string where = fs::path(path).filename().string() + ":" + std::to_string(lineNo);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        FontSpec s;
        s.where = where;
        if (kind != "font" || !(words >> s.name >> s.file)) {
            ok = Fail(where, "expected: font NAME FILE key=value...");
            continue;
        }
        std::string word;
        while (words >> word) {
            // "size=32" splits into "size" and "32". A word without "=" becomes a key with an
            // empty value.
            size_t eq = word.find('=');
            std::string k = word.substr(0, eq), v = eq == std::string::npos ? "" : word.substr(eq + 1);
            bool good = true;
            // Text that is not a number reads as 0 and so falls outside the range.
            if (k == "size") s.size = std::atof(v.c_str()), good = s.size >= 4 && s.size <= 200;
            else if (k == "color") good = ParseRgba(v, &s.color);
            else if (k == "outline") s.outline = std::atof(v.c_str());
            else if (k == "outlinecolor") good = ParseRgba(v, &s.outlineColor);
            else if (k == "shadowcolor") good = ParseRgba(v, &s.shadowColor);
            else if (k == "shadow") good = std::sscanf(v.c_str(), "%lf,%lf", &s.shadowX, &s.shadowY) == 2;
            else if (k == "maxpage") s.maxPage = std::atoi(v.c_str());
            else good = false;
            if (!good) ok = Fail(where, "font \"" + s.name + "\": bad setting \"" + word + "\"");
        }
        // Names must be unique because they name the output files: a second font of the same name
        // would overwrite the first one's page and description.
        for (const auto& o : *out)
            if (o.name == s.name) ok = Fail(where, "font \"" + s.name + "\" is listed twice");
        out->push_back(s);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gleamix_fontgen FONT_LIST OUT_DIR\n");
        return 2;
    }
    std::vector<FontSpec> fonts;
    // The list is checked before the output folder is touched, so a mistake in it leaves the files
    // of the last run in place.
    if (!ParseList(argv[1], &fonts)) return 1;
    std::error_code ec;
    // Deletes OUT_DIR with everything in it, so fonts taken off the list leave no old files
    // behind. Nothing else should be kept in that folder.
    fs::remove_all(argv[2], ec);
    fs::create_directories(argv[2], ec);
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) return Fail("fontgen", "FreeType does not start"), 1;
    bool ok = true;
    // RenderFont stands before "&& ok" so that it runs for each font even after one has failed;
    // the other way round, the first failure would skip the rest.
    for (const auto& f : fonts) ok = RenderFont(lib, f, argv[2]) && ok;
    FT_Done_FreeType(lib);
    return ok ? 0 : 1;
}
