// gleamix_atlas: packs the drawn sprites into atlases and writes the sprite list, and draws
// contact sheets of a packed sprite list.
//
//   gleamix_atlas pack MANIFEST STAGE_DIR REQUIRED_NAMES
//       Reads the manifest of gleamix_artgen, trims and packs each atlas (MaxRects, never
//       rotated, 2 pixels apart), writes STAGE_DIR/sprites/<file>.png|jpg and
//       STAGE_DIR/xdesc/spritelist.zcd, and checks that every name of REQUIRED_NAMES is
//       listed ("name all" lines must be listed at every quality).
//   gleamix_atlas preview STAGE_DIR OUT_DIR
//       Reads STAGE_DIR/xdesc/spritelist.zcd and writes OUT_DIR/sheet_<section>.png: every
//       sprite of the section on a checkerboard, placed in its untrimmed canvas, named.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "image_io.h"
#include "maxrects.h"

namespace fs = std::filesystem;
using atlas::Rect;

namespace {

// Gap in pixels handed to MaxRects between neighbours. Without one, filtered sampling at a
// sprite's edge would pick up the colours of the sprite beside it.
constexpr int kPadding = 2;
// Fixes both the order of the sections in the written list and the set of sections that an "all"
// name must appear in. Only sections named here reach the list, so a new section needs an entry in
// this table.
const char* const kSectionOrder[] = {"normal", "lowres", "shires", "xhdres"};

// Gives each surface a single owner: the result of LoadImage or cairo_image_surface_create goes
// straight into a SurfacePtr. unique_ptr doesn't call the deleter for null, so a failed load needs
// no special case.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// One drawing on its way into an atlas. The pixels stay in `image` until WriteAtlas copies them;
// `trimmed` and `placed` describe the same block of pixels in two coordinate systems.
struct Sprite {
    std::string name, trim, png;
    SurfacePtr image;
    int sourceW = 0, sourceH = 0;
    Rect trimmed;         // in the source canvas
    Rect placed;          // in the atlas
    // Refers to an earlier sprite of the same atlas that is itself no duplicate, so one lookup is
    // enough and chains can't form. Reordering the sprites after it is set would break it.
    int sameAs = -1;      // index of an identical sprite whose pixels are reused
};

// The settings come from an "atlas" line of the manifest, the sprites from the "sprite" lines
// after it. PackAtlas then fills in the size and the placements, which WriteAtlas and the list
// entries rely on.
struct Atlas {
    // `layer`, when not empty, is a name under which the whole atlas image is listed as one more
    // entry.
    std::string section, file, format = "png", layer;
    bool square = false;
    // Skips the size search: the image takes the size of its single sprite, which need not be a
    // power of two.
    bool exact = false;
    // Limit for each side in the size search. Only powers of two are tried, so a limit of 1500
    // allows 1024 at most.
    int maxSize = 2048;
    std::vector<Sprite> sprites;
    int width = 0, height = 0;
};

// x, y, w, h locate the pixels in the atlas image; ox, oy, sw, sh put them back into the untrimmed
// canvas. Pack fills it by position, so the order of the members matters.
struct Entry {  // one line of the sprite list
    std::string name, file;
    int x, y, w, h, ox, oy, sw, sh;
};

// Returns false in every case, so a bool function can return it directly and Pack can note a
// failure with `ok = Fail(...)` and go on. Functions returning int write `return Fail(...), 1`,
// where the comma operator drops the false and yields exit code 1.
bool Fail(const std::string& message) {
    std::fprintf(stderr, "atlas: error: %s\n", message.c_str());
    return false;
}

// Consumes the rest of the line as key=value words, in whatever order they stand. Words without
// '=' are skipped, a value may itself contain '=', and the last of several equal keys wins.
std::map<std::string, std::string> Pairs(std::istringstream& in) {
    std::map<std::string, std::string> out;
    std::string word;
    while (in >> word) {
        size_t eq = word.find('=');
        if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return out;
}

// The smallest rectangle holding every pixel that is not fully transparent.
Rect OpaqueBounds(cairo_surface_t* s) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    // The bounds start inverted, so the first visible pixel sets all four of them, and x1 stays at
    // -1 if there is none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the stride in bytes, as cairo may pad each row beyond width * 4.
        auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // An ARGB32 pixel is a native-endian 32-bit value with alpha in the top byte, so the
            // shift works on either byte order.
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {0, 0, 1, 1};  // an empty picture keeps one transparent pixel
    // x1 and y1 are inclusive, hence the + 1: visible columns 3 to 7 give a width of 5.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Needs sourceW, sourceH and the image to be set. "none" keeps the whole canvas, "symy" trims
// tightly in x but evenly in y, and other words trim tightly on all sides.
Rect TrimRect(Sprite& s) {
    Rect full{0, 0, s.sourceW, s.sourceH};
    if (s.trim == "none") return full;
    Rect b = OpaqueBounds(s.image.get());
    if (s.trim == "symy") {
        // equal margins above and below, so anchors read from either edge agree
        int margin = std::min(b.y, s.sourceH - (b.y + b.h));
        // Takes the smaller margin for both edges, so no visible row is lost. With a canvas 100
        // high and pixels in rows 20 to 69, the margins are 20 and 30; the result starts at 20 and
        // is 60 high, leaving 20 on each side.
        b.y = margin;
        b.h = s.sourceH - 2 * margin;
    }
    return b;
}

// Both sprites must have been trimmed already. Offset and canvas size have to match as well as the
// pixels, so a drawing that is merely shifted within its canvas doesn't count as identical.
bool SamePixels(const Sprite& a, const Sprite& b) {
    if (a.trimmed.w != b.trimmed.w || a.trimmed.h != b.trimmed.h) return false;
    if (a.trimmed.x != b.trimmed.x || a.trimmed.y != b.trimmed.y) return false;
    if (a.sourceW != b.sourceW || a.sourceH != b.sourceH) return false;
    const int sa = cairo_image_surface_get_stride(a.image.get());
    const int sb = cairo_image_surface_get_stride(b.image.get());
    const uint8_t* da = cairo_image_surface_get_data(a.image.get());
    const uint8_t* db = cairo_image_surface_get_data(b.image.get());
    // Compares row by row, 4 bytes a pixel, because the strides of the two surfaces may differ and
    // only the trimmed columns matter.
    for (int y = a.trimmed.y; y < a.trimmed.y + a.trimmed.h; ++y)
        if (std::memcmp(da + y * sa + a.trimmed.x * 4, db + y * sb + b.trimmed.x * 4,
                        a.trimmed.w * 4) != 0)
            return false;
    return true;
}

// Tries bin sizes from small to large (powers of two) and keeps the first that holds all.
bool PackAtlas(Atlas& a) {
    if (a.exact) {
        // one whole picture (a background, the icon) at its own size
        if (a.sprites.size() != 1)
            return Fail("atlas \"" + a.file + "\" holds one picture only");
        Sprite& s = a.sprites[0];
        // Overrides whatever TrimRect found: the picture is kept whole at the atlas origin,
        // without padding and without regard to maxSize.
        s.trimmed = {0, 0, s.sourceW, s.sourceH};
        s.placed = s.trimmed;
        a.width = s.sourceW;
        a.height = s.sourceH;
        return true;
    }
    // Sorts indices instead of the sprites themselves, since sameAs holds positions in the vector.
    // Duplicates are left out and take no room in the bin.
    std::vector<int> order;
    for (size_t i = 0; i < a.sprites.size(); ++i)
        if (a.sprites[i].sameAs < 0) order.push_back(static_cast<int>(i));
    // Large sprites go first, while the bin still has large free areas. The longer side decides
    // before the area: 10x40 comes before 30x30, as 40 beats 30.
    std::sort(order.begin(), order.end(), [&](int l, int r) {
        const Rect &p = a.sprites[l].trimmed, &q = a.sprites[r].trimmed;
        int ml = std::max(p.w, p.h), mr = std::max(q.w, q.h);
        if (ml != mr) return ml > mr;
        return p.w * p.h > q.w * q.h;
    });
    std::vector<std::pair<int, int>> sizes;
    for (int w = 16; w <= a.maxSize; w *= 2)
        for (int h = 16; h <= a.maxSize; h *= 2)
            if (!a.square || w == h) sizes.emplace_back(w, h);
    // Smallest area first, and at equal area the squarer shape: 64x64 comes before 32x128. The
    // stable sort keeps the generated order for mirrored pairs, so 32x128 is tried before 128x32.
    std::stable_sort(sizes.begin(), sizes.end(), [](auto l, auto r) {
        if (l.first * l.second != r.first * r.second) return l.first * l.second < r.first * r.second;
        return std::max(l.first, l.second) < std::max(r.first, r.second);
    });
    int worst = -1;  // the sprite that failed at the largest size
    for (auto [w, h] : sizes) {
        // Each size starts with an empty bin. Placements left by a failed attempt are simply
        // overwritten by the next one.
        atlas::MaxRects bin(w, h, kPadding);
        bool all = true;
        for (int i : order) {
            if (!bin.Insert(a.sprites[i].trimmed.w, a.sprites[i].trimmed.h, &a.sprites[i].placed)) {
                all = false;
                // Overwritten at each size that fails; as the sizes ascend, the value left at the
                // end belongs to the largest.
                worst = i;
                break;
            }
        }
        if (all) {
            a.width = w;
            a.height = h;
            // Duplicates take over their original's place only now, when the placements are final;
            // copied earlier, they could hold a place from a rejected size.
            for (auto& s : a.sprites)
                if (s.sameAs >= 0) s.placed = a.sprites[s.sameAs].placed;
            return true;
        }
    }
    const Sprite& s = a.sprites[worst < 0 ? 0 : worst];
    return Fail("sprite \"" + s.name + "\" (" + std::to_string(s.trimmed.w) + "x" +
                std::to_string(s.trimmed.h) + ") does not fit atlas \"" + a.file + "\" of at most " +
                std::to_string(a.maxSize) + " pixels with the other sprites");
}

// Must follow a successful PackAtlas, which sets the size and the placements used here.
bool WriteAtlas(const Atlas& a, const fs::path& stage) {
    // cairo clears a new ARGB32 surface to transparent, so the gaps between sprites need no
    // painting.
    SurfacePtr out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, a.width, a.height));
    cairo_t* cr = cairo_create(out.get());
    for (const auto& s : a.sprites) {
        if (s.sameAs >= 0) continue;
        // Shifts the source so that its trimmed corner lands on the placed corner: with trimmed.x
        // 12 and placed.x 100, the picture's origin goes to 88. The rectangle below keeps the
        // trimmed-off part from being drawn.
        cairo_set_source_surface(cr, s.image.get(), s.placed.x - s.trimmed.x,
                                 s.placed.y - s.trimmed.y);
        // SOURCE copies colour and alpha as they are instead of blending them with what is below.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, s.placed.x, s.placed.y, s.placed.w, s.placed.h);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    fs::path path = stage / "sprites" / (a.file + "." + a.format);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::string error;
    // Only the exact word "jpg" selects JPEG, here at quality 90. The same word is the file
    // extension, and the preview looks for .png and .jpg only.
    if (!atlas::SaveImage(out.get(), path.string(), a.format == "jpg", 90, &error))
        return Fail(error);
    return true;
}

// The fixed `false` is the rotated field, as packing never turns a sprite. ParseList reads this
// layout back, so the two must change together. A line looks like $a: {"b", 2, 2, 40, 30, false,
// 5, 8, 64, 64}.
std::string EntryLine(const Entry& e) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "$%s: {\"%s\", %d, %d, %d, %d, false, %d, %d, %d, %d}\n",
                  e.name.c_str(), e.file.c_str(), e.x, e.y, e.w, e.h, e.ox, e.oy, e.sw, e.sh);
    return buf;
}

