// What the pictures, fonts and shaders in the container hold: eyes look where their name
// says, fonts carry English and Russian on one page, shaders use the game's interface.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "asset_support.h"

using namespace assets_test;

namespace {

// ---- eyes ----

struct Point {
    double x = 0, y = 0;
};

// Centre of the dark pupil pixels of a sprite, in the coordinates of its untrimmed canvas.
bool PupilCentre(const std::map<std::string, Section>& list, const std::string& name, Point* out) {
    const SpriteEntry& e = list.at("xhdres").at(name);
    // Decoded atlases are kept between calls by file name, since the gaze test asks for many
    // sprites that may share an image. A failed decode stays null and is tried again on the next
    // call.
    static std::map<std::string, Surface> atlases;
    Surface& atlas = atlases[e.file];
    if (!atlas) atlas = DecodePng(ReadAsset(SpriteImagePath(e.file)));
    if (!atlas) return false;
    // The stride is in bytes and can exceed four times the width, so a row is located in bytes
    // before it is read as 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(atlas.get());
    const uint8_t* data = cairo_image_surface_get_data(atlas.get());
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < e.h; ++y)
        for (int x = 0; x < e.w; ++x) {
            // Cairo stores a pixel as a native-endian 32-bit word with alpha in the top byte, so
            // the shifts work on either byte order.
            uint32_t p = reinterpret_cast<const uint32_t*>(data + (e.y + y) * stride)[e.x + x];
            unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // The three channels must sum to less than 126: a pixel of 40, 40, 40 gives 120 and
            // counts, while 50, 40, 40 gives 130 and does not.
            if (a > 240 && r + g + b < 3 * 42) {  // the pupil's dark core, not outlines
                sx += x, sy += y, n += 1;
            }
        }
    // Too few dark pixels give no dependable centre, and zero would divide by zero below. The trim
    // offsets are then added, so sprites trimmed differently can be compared on one canvas.
    if (n < 20) return false;
    *out = {sx / n + e.ox, sy / n + e.oy};
    return true;
}

// For each mood the straight-ahead sprite ("x") gives the reference centre, and the eight gaze
// sprites are measured against it, one axis at a time.
TEST(ArtTest, EyesLookInTheDirectionTheirNameSays) {
    ASSERT_TRUE(OpenContainer());
    auto list = ReadSpriteList();
    struct Gaze {
        const char* suffix;
        int dx, dy;
        bool diagonal;
    };
    const Gaze gazes[] = {{"l", -1, 0, false}, {"r", 1, 0, false}, {"u", 0, -1, false},
                          {"d", 0, 1, false},  {"ul", -1, -1, true}, {"ur", 1, -1, true},
                          {"dl", -1, 1, true}, {"dr", 1, 1, true}};
    const double minShift = 6;  // pixels at the highest quality (canvas 352)
    const double minDiagonal = 4;  // per axis; the eye's edge clips a pupil in a corner
    for (int mood = 1; mood <= 9; ++mood) {
        const std::string m = std::to_string(mood);
        Point centre;
        ASSERT_TRUE(PupilCentre(list, "spr_eyes_" + m + "x", &centre)) << mood;
        // The centre of a 352-pixel canvas is 176. Only x is tied to the canvas; the height of the
        // eyes is free and serves just as the reference for the up and down gazes.
        EXPECT_NEAR(centre.x, 176, 5) << "straight-ahead eyes are centred, mood " << mood;
        for (const auto& g : gazes) {
            // Diagonal names have no underscore before the mood: "spr_eyes_5l" but "spr_eyes5ul".
            const std::string name =
                (g.diagonal ? "spr_eyes" : "spr_eyes_") + m + g.suffix;
            Point p;
            ASSERT_TRUE(PupilCentre(list, name, &p)) << name;
            const double shift = g.diagonal ? minDiagonal : minShift;
            if (g.dx) {
                // Multiplying by the direction makes a correct shift positive: looking left from
                // 176 to 168 gives -8 * -1 = 8, which passes the limit of 6.
                EXPECT_GT((p.x - centre.x) * g.dx, shift) << name;
            } else {
                // An axis the gaze does not use may drift by at most 3 pixels, so a plain left or
                // right look cannot pass as a diagonal one.
                EXPECT_NEAR(p.x, centre.x, 3) << name;
            }
            if (g.dy) {
                // Canvas y grows downwards, which is why "u" has dy = -1.
                EXPECT_GT((p.y - centre.y) * g.dy, shift) << name;
            } else {
                EXPECT_NEAR(p.y, centre.y, 3) << name;
            }
        }
    }
}

