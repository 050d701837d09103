// Bitmap-font labels: the description parser (good and bad input), UTF-8 decoding, glyph
// layout from offsets, advances, kerning and line height, alignment, and the font cache.
#include <gtest/gtest.h>

#include <string>

#include "scene/CCLabelBMFont.h"
#include "scene/CCSprite.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTextureAtlas.h"
#include "scene_support.h"

namespace scenetest {
namespace {

// The expected positions in the tests below are worked out from this table, so a changed offset,
// advance or size changes them too. Ids 1055 and 1088 are the Cyrillic letters of the UTF-8 test,
// and id 32 is a space with an advance but no area. The one kerning pair is A followed by B.
const char kFont[] =
    "info face=\"Test Sans\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
    "smooth=1 aa=1 padding=1,2,3,4 spacing=1,1\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"test_0.png\"\n"
    "chars count=5\n"
    "char id=65   x=0  y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=66   x=8  y=0 width=6 height=12 xoffset=0 yoffset=4 xadvance=7  page=0 chnl=15\n"
    "char id=32   x=0  y=0 width=0 height=0  xoffset=0 yoffset=0 xadvance=5  page=0 chnl=15\n"
    "char id=1055 x=16 y=0 width=9 height=11 xoffset=1 yoffset=3 xadvance=11 page=0 chnl=15\n"
    "char id=1088 x=26 y=0 width=7 height=9  xoffset=0 yoffset=6 xadvance=8  page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

// An opaque white texture with four bytes per pixel. The default size matches scaleW and scaleH in
// kFont, so all its glyphs fit; a smaller one makes glyphs fall outside. The result is
// autoreleased, so callers do not release it.
CCTexture2D* Page(unsigned int w = 64, unsigned int h = 32) {
    std::vector<unsigned char> pixels(size_t(w) * h * 4, 255);
    auto* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), w, h, true);
    texture->autorelease();
    return texture;
}

class BMFontTest : public SceneTest {
protected:
    void TearDown() override {
        // Configurations are kept by name, and a later description under a known name is ignored.
        // Most tests share the name "test", so without this a font could carry over from one test
        // to the next.
        FNTConfigRemoveCache();
        SceneTest::TearDown();
    }
    CCLabelBMFont* label(const char* text, const char* name = "test") {
        // The size leaves out the literal's terminating NUL. A failed create() is reported but
        // still returned as null, since ASSERT_NE cannot be used in a function that returns a
        // value.
        CCLabelBMFont* l = CCLabelBMFont::create(text, name, kFont, sizeof(kFont) - 1, Page());
        EXPECT_NE(l, nullptr);
        return l;
    }
};

// Centre of a glyph, measured from the lower left corner of the label.
struct GlyphAt {
    float x, y;
};

void ExpectGlyphs(CCLabelBMFont* l, const std::vector<GlyphAt>& expected) {
    const auto& glyphs = l->glyphSprites();
    // Must be fatal, as the loop indexes glyphs by the expected count. It ends this helper only;
    // the calling test goes on.
    ASSERT_EQ(glyphs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        EXPECT_FLOAT_EQ(glyphs[i]->getPositionX(), expected[i].x);
        EXPECT_FLOAT_EQ(glyphs[i]->getPositionY(), expected[i].y);
        EXPECT_TRUE(glyphs[i]->isVisible());
    }
}

TEST_F(BMFontTest, DescriptionFieldsAreRead) {
    CCBMFontConfiguration* c = CCBMFontConfiguration::create("test", kFont, sizeof(kFont) - 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getFace(), "Test Sans");
    EXPECT_EQ(c->getLineHeight(), 20);
    EXPECT_EQ(c->getBase(), 16);
    EXPECT_EQ(c->getScaleW(), 64);
    EXPECT_EQ(c->getScaleH(), 32);
    EXPECT_EQ(c->getPageFile(), "test_0.png");
    EXPECT_EQ(c->getPadding().top, 1);
    EXPECT_EQ(c->getPadding().left, 4);
    EXPECT_EQ(c->glyphCount(), 5u);
    const ccBMFontDef* pe = c->glyph(1055);
    ASSERT_NE(pe, nullptr);
    EXPECT_TRUE(pe->rect.equals(CCRect(16, 0, 9, 11)));
    EXPECT_EQ(pe->xOffset, 1);
    EXPECT_EQ(pe->yOffset, 3);
    EXPECT_EQ(pe->xAdvance, 11);
    // Pairs are ordered: A then B is kerned, B then A is not listed and gives 0.
    EXPECT_EQ(c->kerning(65, 66), -2);
    EXPECT_EQ(c->kerning(66, 65), 0);
    EXPECT_EQ(c->skippedLines(), 0u);
}