// Works in stages: read the whole manifest, pack and write the images, check the names, write the
// list. Within the reading and checking stages, errors are collected in `ok` so that one run
// reports them all. Returns the exit code.
int Pack(const std::string& manifestPath, const fs::path& stage, const std::string& required) {
    std::ifstream manifest(manifestPath);
    if (!manifest) return Fail("cannot read the manifest " + manifestPath), 1;
    std::vector<Atlas> atlases;
    // Holds indices, not pointers, because `atlases` may reallocate as it grows. The words are
    // read with >>, so neither contains a space and the joined key is unambiguous.
    std::map<std::string, size_t> atlasIndex;  // section + " " + file
    std::string line;
    bool ok = true;
    while (std::getline(manifest, line)) {
        std::istringstream in(line);
        std::string kind, section, file;
        in >> kind >> section >> file;
        // Lines starting with any other word, blank ones included, are ignored.
        if (kind == "atlas") {
            auto p = Pairs(in);
            Atlas a;
            a.section = section;
            a.file = file;
            a.square = p["square"] == "1";
            a.exact = p["exact"] == "1";
            a.format = p["format"].empty() ? "png" : p["format"];
            a.maxSize = p["max"].empty() ? 2048 : std::stoi(p["max"]);
            // A "-" means no layer entry, the same as leaving the key out.
            a.layer = p["layer"] == "-" ? "" : p["layer"];
            atlasIndex[section + " " + file] = atlases.size();
            atlases.push_back(std::move(a));
        } else if (kind == "sprite") {
            Sprite s;
            in >> s.name >> s.trim >> s.png;
            // An atlas line has to come before the lines of its sprites, or they are reported as
            // having an unknown atlas.
            auto it = atlasIndex.find(section + " " + file);
            if (it == atlasIndex.end()) {
                ok = Fail("sprite \"" + s.name + "\": unknown atlas " + file);
                continue;
            }
            std::string error;
            s.image.reset(atlas::LoadImage(s.png, &error));
            if (!s.image) {
                ok = Fail("sprite \"" + s.name + "\": missing source: " + error);
                continue;
            }
            s.sourceW = cairo_image_surface_get_width(s.image.get());
            s.sourceH = cairo_image_surface_get_height(s.image.get());
            atlases[it->second].sprites.push_back(std::move(s));
        }
    }
    if (!ok) return 1;

    std::error_code ec;
    // Clears out images of atlases that are no longer in the manifest. This comes after the
    // manifest has been read without errors, so a faulty one leaves the earlier images alone. The
    // error_code overload keeps it from throwing.
    fs::remove_all(stage / "sprites", ec);
    std::map<std::string, std::vector<Entry>> sections;
    std::map<std::string, std::set<std::string>> namesBySection;
    for (auto& a : atlases) {
        // An atlas with neither sprites nor a layer name produces no image and no entries, though
        // it still counts in the final message.
        if (a.sprites.empty() && a.layer.empty()) continue;
        for (size_t i = 0; i < a.sprites.size(); ++i) {
            Sprite& s = a.sprites[i];
            // Has to precede the comparison, which reads the trimmed rectangles of both sprites.
            // Those before index i were trimmed in earlier rounds.
            s.trimmed = TrimRect(s);
            for (size_t j = 0; j < i; ++j)
                if (a.sprites[j].sameAs < 0 && SamePixels(a.sprites[j], s)) {
                    s.sameAs = static_cast<int>(j);
                    break;
                }
        }
        if (!PackAtlas(a) || !WriteAtlas(a, stage)) return 1;
        auto& entries = sections[a.section];
        // Names must be unique within a section, across all its atlases; the same name in another
        // section is fine. A repeat is reported and dropped, and the run fails after the remaining
        // checks.
        auto add = [&](const Entry& e) {
            if (!namesBySection[a.section].insert(e.name).second) {
                ok = Fail("sprite \"" + e.name + "\" is listed twice in section " + a.section);
                return;
            }
            entries.push_back(e);
        };
        // The layer entry covers the whole image, with zero offsets and a canvas equal to the
        // atlas.
        if (!a.layer.empty())
            add({a.layer, a.file, 0, 0, a.width, a.height, 0, 0, a.width, a.height});
        // Duplicates get an entry of their own too: a different name with the same atlas
        // rectangle.
        for (const auto& s : a.sprites)
            add({s.name, a.file, s.placed.x, s.placed.y, s.placed.w, s.placed.h, s.trimmed.x,
                 s.trimmed.y, s.sourceW, s.sourceH});
    }

    // every name the game asks for must be listed
    std::ifstream req(required);
    if (!req) return Fail("cannot read the list of required names " + required), 1;
    while (std::getline(req, line)) {
        std::istringstream in(line);
        std::string name, scope;
        // Skips blank lines and lines whose first word starts with '#'.
        if (!(in >> name) || name[0] == '#') continue;
        in >> scope;
        bool anywhere = false;
        for (const char* sec : kSectionOrder) {
            // operator[] yields an empty set for a section the manifest never mentioned, so "all"
            // demands that section too. Without "all", one section holding the name is enough.
            bool has = namesBySection[sec].count(name) != 0;
            anywhere = anywhere || has;
            if (scope == "all" && !has)
                ok = Fail("sprite \"" + name + "\" is missing from section " + sec);
        }
        if (!anywhere) ok = Fail("sprite \"" + name + "\" is not in the sprite list");
    }
    // Stopping here leaves any earlier sprite list in place, though the images have been written
    // by now.
    if (!ok) return 1;

    fs::create_directories(stage / "xdesc", ec);
    std::ofstream list(stage / "xdesc" / "spritelist.zcd");
    list << "~ Gleamix sprite list: written by gleamix_atlas from assets/art/*.art; edit those.\n"
            "~ $name: {file, x, y, width, height, rotated, offset x, offset y, source width,\n"
            "~ source height} in pixels; offsets from the untrimmed canvas's top-left corner.\n";
    size_t total = 0;
    for (const char* sec : kSectionOrder) {
        auto it = sections.find(sec);
        if (it == sections.end()) continue;
        list << "\n[" << sec << "]\n";
        for (const auto& e : it->second) list << EntryLine(e);
        total += it->second.size();
    }
    // Closing flushes the buffer, so a late write error, such as a full disk, shows in the stream
    // state tested next.
    list.close();
    if (!list) return Fail("cannot write the sprite list"), 1;
    std::printf("atlas: %zu atlases, %zu entries\n", atlases.size(), total);
    return 0;
}

