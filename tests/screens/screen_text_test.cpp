// Texts the screens write without a window: level numbers and star counts of the level
// select, the credits' version placeholders, and the level select's layout keys.
#include <gtest/gtest.h>

#include <string>

#include "data/zcd_file.h"
#include "screens/credits.h"
#include "screens/level_select.h"

namespace {

const int32_t kVersion[4] = {1, 0, 384, 14341};

TEST(LevelSelectTexts, LevelNumbersSpaceTheirDigitsFromTen) {
    const struct {
        int level;
        const char* text;
    } rows[] = {{1, "1"}, {7, "7"}, {9, "9"}, {10, "1 0"}, {12, "1 2"}, {31, "3 1"}, {99, "9 9"}};
    for (const auto& row : rows) EXPECT_EQ(LevelNumberText(row.level), row.text) << row.level;
}

TEST(LevelSelectTexts, StarCountsAreRightAlignedInThreePlaces) {
    const struct {
        int stars;
        const char* text;
    } rows[] = {{0, "  0"}, {5, "  5"}, {10, " 10"}, {99, " 99"}, {100, "100"}, {120, "120"}};
    for (const auto& row : rows) EXPECT_EQ(StarCountText(row.stars), row.text) << row.stars;
}

TEST(LevelSelectTexts, StarBadgesFollowTheStarCount) {
    EXPECT_STREQ(StarBadgeSprite(1), "gui_s-btn21");
    EXPECT_STREQ(StarBadgeSprite(2), "gui_s-btn22");
    EXPECT_STREQ(StarBadgeSprite(3), "gui_s-btn23");
    EXPECT_STREQ(StarBadgeSprite(0), "gui_s-btn24");  // won without a star
}

TEST(CreditsPlaceholders, VersionNumbersAndThePlatformName) {
    const struct {
        const char* text;
        const char* shown;
    } rows[] = {
        {"Version %1.%2.%3", "Version 1.0.384"},
        {"%4", "14341"},
        {"%7 and %x", "Linux and Linux"},  // any other character: the platform
        {"no placeholder", "no placeholder"},
        {"100%", "100%"},                     // a trailing "%" prints as written
        {"%1 of 100%", "1 of 100%"},          // also with placeholders before it
        {"%1%2%3%4%1%2", "10384143411%2"},    // only five are replaced
        {"%1%2%3%4%1%2d", "10384143411%2d"},  // the sixth stays even when it reads like one
        {"%n%s%p", "LinuxLinuxLinux"},        // conversions of the text become the name
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FillVersionPlaceholders(row.text, kVersion), row.shown) << row.text;
}

TEST(CreditsPlaceholders, NegativeAndLargeVersionNumbersPrintWhole) {
    const int32_t version[4] = {-1, 2147483647, 0, -2147483647 - 1};
    EXPECT_EQ(FillVersionPlaceholders("%1 %2 %3 %4", version), "-1 2147483647 0 -2147483648");
}

ZCD_File* Layout(const std::string& text) {
    return ZCD_LoadFromMemory("xdesc/interface.zcd", reinterpret_cast<const uint8_t*>(text.data()),
                              text.size(), nullptr);
}

TEST(LevelSelectLayoutKeys, MissingOrMistypedKeysKeepTheirDefaults) {
    ZCD_FilePtr file(Layout(
        "[LevelSelect]$btn_btn0u_spos:{0.25, 0.5}$btn_btn1b_spos:{1, 2}"  // integers: ignored
        "$fnt_stars_aclr:#102030$fnt_lvnum_aclr:1.5$fnt_lvreq_sofs:{3, -4}"
        "$btn_lvico_rpos:{0.2, 0.3}$spr_stars_srec:{0.1}"));
    ASSERT_TRUE(file);
    LevelSelectLayout layout;
    layout.Read(file.get());
    EXPECT_FLOAT_EQ(layout.backPos[0], 0.25f);
    EXPECT_FLOAT_EQ(layout.backPos[1], 0.5f);
    EXPECT_FLOAT_EQ(layout.prevPos[0], 0.108f);
    EXPECT_EQ(layout.starsColour.r, 0x10);
    EXPECT_EQ(layout.starsColour.g, 0x20);
    EXPECT_EQ(layout.starsColour.b, 0x30);
    EXPECT_EQ(layout.numberColour.r, 253);  // a float is no colour
    EXPECT_EQ(layout.costShadowOffset[0], 3);
    EXPECT_EQ(layout.costShadowOffset[1], -4);
    EXPECT_FLOAT_EQ(layout.starsBox[0], 0.892f);  // one value is no pair
    // The grid's top margin defaults to what three rows of the cell height leave.
    EXPECT_NEAR(layout.margin[1], 1 - 3 * 0.3f, 1e-6);
}

TEST(LevelSelectLayoutKeys, AFileWithoutTheSectionKeepsEveryDefault) {
    ZCD_FilePtr file(Layout("[GamingScene]$btn_btn0u_spos:{0.25, 0.5}"));
    ASSERT_TRUE(file);
    LevelSelectLayout layout;
    layout.Read(file.get());
    EXPECT_FLOAT_EQ(layout.backPos[0], 0.554f);
    EXPECT_FLOAT_EQ(layout.backBox[1], 0.194f);
    EXPECT_FLOAT_EQ(layout.cell[1], 0.246f);
    EXPECT_NEAR(layout.margin[1], 1 - 3 * 0.246f, 1e-6);
    EXPECT_FLOAT_EQ(layout.numberPos[0], 0.525f);
    EXPECT_EQ(layout.numberShadowOffset[0], 2);
    EXPECT_EQ(layout.costColour.g, 17);
}

}  // namespace