TEST_F(BMFontTest, GlyphsArePlacedByOffsetsAdvanceAndKerning) {
    CCLabelBMFont* l = label("AB");
    // A: pen 0 + xoffset 1 + half width 4; top 20 - yoffset 2 - half height 5.
    // B: pen 10 - kerning 2 + 0 + 3; 20 - 4 - 6.
    ExpectGlyphs(l, {{5, 13}, {11, 10}});
    EXPECT_TRUE(l->glyphSprites()[1]->getTextureRect().equals(CCRect(8, 0, 6, 12)));
    // The width follows the pen, not the drawn pixels: 10 - 2 + 7 = 15, although B's right edge is
    // at 8 + 6 = 14.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 15);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 20);
    EXPECT_FLOAT_EQ(l->getAnchorPoint().x, 0.5f);
    EXPECT_STREQ(l->getString(), "AB");
}

TEST_F(BMFontTest, LineFeedStartsALineOneLineHeightLowerAndAlignmentShiftsShortLines) {
    CCLabelBMFont* l = label("A\nB");
    // Two lines make the label 40 high, so A sits at 40 - 2 - 5 = 33 and B, on the lower line, at
    // 20 - 4 - 6 = 10.
    ExpectGlyphs(l, {{5, 33}, {3, 10}});  // no kerning across the line break
    EXPECT_FLOAT_EQ(l->getContentSize().width, 10);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 40);
    // The label is as wide as its longest line, 10. B's line is 7 wide, so centring moves it by 3
    // / 2 = 1.5, from 3 to 4.5, and right alignment by the full 3, to 6. A's line fills the width
    // and stays put.
    l->setAlignment(kCCTextAlignmentCenter);
    ExpectGlyphs(l, {{5, 33}, {4.5f, 10}});
    l->setAlignment(kCCTextAlignmentRight);
    ExpectGlyphs(l, {{5, 33}, {6, 10}});
}

TEST_F(BMFontTest, RussianTextIsDecodedFromUtf8) {
    CCLabelBMFont* l = label("\xD0\x9F\xD1\x80");  // "Пр"
    // First letter: 0 + 1 + 4.5 across and 20 - 3 - 5.5 up. Second: the pen has advanced 11, so 11
    // + 0 + 3.5 across and 20 - 6 - 4.5 up.
    ExpectGlyphs(l, {{5.5f, 11.5f}, {14.5f, 9.5f}});
    EXPECT_TRUE(l->glyphSprites()[0]->getTextureRect().equals(CCRect(16, 0, 9, 11)));
    EXPECT_TRUE(l->glyphSprites()[1]->getTextureRect().equals(CCRect(26, 0, 7, 9)));
}

TEST_F(BMFontTest, MissingGlyphIsSkippedAndLogged) {
    testing::internal::CaptureStdout();
    CCLabelBMFont* l = label("A?B");
    const std::string out = testing::internal::GetCapturedStdout();
    // The same positions as for "AB": the missing glyph takes no advance and does not break the
    // pair around it, so the kerning of -2 still applies.
    ExpectGlyphs(l, {{5, 13}, {11, 10}});
    EXPECT_NE(out.find("zorvane: Warning: font test lacks 1 glyph(s)"), std::string::npos);
}