// ---- contact sheets ----

bool ParseList(const fs::path& path, std::map<std::string, std::vector<Entry>>* out) {
    // Reads back what Pack writes. Lines that don't look like an entry are skipped, but one that
    // does and has bad numbers ends the parse with an error.
    std::ifstream in(path);
    if (!in) return Fail("cannot read " + path.string());
    std::string line, section;
    while (std::getline(in, line)) {
        // '~' starts a comment that runs to the end of the line, wherever it stands.
        size_t tilde = line.find('~');
        if (tilde != std::string::npos) line.erase(tilde);
        size_t open = line.find('[');
        if (open != std::string::npos && line.find('$') == std::string::npos) {
            // For "[normal]" the brackets are at 0 and 7, so 6 characters are taken from position
            // 1.
            section = line.substr(open + 1, line.find(']') - open - 1);
            continue;
        }
        size_t dollar = line.find('$'), colon = line.find(':');
        // Without a first quote, q1 is npos and q1 + 1 wraps to 0; the second search then fails as
        // well, so testing q2 covers both quotes.
        size_t q1 = line.find('"'), q2 = line.find('"', q1 + 1);
        if (dollar == std::string::npos || colon == std::string::npos || q2 == std::string::npos)
            continue;
        Entry e;
        e.name = line.substr(dollar + 1, colon - dollar - 1);
        e.file = line.substr(q1 + 1, q2 - q1 - 1);
        char rotated[16] = {};
        // Starts just past the closing quote and expects nine fields: four numbers, the rotated
        // word, four numbers. The word is read only to get past it; its limit of 15 leaves room
        // for the terminator in the buffer.
        if (std::sscanf(line.c_str() + q2 + 1, " , %d , %d , %d , %d , %15[a-z] , %d , %d , %d , %d",
                        &e.x, &e.y, &e.w, &e.h, rotated, &e.ox, &e.oy, &e.sw, &e.sh) != 9)
            return Fail("cannot read the entry of \"" + e.name + "\"");
        (*out)[section].push_back(e);
    }
    return true;
}