// A tint multiplies the texture's colour, so a ring with a colour of its own would distort it. The
// ring is read from its atlas at all four qualities, and its place on the canvas is checked as
// well.
TEST(ArtTest, MaskRingIsWhiteSoTheStateTintShows) {
    ASSERT_TRUE(OpenContainer());
    auto list = ReadSpriteList();
    for (const char* section : {"lowres", "normal", "shires", "xhdres"}) {
        const SpriteEntry& e = list.at(section).at("spr_smask_4");
        Surface atlas = DecodePng(ReadAsset(SpriteImagePath(e.file)));
        ASSERT_TRUE(atlas);
        const int stride = cairo_image_surface_get_stride(atlas.get());
        const uint8_t* data = cairo_image_surface_get_data(atlas.get());
        int opaque = 0;
        for (int y = 0; y < e.h; ++y)
            for (int x = 0; x < e.w; ++x) {
                uint32_t p = reinterpret_cast<const uint32_t*>(data + (e.y + y) * stride)[e.x + x];
                unsigned a = p >> 24;
                if (a == 0) continue;
                // premultiplied: white means every channel equals alpha
                EXPECT_EQ((p >> 16) & 0xFF, a);
                // A white edge pixel with alpha 128 is stored as 128, not 255, so the comparison
                // is with alpha.
                EXPECT_EQ(p & 0xFF, a);
                if (a == 255) ++opaque;
            }
        // Without this an empty or merely faint picture would pass, because the loop skips clear
        // pixels. More opaque pixels than the sprite is wide shows that there is a real ring.
        EXPECT_GT(opaque, e.w) << section;
        // the ring's centre is the canvas centre, where the clock turns
        EXPECT_NEAR(e.ox + e.w / 2.0, e.sw / 2.0, 1.0) << section;
        // The trimmed rectangle's middle is moved back onto the canvas first: offset 10 and height
        // 68 give 44, the middle of an 88-pixel canvas. One pixel of slack covers odd sizes, whose
        // middle falls on a half pixel.
        EXPECT_NEAR(e.oy + e.h / 2.0, e.sh / 2.0, 1.0) << section;
    }
}

