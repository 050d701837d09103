/*
 * Checks how console settings are read from configuration text: ConsoleOutput gives a new settings
 * value or nothing, and ConsolePalette then fills the colour table of a settings value the caller
 * already holds. Short texts cover good and malformed values, and the configuration in the source
 * tree must give no console output.
 */
#include "shell/console_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/config_text.h"


TEST(ConsoleSettings, ConsoleOutputAndPalette) {
    ZCD_FilePtr c = ConfigFromText(
        "$ConsoleOutput:{-10,20,640,-1,32767,-1,\"DejaVu Sans Mono\",54,0,16,65001}"
        "$ConsolePalette:{0,#FF0000,2,3,4,5,6,7,8,9,10,11,12,13,14,15}");
    auto console = ReadConsoleOutput(c.get());
    ASSERT_TRUE(console);
    EXPECT_EQ(console->left, -10);
    EXPECT_EQ(console->top, 20);
    EXPECT_EQ(console->width, 640);
    EXPECT_EQ(console->height, kConsoleLargest);
    // The fifth value, 32767, reads as keep, as does the font width of 0, while -1 reads as
    // largest.
    EXPECT_EQ(console->bufferColumns, kConsoleKeep);
    EXPECT_EQ(console->bufferLines, kConsoleLargest);  // -1: 32767 lines
    EXPECT_EQ(console->faceName, "DejaVu Sans Mono");
    EXPECT_EQ(console->fontFamily, 54);
    EXPECT_EQ(console->fontWidth, kConsoleKeep);
    EXPECT_EQ(console->fontHeight, 16);
    EXPECT_EQ(console->codePage, 65001);
    ConsoleSettings settings = *console;
    ASSERT_TRUE(ReadConsolePalette(c.get(), &settings));
    // Red moves from the top byte of #FF0000 to the lowest byte of the table entry.
    EXPECT_EQ(settings.colourTable[1], 0x0000FFu);

    ZCD_FilePtr bad = ConfigFromText("$ConsoleOutput:{0,0,640,480,0,0,7,0,0,0,0}$ConsolePalette:{1,2,3}");
    EXPECT_FALSE(ReadConsoleOutput(bad.get()));  // value 7 must be a string
    // Three colours fail where sixteen were accepted above.
    EXPECT_FALSE(ReadConsolePalette(bad.get(), &settings));
}

TEST(ConsoleSettings, AbsentFromTheShippedConfiguration) {
    std::ifstream in(std::string(GLEAMIX_SOURCE_DIR) + "/assets/config.zcd", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // Off by default: present only as comments.
    EXPECT_FALSE(ReadConsoleOutput(ConfigFromText(text.str()).get()));
    EXPECT_FALSE(ReadConsoleOutput(ConfigFromText("$Fullscreen:yes").get()));
    EXPECT_FALSE(ReadConsoleOutput(nullptr));
}