// ---- font sheet: every font of the stage showing English and Russian text ----

struct FontGlyph {
    // x, y, w, h lie in the page image; xoffset and yoffset lead from the pen position to the
    // quad's corner, and xadvance moves the pen on.
    int x, y, w, h, xoffset, yoffset, xadvance;
};

// Glyphs are keyed by Unicode code point, the form DecodeUtf8 delivers. A single page image serves
// them all.
struct BitmapFont {
    int lineHeight = 0;
    std::map<unsigned, FontGlyph> glyphs;
    SurfacePtr page;
};

// Reads a number from a line of key=value words; a missing key gives 0. The space put before the
// key keeps it from matching the tail of a longer one.
int Field(const std::string& line, const char* key) {
    std::string k = std::string(" ") + key + "=";
    size_t at = line.find(k);
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + k.size());
}

bool LoadFont(const fs::path& fnt, BitmapFont* font) {
    std::ifstream in(fnt);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) font->lineHeight = Field(line, "lineHeight");
        // The space after "char" keeps the "chars count=" line of the format from being taken for
        // a glyph.
        if (line.rfind("char ", 0) == 0)
            font->glyphs[static_cast<unsigned>(Field(line, "id"))] = {
                Field(line, "x"),       Field(line, "y"),       Field(line, "width"),
                Field(line, "height"),  Field(line, "xoffset"), Field(line, "yoffset"),
                Field(line, "xadvance")};
    }
    std::string error;
    // The page is looked up by name beside the description: a.fnt needs a_0.png.
    fs::path png = fnt.parent_path() / (fnt.stem().string() + "_0.png");
    font->page.reset(atlas::LoadImage(png.string(), &error));
    // A description that can't be opened yields no lines and thus no glyphs, so this test catches
    // it too.
    return font->page && !font->glyphs.empty();
}