TEST(ArtTest, IntroBannerStretchesCleanlyFromItsMiddleThird) {
    // the intro cuts the banner into thirds and stretches the middle one: every column of
    // the middle third must be the same
    ASSERT_TRUE(OpenContainer());
    auto list = ReadSpriteList();
    const SpriteEntry& e = list.at("normal").at("gui_u-panel");
    EXPECT_EQ(e.w, e.sw) << "the slices need the banner's full width";
    Surface atlas = DecodePng(ReadAsset(SpriteImagePath(e.file)));
    ASSERT_TRUE(atlas);
    const int stride = cairo_image_surface_get_stride(atlas.get());
    const uint8_t* data = cairo_image_surface_get_data(atlas.get());
    // Both bounds round inwards, so a column shared by two thirds is left out. A width of 100
    // gives columns 34 to 65, a width of 90 gives 30 to 59.
    const int first = static_cast<int>(std::ceil(e.w / 3.0)), last = e.w * 2 / 3 - 1;
    ASSERT_LT(first, last);
    // Differences are counted and checked once at the end, so a bad banner gives one failure
    // rather than one for each byte.
    int differing = 0;
    for (int y = 0; y < e.h; ++y) {
        const uint8_t* row = data + (e.y + y) * stride;
        // Each column is compared with the first of the third, not with its neighbour, so a slow
        // gradient cannot slip through in small steps. A channel may differ by up to 2.
        for (int x = first + 1; x <= last; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(row[(e.x + x) * 4 + c] - row[(e.x + first) * 4 + c]) > 2) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

// ---- fonts ----

std::vector<unsigned> Utf8(const std::string& s) {
    // Expects well-formed UTF-8, as in the test's own literals; continuation bytes are neither
    // checked nor bounded.
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length of the sequence, and the mask below drops
        // them. The letter Ё is D0 81: n is 2, D0 & 1F is 10 hex, shifted by six it is 400, and
        // with the low bits of 81 it becomes U+0401.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        unsigned cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Reads one number from a "key=value" line of the font file. The leading space and the "=" keep
// "x" from matching "xoffset" or the tail of a longer key. A missing key gives -99999, which fails
// the equality and greater-than-zero checks.
int Field(const std::string& line, const std::string& key) {
    size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return -99999;
    return std::atoi(line.c_str() + at + key.size() + 2);
}

TEST(FontTest, EveryScreenFontRendersEnglishAndRussianFromOnePage) {
    ASSERT_TRUE(OpenContainer());
    const std::string english = "Level 12: Stars 3/3 - \"Done!\" (ok) #%,.?";
    const std::string russian = "Уровень пройден! Ёжик съел щи — №7 «да»";
    for (const char* name : {"osd_debug", "gui_s-stnum", "gui_s-lvnum", "gui_s-lvreq",
                             "gui_i-lvnum", "gui_i-title", "gui_i-varnt", "gui_h-head",
                             "gui_h-body", "gui_c-head", "gui_c-body"}) {
        SCOPED_TRACE(name);
        std::string fnt = ReadAsset(std::string("fonts/") + name + ".fnt");
        std::string page = ReadAsset(std::string("fonts/") + name + "_0.png");
        ASSERT_FALSE(fnt.empty());
        ASSERT_FALSE(page.empty());
        int pw = 0, ph = 0;
        ASSERT_TRUE(ImageSize(page, &pw, &ph));
        std::istringstream in(fnt);
        std::string line;
        std::map<unsigned, std::string> chars;
        int lineHeight = 0, scaleW = 0, scaleH = 0, pages = 0, pageLines = 0;
        // The text form of the font file has one record to a line, told apart by its first word.
        // Glyph lines are kept whole under their code point, and their fields are read only for
        // the characters the samples use.
        while (std::getline(in, line)) {
            if (line.rfind("common lineHeight", 0) == 0) {
                lineHeight = Field(line, "lineHeight");
                scaleW = Field(line, "scaleW");
                scaleH = Field(line, "scaleH");
                pages = Field(line, "pages");
            } else if (line.rfind("page id", 0) == 0) {
                ++pageLines;
                EXPECT_EQ(Field(line, "id"), 0);
            } else if (line.rfind("chars c", 0) == 0 || line.rfind("info face", 0) == 0 ||
                       line.rfind("kerning", 0) == 0) {
            } else if (line.rfind("char ", 0) == 0) {
                chars[static_cast<unsigned>(Field(line, "id"))] = line;
            }
        }
        EXPECT_GT(lineHeight, 0);
        EXPECT_EQ(pages, 1);
        // The header's page count and the page lines are counted separately and have to agree on
        // one.
        EXPECT_EQ(pageLines, 1);
        // Glyph rectangles are in pixels of a scaleW by scaleH page, so an image of another size
        // would have glyphs cut from the wrong places.
        EXPECT_EQ(scaleW, pw);
        EXPECT_EQ(scaleH, ph);
        for (const std::string* text : {&english, &russian}) {
            for (unsigned cp : Utf8(*text)) {
                auto it = chars.find(cp);
                // This has to stop the test, since the iterator is dereferenced on the next line.
                ASSERT_NE(it, chars.end()) << "no glyph U+" << std::hex << cp;
                const std::string& c = it->second;
                EXPECT_GT(Field(c, "xadvance"), 0);
                EXPECT_EQ(Field(c, "page"), 0);
                EXPECT_LE(Field(c, "x") + Field(c, "width"), scaleW);
                EXPECT_LE(Field(c, "y") + Field(c, "height"), scaleH);
                // A space has no ink and may be zero pixels wide, but it still needs an advance.
                if (cp != ' ') {
                    EXPECT_GT(Field(c, "width"), 0) << std::hex << cp;
                }
            }
        }
    }
}

TEST(FontTest, FontLicencesShipWithTheGame) {
    ASSERT_TRUE(OpenContainer());
    for (const char* name : {"licenses/Comfortaa-OFL.txt", "licenses/DejaVu-LICENSE.txt",
                             "licenses/PTSans-LICENSE.txt"})
        EXPECT_TRUE(AssetExists(name)) << name;
    // Looks into the text too, so an empty or wrong file under the right name does not pass.
    EXPECT_NE(ReadAsset("licenses/Comfortaa-OFL.txt").find("SIL OPEN FONT LICENSE"),
              std::string::npos);
}

// ---- shaders ----

TEST(ShaderTest, BoardShadersUseTheEngineInterface) {
    ASSERT_TRUE(OpenContainer());
    for (const char* name : {"obj_smile", "obj_chain"}) {
        SCOPED_TRACE(name);
        std::string vertex = ReadAsset(std::string("shaders/") + name + ".gsv");
        std::string fragment = ReadAsset(std::string("shaders/") + name + ".gsf");
        ASSERT_FALSE(vertex.empty());
        ASSERT_FALSE(fragment.empty());
        for (const std::string* source : {&vertex, &fragment}) {
            // GLSL accepts the version directive only ahead of all other code, so one inside the
            // asset would end up behind the engine's own lines.
            EXPECT_EQ(source->find("#version"), std::string::npos) << "the engine writes it";
            for (char ch : *source) EXPECT_LT(static_cast<unsigned char>(ch), 128u);
            // every include names an existing include file
            size_t at = 0;
            while ((at = source->find("#include \"", at)) != std::string::npos) {
                // The opening text up to and including the quote is 10 characters long, so the
                // name starts at at + 10 and runs to the closing quote. An include of "noise" is
                // looked up as "shaders/noise.inc".
                size_t end = source->find('"', at + 10);
                ASSERT_NE(end, std::string::npos);
                std::string inc = "shaders/" + source->substr(at + 10, end - at - 10) + ".inc";
                EXPECT_TRUE(AssetExists(inc)) << inc;
                at = end;
            }
        }
        // The search is for the exact text, type and semicolon included, so even a second space in
        // a declaration fails it.
        for (const char* attribute : {"vec4 a_position;", "vec4 a_color;", "vec2 a_texCoord;"})
            EXPECT_NE(vertex.find(std::string("attribute ") + attribute), std::string::npos)
                << attribute;
        EXPECT_NE(vertex.find("CC_MVPMatrix"), std::string::npos);
        EXPECT_NE(fragment.find("gl_FragColor"), std::string::npos);
    }
    // Includes are not expanded here: the names below have to appear in the fragment file's own
    // text.
    std::string smile = ReadAsset("shaders/obj_smile.gsf");
    EXPECT_NE(smile.find("uniform vec2 interval"), std::string::npos);
    EXPECT_NE(smile.find("uniform vec2 imcenter"), std::string::npos);
    EXPECT_NE(smile.find("CC_Time"), std::string::npos);
    std::string chain = ReadAsset("shaders/obj_chain.gsf");
    EXPECT_NE(chain.find("light_color"), std::string::npos);
    EXPECT_NE(chain.find("CC_Time"), std::string::npos);
}

}  // namespace
