// Labels in the game's fonts from the built container: the font is found by its short name,
// the glyph room follows the text's characters within its bounds, and a font without its
// files gives a label that shows nothing.
#include "view/fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "data/zpk_container.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCTextureAtlas.h"

using scenegraph::CCLabelBMFont;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

class FontsTest : public testing::Test {
protected:
    // Opens the container before each test that reads a font. A failed assertion here skips the
    // test body, so a missing container is reported once and not as a series of font errors.
    void SetUp() override { ASSERT_EQ(ZPK_Open(), 1) << "assets.zpk must be built"; }
};

// Uses no fixture, since the room is worked out from the text alone. The cases sit on both sides
// of the lower bound (16 and 17 characters) and at and beyond the upper one (64 and 100).
TEST(LabelGlyphRoom, CharactersKeptBetweenSixteenAndSixtyFour) {
    // Cyrillic letters take two bytes each in UTF-8, so counting bytes would give far more room
    // than the 20 expected.
    const std::string russian20 = "Звёздочки за уровень";  // 20 characters, 37 bytes
    const std::string x64(64, 'x'), x100(100, 'x');
    struct Case {
        const char* text;
        unsigned room;
    } cases[] = {
        {nullptr, 16},
        {"", 16},
        {"abc", 16},
        {"sixteen chars ok", 16},
        {"seventeen chars!!", 17},
        {x64.c_str(), 64},
        {x100.c_str(), 64},
        {russian20.c_str(), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(LabelGlyphRoom(c.text), c.room);
    }
}

TEST_F(FontsTest, TextLabelShowsItsTextInTheNamedFont) {
    CCLabelBMFont* label = FNT_CreateTextLabel("FPS:60.00", "osd_debug");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getConfiguration(), nullptr) << "fonts/osd_debug.fnt was read";
    EXPECT_EQ(label->getConfiguration()->getName(), "osd_debug");
    EXPECT_STREQ(label->getString(), "FPS:60.00");
    // One sprite for each of the nine characters, while the atlas still has the minimum room of
    // 16.
    EXPECT_EQ(label->glyphSprites().size(), 9u);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 16u);
}

TEST_F(FontsTest, LongTextsShowWholeBeyondTheReservedRoom) {
    const std::string text(100, 'W');
    CCLabelBMFont* label = FNT_CreateTextLabel(text.c_str(), "osd_debug");
    ASSERT_NE(label, nullptr);
    // The reserved room is only a starting size: 100 characters exceed the maximum of 64, and the
    // atlas has to grow rather than cut the text.
    EXPECT_EQ(label->glyphSprites().size(), 100u);
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), kLabelGlyphRoomMax);
    // the same text again in another label of the font: the description is shared
    CCLabelBMFont* again = FNT_CreateTextLabel(text.c_str(), "osd_debug");
    // Compares the pointers, so an equal copy of the description would fail.
    EXPECT_EQ(again->getConfiguration(), label->getConfiguration());
}

TEST_F(FontsTest, EmptyLabelHasTheFontAndNoText) {
    CCLabelBMFont* label = FNT_CreateLabel("gui_h-body");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->getConfiguration(), nullptr);
    EXPECT_STREQ(label->getString(), "");
    EXPECT_TRUE(label->glyphSprites().empty());
    // Text set later goes through the font loaded at creation: six letters in twelve bytes must
    // give six sprites.
    label->setString("Привет");
    EXPECT_EQ(label->glyphSprites().size(), 6u) << "the help font has Cyrillic letters";
}

// A font without its files gives an empty label; its missing page is named once, however
// many labels ask for it.
TEST_F(FontsTest, FontWithoutFilesGivesAnEmptyLabelAndIsNamedOnce) {
    CaptureStdout();
    CCLabelBMFont* label = FNT_CreateTextLabel("hidden", "no_such_font");
    FNT_CreateTextLabel("again", "no_such_font");
    const std::string log = GetCapturedStdout();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getConfiguration(), nullptr);
    EXPECT_TRUE(label->glyphSprites().empty());
    EXPECT_EQ(log,
              "zorvane: Error: Picture \"fonts/no_such_font_0.png\" is missing; what shows it "
              "stays empty\n");
    EXPECT_NE(FNT_CreateTextLabel("x", nullptr), nullptr);
}

}  // namespace