std::vector<unsigned> DecodeUtf8(const std::string& s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 110xxxxx means 2 bytes, 1110xxxx means 3, and other
        // values from 0x80 up are taken as 4.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // The mask drops the length bits of the lead byte, and each following byte adds 6 bits.
        // For D0 81: D0 & 1F is 10, shifted by 6 is 400, plus 1 is hex 401, the letter Ё. The
        // bound on i + k stops a cut-off sequence from reading past the end.
        unsigned cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Draws text with the font's quads as the game's labels do, tinted by (r, g, b).
void DrawBitmapText(cairo_t* cr, const BitmapFont& f, const std::string& text, double x, double y,
                    double r, double g, double b) {
    for (unsigned cp : DecodeUtf8(text)) {
        auto it = f.glyphs.find(cp);
        // A character the font lacks is left out without moving the pen, so gaps in a font show as
        // missing letters.
        if (it == f.glyphs.end()) continue;
        const FontGlyph& gl = it->second;
        // Glyphs without width, such as a space, only advance the pen.
        if (gl.w > 0) {
            cairo_save(cr);
            cairo_rectangle(cr, x + gl.xoffset, y + gl.yoffset, gl.w, gl.h);
            cairo_clip(cr);
            // tint: multiply the page by the colour, as the vertex colour does
            cairo_push_group(cr);
            // Shifts the page so that the glyph's corner falls on the quad; the clip hides its
            // neighbours.
            cairo_set_source_surface(cr, f.page.get(), x + gl.xoffset - gl.x, y + gl.yoffset - gl.y);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
            cairo_set_source_rgb(cr, r, g, b);
            cairo_paint(cr);
            // The solid colour also fills the places where the page is transparent. DEST_IN cuts
            // the group back to the page's alpha, so only the glyph's shape remains.
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_surface(cr, f.page.get(), x + gl.xoffset - gl.x, y + gl.yoffset - gl.y);
            cairo_paint(cr);
            // Popping the group restores the operator in use before the push, so the finished
            // glyph is blended normally onto the sheet.
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        x += gl.xadvance;
    }
}

int FontSheet(const fs::path& stage, const fs::path& outDir) {
    std::vector<fs::path> fonts;
    std::error_code ec;
    // With the error_code overload, a stage without a fonts directory gives an empty range, which
    // counts as success below.
    for (const auto& e : fs::directory_iterator(stage / "fonts", ec))
        if (e.path().extension() == ".fnt") fonts.push_back(e.path());
    // Directory order is unspecified; sorting keeps the sheet the same from run to run.
    std::sort(fonts.begin(), fonts.end());
    if (fonts.empty()) return 0;
    const char* samples[] = {"Gleamix 0123456789 #12 \"Level done!\" (a-z) @%&*?",
                             "Уровень пройден! Ёжик в тумане, съешь же ещё — №7 «да»"};
    int height = 20;
    std::vector<BitmapFont> loaded(fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (!LoadFont(fonts[i], &loaded[i])) return Fail("cannot read font " + fonts[i].string()), 1;
        // Two lines of text plus 18 for the name and 16 for the gap, matching the steps of y
        // below: a line height of 40 takes 114. The initial 20 is the margin of 10 at the top and
        // bottom. The fonts are loaded first because the surface needs the total.
        height += 2 * loaded[i].lineHeight + 34;
    }
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1400, height));
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.93, 0.92, 0.9);
    cairo_paint(cr);
    // The right half gets a darker ground, so the white copy of each sample can be read beside the
    // coloured one on the left.
    cairo_rectangle(cr, 700, 0, 700, height);
    cairo_set_source_rgb(cr, 0.36, 0.56, 0.6);
    cairo_fill(cr);
    double y = 10;
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);
    for (size_t i = 0; i < fonts.size(); ++i) {
        cairo_set_source_rgb(cr, 0.24, 0.17, 0.31);
        cairo_move_to(cr, 8, y + 12);
        cairo_show_text(cr, fonts[i].stem().c_str());
        y += 18;
        for (int line = 0; line < 2; ++line) {
            DrawBitmapText(cr, loaded[i], samples[line], 8, y, 0.95, 0.42, 0.36);
            DrawBitmapText(cr, loaded[i], samples[line], 708, y, 1, 1, 1);
            y += loaded[i].lineHeight;
        }
        y += 16;
    }
    cairo_destroy(cr);
    fs::path out = outDir / "sheet_fonts.png";
    if (cairo_surface_write_to_png(sheet.get(), out.c_str()) != CAIRO_STATUS_SUCCESS)
        return Fail("cannot write " + out.string()), 1;
    std::printf("atlas: font sheet %s\n", out.c_str());
    return 0;
}