TEST_F(BMFontTest, ShorterTextHidesLeftoverGlyphsAndReservationIsNoLimit) {
    CCLabelBMFont* l = CCLabelBMFont::create();
    l->reserveGlyphs(2);
    EXPECT_GE(l->getTextureAtlas()->getCapacity(), 2u);
    l->setString("AB AB");  // before the font: laid out once it comes
    ASSERT_TRUE(l->setFont("test", kFont, sizeof(kFont) - 1, Page()));
    // The space counts as a glyph although it has no area, and five glyphs outgrow the reservation
    // of two.
    EXPECT_EQ(l->glyphSprites().size(), 5u);
    EXPECT_EQ(l->updateQuads(), 5u);
    l->setString("B");
    // The four glyphs no longer needed drop out of both the quad count and glyphSprites().
    EXPECT_EQ(l->updateQuads(), 1u);
    ExpectGlyphs(l, {{3, 10}});
}

TEST_F(BMFontTest, ColourAndOpacityReachEveryGlyph) {
    CCLabelBMFont* l = label("AB");
    l->setOpacityModifyRGB(false);
    l->setColor(ccc3(10, 20, 30));
    l->setOpacity(128);
    // One glyph more than before, so at least one sprite is made after colour and opacity were
    // set.
    l->setString("BAB");  // new glyphs take them too
    for (CCSprite* glyph : l->glyphSprites()) {
        EXPECT_EQ(glyph->getColor().g, 20);
        EXPECT_EQ(glyph->getOpacity(), 128);
    }
}

TEST_F(BMFontTest, ConfigurationsAreCachedByName) {
    CCBMFontConfiguration* first = FNTConfigLoadData("cached", kFont, sizeof(kFont) - 1);
    const char other[] = "common lineHeight=5\nchar id=65 x=0 y=0 width=1 height=1\n";
    // This text has another line height and no B, so the equal pointer below shows that the name
    // alone decides and the new text is not used.
    CCBMFontConfiguration* second = FNTConfigLoadData("cached", other, sizeof(other) - 1);
    EXPECT_EQ(first, second);
    CCLabelBMFont* a = label("A", "cached");
    CCLabelBMFont* b = label("B", "cached");
    EXPECT_EQ(a->getConfiguration(), first);
    EXPECT_EQ(b->getConfiguration(), first);
    EXPECT_NE(FNTConfigLoadData("other", other, sizeof(other) - 1), first);
}

TEST_F(BMFontTest, GlyphsOutsideTheGivenPageTextureAreSkipped) {
    // The description claims a 64 by 32 page, so parsing accepts both glyphs; the size of the
    // actual texture decides here. A ends at 8 by 10 and fits into 16 by 16.
    CCLabelBMFont* l = CCLabelBMFont::create("AП", "small", kFont, sizeof(kFont) - 1, Page(16, 16));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->glyphSprites().size(), 1u);  // П lies at x 16..25
}

TEST_F(BMFontTest, NoFontOrNoPageIsRefused) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCLabelBMFont::create("A", "x", kFont, sizeof(kFont) - 1, nullptr), nullptr);
    EXPECT_EQ(CCLabelBMFont::create("A", "empty", "", 0, Page()), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("zorvane: Error: font empty: empty description"), std::string::npos);
}

