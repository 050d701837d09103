/*
 * Checks the log console's printed text, its value conversions and the escape sequences built from
 * its settings. Tests that print swap stdout for a capture, which GetCapturedStdout must end
 * before the text can be compared. The sequence tests need no capture, since
 * ConsoleEscapeSequences returns its result as a string.
 */
#include "shell/log_console.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(LogPrint, PrintsOneLineAndReturnsCharactersWritten) {
    CaptureStdout();
    int written = LogPrint("zorvane: Loaded %s (%d)", "x", 7);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out, "zorvane: Loaded x (7)\n");
    EXPECT_EQ(written, int(out.size()));
}

TEST(LogPrint, CutsLongLinesAt1023Bytes) {
    std::string longText(5000, 'a');
    CaptureStdout();
    int written = LogPrint("%s", longText.c_str());
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out, std::string(1023, 'a') + "\n");
    // The count covers what reached stdout: 1023 kept bytes plus the newline, not the 5000 asked
    // for.
    EXPECT_EQ(written, 1024);
}

TEST(LogPrint, AddsNoPrefixAndKeepsPercentArgumentsAsData) {
    CaptureStdout();
    // A second formatting pass over the finished text would read the argument's own %s and look
    // for a value that was never passed.
    LogPrint("%s", "100%s done");
    EXPECT_EQ(GetCapturedStdout(), "100%s done\n");
}

TEST(ConsoleValues, Normalisation) {
    // Bit 15 acts as the sign once the high half is gone, so 0x8000 and 65535 behave like -1,
    // while 65536 leaves 0.
    struct Case {
        int32_t raw;
        int expected;
    } cases[] = {
        {-1, kConsoleLargest},  // negative: as large as possible / automatic
        {0, 0},                 // keep
        {32767, kConsoleKeep},  // 32767 written means keep
        {120, 120},
        {0x10078, 0x78},  // only the low 16 bits count
        {0x8000, kConsoleLargest},
        {65535, kConsoleLargest},
        {65536, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseConsoleValue(c.raw), c.expected) << c.raw;
}

TEST(ConsoleValues, ColourReferenceSwapsRedAndBlue) {
    EXPECT_EQ(ColourToReference(0xFF0000u), 0x0000FFu);
    EXPECT_EQ(ColourToReference(0x123456u), 0x563412u);
    EXPECT_EQ(ColourToReference(0xAB00FF00u), 0x00FF00u);  // top byte dropped
}

TEST(ConsoleSettings, PureRedPaletteEntryReachesTheTerminalAsRed) {
    ConsoleSettings s;
    s.hasColourTable = true;
    // Entries hold red in the low byte, so this stores 0x0000FF; without swapping back, the
    // terminal would get 00/00/ff, blue.
    s.colourTable[1] = ColourToReference(0xFF0000u);
    std::string seq = ConsoleEscapeSequences(s, false);
    EXPECT_NE(seq.find("\x1b]4;1;rgb:ff/00/00\x07"), std::string::npos);
    EXPECT_NE(seq.find("\x1b]4;0;rgb:00/00/00\x07"), std::string::npos);
}

TEST(ConsoleSettings, GeometryFromPixelsAndCellSize) {
    ConsoleSettings s;
    s.left = -20;
    s.top = 40;
    s.width = 800;
    s.height = 480;
    s.fontWidth = 10;
    s.fontHeight = 20;
    std::string seq = ConsoleEscapeSequences(s, true);
    EXPECT_NE(seq.find("\x1b]2;Zorvane Engine -- log output\x07"), std::string::npos);
    EXPECT_NE(seq.find("\x1b[3;-20;40t"), std::string::npos);
    // Rows come before columns: 480 / 20 = 24 and 800 / 10 = 80.
    EXPECT_NE(seq.find("\x1b[8;24;80t"), std::string::npos);
    EXPECT_EQ(seq.find("\x1b]4;"), std::string::npos);  // no palette given

    s.fontWidth = s.fontHeight = kConsoleKeep;  // kept cell: a default cell size applies
    // The expected 30 rows and 100 columns match a cell 8 wide and 16 high.
    EXPECT_NE(ConsoleEscapeSequences(s, false).find("\x1b[8;30;100t"), std::string::npos);

    s.width = kConsoleLargest;
    EXPECT_NE(ConsoleEscapeSequences(s, false).find("\x1b[9;1t"), std::string::npos);
}

TEST(LogConsole, BannerCarriesTheProgramVersion) {
    CaptureStdout();
    ConsoleHandle handle = CreateLogConsole(ConsoleSettings{});
    std::string out = GetCapturedStdout();
    EXPECT_NE(handle, kNoConsole);
    EXPECT_EQ(LogConsoleHandle(), handle);
    // Searching backwards from position 0 can match only there, so this is a prefix check.
    EXPECT_EQ(out.rfind("==== Zorvane Engine\n==== ", 0), 0u);
    EXPECT_NE(out.find("\n==== Game version: 1.0   revision: 384   build: 14341\n"
                       "----------------------------------------------\n"),
              std::string::npos);
    // Captured output is not a terminal: no escape sequences are written.
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
}
