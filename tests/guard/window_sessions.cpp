// Scripted games through the real game scene in a window, for the guard's recorded log: the
// frozen mission and interface of the guard's fixtures as loose override files, the director stepped in
// fixed 125 ms frames, touches and keys fed through the view, F7 (the state dump) pressed on
// the way. Every log line goes to the file --log names.
//
//     guard_window_sessions --log FILE [GoogleTest flags]
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "game/game_level.h"
#include "platform/input.h"
#include "play_support.h"
#include "support/log_file.h"

namespace {

constexpr float kFrame = 0.125f;               // exact in binary: the clock sees whole milliseconds
constexpr int kDumpKey = platform::kVkF1 + 6;  // F7

class WindowSession : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        view->setFrameCapture(false);
        for (const char* name : {"mission1.zcd", "interface.zcd"}) {
            std::ifstream frozen(
                std::string(GLEAMIX_SOURCE_DIR "/tests/guard/fixtures/assets/xdesc/") + name,
                std::ios::binary);
            ASSERT_TRUE(frozen) << "the guard's frozen " << name << " is missing";
            std::stringstream text;
            text << frozen.rdbuf();
            std::ofstream(folder + "/assets/xdesc/" + name, std::ios::binary) << text.str();
        }
    }

    // Starts a level and passes its help page and intro as a player does.
    void Begin(uint16_t level, uint8_t variant) {
        StartLevel(level, variant);
        for (int i = 0; i < 2; ++i) {
            Key(platform::kVkReturn);
            Frames(4, kFrame);
        }
        Frames(24, kFrame);
        ASSERT_NE(Level(), nullptr);
    }

    // Taps every cell of the board once, row by row, a frame after each.
    void TapAll() {
        for (int row = 0; row < Level()->rows; ++row)
            for (int column = 0; column < Level()->columns; ++column) {
                TapCell(column, row);
                Frames(1, kFrame);
            }
    }
};

TEST_F(WindowSession, TapsWinTheFirstLevel) {
    Begin(1, 0);
    Key(kDumpKey);
    TapCell(0, 0);
    Frames(2, kFrame);
    Key(kDumpKey);
    TapAll();
    Frames(8, kFrame);
    Key(kDumpKey);
    Frames(16, kFrame);
}

TEST_F(WindowSession, KeysCheerAndTurnOnAChainLevel) {
    Begin(12, 1);
    Key(kDumpKey);
    const int moves[] = {platform::kVkReturn, platform::kVkRight,  platform::kVkReturn,
                         platform::kVkDown,   platform::kVkReturn, platform::kVkLeft,
                         platform::kVkReturn};
    for (int key : moves) {
        Key(key);
        Frames(2, kFrame);
    }
    Key(kDumpKey);
    Key(platform::kVkUp, true);
    Frames(2, kFrame);
    Key(platform::kVkRight, true);
    Frames(3, kFrame);
    Key(kDumpKey);
    TapAll();
    Frames(6, kFrame);
    Key(kDumpKey);
    Frames(16, kFrame);
}

TEST_F(WindowSession, StarsComeAndMoodsWearDownWhileTheClockRuns) {
    Begin(24, 2);
    Key(kDumpKey);
    for (int pass = 0; pass < 4; ++pass) {
        Frames(12, kFrame);
        TapAll();
        Key(kDumpKey);
    }
    Frames(80, kFrame);
    Key(kDumpKey);
    Frames(16, kFrame);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string logPath;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--log") && i + 1 < argc) {
            logPath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: guard_window_sessions --log FILE [GoogleTest flags]\n");
            return 2;
        }
    }
    const LogFile log(logPath);
    if (!LogFile::ok(logPath)) {
        std::fprintf(stderr, "guard_window_sessions: cannot write \"%s\"\n", logPath.c_str());
        return 2;
    }
    return RUN_ALL_TESTS();
}