// A bad line costs just itself: in most cases the valid glyph line follows it and must survive as
// the one glyph. Without a usable line height the tallest glyph sets it, which is 10 for that
// line. Parsing fails when no glyph is left.
TEST_F(BMFontTest, BadDescriptionsAreParsedDefensively) {
    const std::string good =
        "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10\n";
    struct Case {
        const char* what;
        std::string text;
        bool parses;
        size_t glyphs;
        int lineHeight;
    };
    // Some entries need care. Id 4294967296 is 2 to the 32nd and would wrap to 0 in 32 bits. In
    // the case with the late page size, 30 + 10 exceeds 32, so the glyph must be dropped although
    // the size is read after it. The text with NUL bytes is built with its length, 34, because the
    // string would otherwise end at the first NUL.
    const Case cases[] = {
        {"no glyph lines", "info face=\"x\"\ncommon lineHeight=20\n", false, 0, 0},
        {"garbage only", std::string("\x01\xff\xfe=\"\"==\n\n\n", 10), false, 0, 0},
        {"no common line: tallest glyph", good, true, 1, 10},
        {"malformed number", "common lineHeight=20\nchar id=6x5 x=0 y=0 width=1 height=1\n" + good,
         true, 1, 20},
        {"missing required field", "common lineHeight=20\nchar id=66 x=0 y=0 height=1\n" + good,
         true, 1, 20},
        {"negative size", "common lineHeight=20\nchar id=66 x=0 y=0 width=-5 height=1\n" + good,
         true, 1, 20},
        {"id past Unicode",
         "common lineHeight=20\nchar id=4294967296 x=0 y=0 width=1 height=1\n" + good, true, 1, 20},
        {"glyph outside the page",
         "common lineHeight=20 scaleW=64 scaleH=32\nchar id=66 x=60 y=0 width=8 height=10\n" + good,
         true, 1, 20},
        {"page size given after the glyphs",
         "char id=66 x=0 y=30 width=8 height=10\n" + good + "common lineHeight=20 scaleH=32\n",
         true, 1, 20},
        {"glyph on another page",
         "common lineHeight=20 pages=2\nchar id=66 x=0 y=0 width=8 height=10 page=1\n" + good, true,
         1, 20},
        {"absurd counts",
         "common lineHeight=99999999999 pages=1\nchars count=999999999999\n" + good, true, 1, 10},
        {"kerning without amount", "kerning first=65 second=66\n" + good, true, 1, 10},
        {"unterminated quote", "info face=\"Broken\n" + good, true, 1, 10},
        {"NUL bytes inside", std::string("common lineHeight=20\n\0\0char id=1\0\n", 34) + good,
         true, 1, 20},
        {"CRLF line ends",
         "common lineHeight=20\r\nchar id=66 x=8 y=0 width=6 height=12 xadvance=7\r\n" + good, true,
         2, 20},
        {"cut off mid-line", "common lineHeight=20\n" + good + "char id=66 x=8 y=", true, 1, 20},
        {"value with unit", "common lineHeight=20\nchar id=66 x=5px y=0 width=1 height=1\n" + good,
         true, 1, 20},
        {"bare words and empty keys", "char =5 id=65 x=0 y=0 width=8 height=10 word\n", true, 1,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        CCBMFontConfiguration* config =
            CCBMFontConfiguration::create("bad", c.text.data(), c.text.size());
        // Ends the capture and discards the text. It must come before the fatal check below,
        // because GoogleTest allows one stdout capture at a time.
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(config != nullptr, c.parses);
        if (!config) continue;
        EXPECT_EQ(config->glyphCount(), c.glyphs);
        EXPECT_EQ(config->getLineHeight(), c.lineHeight);
    }
}

TEST_F(BMFontTest, Utf8DecodingDropsMalformedSequences) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint32_t> points;
        unsigned int invalid;
    };
    // A whole malformed sequence counts once, not once per byte, and an ASCII byte after a broken
    // lead is kept. Two bytes decode as D0 9F: 16 * 64 + 31 = 1055 = 0x41F. Some literals are
    // split because a hex escape would otherwise swallow the following A or B as a digit.
    const Case cases[] = {
        {"ascii", "Ab", {65, 98}, 0},
        {"two bytes", "\xD0\x9F", {0x41F}, 0},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}, 0},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, 0},
        {"stray continuation",
         "A\x80"
         "B",
         {65, 66},
         1},
        {"overlong slash", "\xC0\xAF", {}, 1},
        {"surrogate", "\xED\xA0\x80", {}, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {}, 1},
        {"cut off at the end", "A\xD0", {65}, 1},
        {"lead then ascii",
         "\xE2"
         "A",
         {65},
         1},
        {"invalid lead",
         "\xFF"
         "A",
         {65},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value that no case expects, so the decoder has to write the count even when
        // it is 0.
        unsigned int invalid = 99;
        EXPECT_EQ(ccUtf8ToCodePoints(c.text.data(), c.text.size(), &invalid), c.points);
        EXPECT_EQ(invalid, c.invalid);
    }
}

}  // namespace
}  // namespace scenetest