// ---- a mock board: the board pictures of one quality laid out as the game places them ----

struct Atlases {
    // Only a reference, so the path must outlive this object.
    const fs::path& stage;
    std::map<std::string, SurfacePtr> loaded;
    // Loads an image on first use and keeps it; the map goes on owning the surface, so callers
    // must not destroy it. Returns null if the image is missing or can't be read, and tries again
    // on the next call.
    cairo_surface_t* Get(const std::string& file) {
        auto& s = loaded[file];
        if (!s) {
            std::string error;
            for (const char* ext : {".png", ".jpg"})
                if (fs::exists(stage / "sprites" / (file + ext)))
                    s.reset(atlas::LoadImage((stage / "sprites" / (file + ext)).string(), &error));
        }
        return s.get();
    }
};

// Draws an entry with the centre of its untrimmed canvas at (x, y), scaled, tinted.
void DrawCentred(cairo_t* cr, Atlases& atlases, const Entry& e, double x, double y, double scale,
                 double r = 1, double g = 1, double b = 1, double alpha = 1) {
    cairo_surface_t* tex = atlases.Get(e.file);
    if (!tex) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // Applied to points before the scale, so the sprite scales about the centre of its canvas.
    // With a 100x80 canvas and offsets 10 and 5, the trimmed corner lies at (-40, -35) from the
    // centre.
    cairo_translate(cr, -e.sw / 2.0 + e.ox, -e.sh / 2.0 + e.oy);
    cairo_rectangle(cr, 0, 0, e.w, e.h);
    cairo_clip(cr);
    cairo_push_group(cr);
    cairo_set_source_surface(cr, tex, -e.x, -e.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    // Multiplying by white changes nothing, so the extra passes are skipped. DEST_IN brings back
    // the texture's alpha as in DrawBitmapText.
    if (r < 1 || g < 1 || b < 1) {  // the game's tint multiplies the colour
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(cr, tex, -e.x, -e.y);
        cairo_paint(cr);
    }
    cairo_pop_group_to_source(cr);
    // Alpha is applied to the finished group, so texture and tint fade as one layer.
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

int MockBoard(const fs::path& stage, const fs::path& outDir,
              std::map<std::string, std::vector<Entry>>& sections) {
    Atlases atlases{stage, {}};
    for (auto& [section, entries] : sections) {
        std::map<std::string, Entry> byName;
        for (const auto& e : entries) byName[e.name] = e;
        // Sections without this sprite get no board, as it sets the size of the cells.
        if (!byName.count("spr_maprect")) continue;
        const Entry& cellTemplate = byName["spr_maprect"];
        // cells a little larger than the template, as when the game picks this quality
        const double cell = cellTemplate.w * 1.3;
        const int cols = 6, rows = 3;
        const int w = static_cast<int>(cell * cols), h = static_cast<int>(cell * rows);
        SurfacePtr out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
        cairo_t* cr = cairo_create(out.get());
        // The background comes from the "normal" section whichever quality is drawn, stretched
        // separately in x and y to fill the board.
        auto normal = sections.find("normal");
        for (const auto& e : normal->second)
            if (e.name == "bkg_a1") {
                cairo_save(cr);
                cairo_scale(cr, double(w) / e.sw, double(h) / e.sh);
                cairo_set_source_surface(cr, atlases.Get(e.file), 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        // Scales by the canvas width, whereas the cell came from the trimmed width. With w 100 and
        // sw 120 the cell is 130, and the scale is 0.9 * 130 / 120 = 0.975.
        const double face = 0.9 * cell / cellTemplate.sw;  // the game's object scale
        struct Cell {
            // 1 and up selects the numbered sprites, 0 leaves the cell empty, -1 and -2 choose
            // between the two star pictures.
            int mood;
            const char* gaze;
            double tr, tg, tb;  // mask tint of the smile's state
            bool chain;
        };
        const Cell board[rows][cols] = {
            {{1, "x", 1, 1, 1, false}, {2, "r", 1, 1, 1, false}, {3, "d", 0.8, 0.7, 1, false},
             {4, "l", 1, 1, 1, false}, {5, "u", 0.7, 0.9, 1, false}, {0, "", 1, 1, 1, false}},
            {{6, "ul", 1, 1, 1, false}, {7, "ur", 0.6, 0.6, 0.65, false},
             {9, "x", 1, 1, 1, false}, {-1, "", 1, 1, 1, false}, {5, "dl", 1, 1, 1, false},
             {6, "dr", 1, 1, 1, false}},
            {{8, "r", 1, 1, 1, true}, {8, "r", 1, 1, 1, true}, {8, "l", 1, 1, 1, true},
             {9, "u", 1, 1, 1, false}, {-2, "", 1, 1, 1, false}, {7, "x", 1, 1, 1, false}}};
        // Null for a name the section lacks; the callers then leave out that layer and draw the
        // rest.
        auto find = [&](const std::string& n) -> const Entry* {
            auto it = byName.find(n);
            return it == byName.end() ? nullptr : &it->second;
        };
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col) {
                const Cell& c = board[row][col];
                const double x = (col + 0.5) * cell, y = (row + 0.5) * cell;
                if (c.mood == 0) continue;
                if (c.mood < 0) {  // a star holder: fresh star, or the broken pieces
                    const char* name = c.mood == -1 ? "spr_star_1x" : "spr_star_3x";
                    if (const Entry* e = find(name)) DrawCentred(cr, atlases, *e, x, y, face);
                    continue;
                }
                const std::string m = std::to_string(c.mood), g = c.gaze;
                // Two-letter gazes have no underscores around the number: 6 with "ul" gives
                // spr_eyes6ul, while 2 with "r" gives spr_eyes_2r.
                const std::string eyes =
                    g.size() == 2 ? "spr_eyes" + m + g : "spr_eyes_" + m + g;
                // The layers are painted from back to front: chain, mask, smile, eyes. Changing
                // the order would hide the later ones.
                if (c.chain)
                    if (const Entry* e = find("spr_chain_m"))
                        DrawCentred(cr, atlases, *e, x, y, face, 1, 0.85, 0.45, 0.9);
                if (const Entry* e = find("spr_smask_" + m))
                    DrawCentred(cr, atlases, *e, x, y, 2 * face, c.tr, c.tg, c.tb);
                if (const Entry* e = find("spr_smile_" + m)) DrawCentred(cr, atlases, *e, x, y, face);
                if (const Entry* e = find(eyes)) DrawCentred(cr, atlases, *e, x, y, face);
            }
        cairo_destroy(cr);
        fs::path path = outDir / ("board_" + section + ".png");
        if (cairo_surface_write_to_png(out.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
            return Fail("cannot write " + path.string()), 1;
        std::printf("atlas: mock board %s\n", path.c_str());
    }
    return 0;
}

int Preview(const fs::path& stage, const fs::path& outDir) {
    std::map<std::string, std::vector<Entry>> sections;
    if (!ParseList(stage / "xdesc" / "spritelist.zcd", &sections)) return 1;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    std::map<std::string, SurfacePtr> textures;
    const int cell = 170, label = 26, columns = 10, margin = 8;
    for (auto& [section, entries] : sections) {
        const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
        const int sheetW = columns * (cell + margin) + margin;
        const int sheetH = rows * (cell + label + margin) + margin + 30;
        SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH));
        cairo_t* cr = cairo_create(sheet.get());
        cairo_set_source_rgb(cr, 0.93, 0.92, 0.9);
        cairo_paint(cr);
        cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 16);
        cairo_set_source_rgb(cr, 0.24, 0.17, 0.31);
        cairo_move_to(cr, margin, 22);
        std::string title = "Section \"" + section + "\": " + std::to_string(entries.size()) +
                            " sprites (each shown in its untrimmed canvas, red frame)";
        cairo_show_text(cr, title.c_str());
        cairo_set_font_size(cr, 11);
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            auto& tex = textures[e.file];
            if (!tex) {
                std::string error;
                for (const char* ext : {".png", ".jpg"}) {
                    fs::path p = stage / "sprites" / (e.file + ext);
                    if (fs::exists(p)) {
                        tex.reset(atlas::LoadImage(p.string(), &error));
                        break;
                    }
                }
                if (!tex) return Fail("sprite \"" + e.name + "\": no image " + e.file), 1;
            }
            const int cx = margin + static_cast<int>(i % columns) * (cell + margin);
            const int cy = 30 + margin + static_cast<int>(i / columns) * (cell + label + margin);
            const double k = std::min(1.0, std::min(double(cell) / e.sw, double(cell) / e.sh));
            const double ox = cx + (cell - e.sw * k) / 2, oy = cy + (cell - e.sh * k) / 2;
            // checkerboard behind the canvas
            cairo_save(cr);
            cairo_rectangle(cr, ox, oy, e.sw * k, e.sh * k);
            cairo_clip(cr);
            for (int y = 0; y < cell; y += 10)
                for (int x = 0; x < cell; x += 10) {
                    double v = ((x / 10 + y / 10) % 2) ? 0.78 : 0.9;
                    cairo_set_source_rgb(cr, v, v, v);
                    cairo_rectangle(cr, cx + x, cy + y, 10, 10);
                    cairo_fill(cr);
                }
            // the sprite's rectangle at its offset in the canvas
            cairo_translate(cr, ox, oy);
            cairo_scale(cr, k, k);
            cairo_rectangle(cr, e.ox, e.oy, e.w, e.h);
            cairo_clip(cr);
            cairo_set_source_surface(cr, tex.get(), e.ox - e.x, e.oy - e.y);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_set_source_rgba(cr, 0.85, 0.1, 0.1, 0.7);
            cairo_set_line_width(cr, 1);
            cairo_rectangle(cr, ox - 0.5, oy - 0.5, e.sw * k + 1, e.sh * k + 1);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 0.24, 0.17, 0.31);
            cairo_move_to(cr, cx, cy + cell + 12);
            cairo_show_text(cr, e.name.c_str());
            char size[64];
            std::snprintf(size, sizeof size, "%dx%d of %dx%d", e.w, e.h, e.sw, e.sh);
            cairo_set_source_rgb(cr, 0.45, 0.4, 0.5);
            cairo_move_to(cr, cx, cy + cell + 24);
            cairo_show_text(cr, size);
        }
        cairo_destroy(cr);
        fs::path out = outDir / ("sheet_" + section + ".png");
        if (cairo_surface_write_to_png(sheet.get(), out.c_str()) != CAIRO_STATUS_SUCCESS)
            return Fail("cannot write " + out.string()), 1;
        std::printf("atlas: contact sheet %s\n", out.c_str());
    }
    if (MockBoard(stage, outDir, sections) != 0) return 1;
    return FontSheet(stage, outDir);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "pack") return Pack(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::string(argv[1]) == "preview") return Preview(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: gleamix_atlas pack MANIFEST STAGE_DIR REQUIRED_NAMES\n"
                 "       gleamix_atlas preview STAGE_DIR OUT_DIR\n");
    return 2;
}
