// A whole level played headless through the session the game scene plays it with, and a
// look-ahead that leaves the game as it found it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/board_rules.h"
#include "game_test_support.h"
#include "platform/os.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Two smiles to cheer to 9 and a star holder whose only star shows from the start.
const std::string kLevel = "$happy:-1$decay:10000$ctime:500$ctaps:1$stars:{0,50,60}$osdec:20";
const std::string kField = ">>8O <<7O =+--";

// Lines of a log in order (each one whole), from the first.
bool HasLinesInOrder(const std::string& log, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line + "\n", at);
        if (found == std::string::npos) return false;
        at = found + line.size();
    }
    return true;
}

}  // namespace

TEST(GameSession, PlaysAWholeLevelToItsRecordedWin) {
    SoundRecorder sounds;
    auto s = Board(kLevel, kField);
    ASSERT_TRUE(s);
    EXPECT_EQ(StarAt(*s, 2, 0)->stage, 2);
    s->Touch(2, 0, 0);  // the fresh star: worth 3
    s->Wait(1000);
    s->Touch(1, 0, 0);  // 7 -> 8
    EXPECT_EQ(s->End(), LevelEnd::None);
    s->Touch(0, 0, 0);  // 8 -> 9
    s->Wait(500);
    CaptureStdout();
    s->Touch(1, 0, 0);  // 8 -> 9: both smiles happy
    const std::string log = GetCapturedStdout();
    EXPECT_EQ(s->End(), LevelEnd::Won);
    EXPECT_TRUE(s->Paused());
    EXPECT_TRUE(HasLinesInOrder(log, {"-------- ", ":: Creating winer game layer [START]",
                                      ":: Creating winer game layer [DONE]"}))
        << log;
    EXPECT_EQ(s->Outcome().starsEarned, 1);
    EXPECT_EQ(s->Outcome().starValues[0], 3);
    EXPECT_EQ(sounds.Count("sfx_evnvict"), 1);
    EXPECT_EQ(sounds.Count("sfx_bonusup"), 1);

    // The game stands: no touch and no time changes it any more.
    const uint16_t turns = s->Level()->turnCounter;
    s->Touch(0, 0, 0);
    s->Wait(5000);
    EXPECT_EQ(s->Level()->turnCounter, turns);
    EXPECT_EQ(s->Level()->tapsUsed, 4);

    CaptureStdout();
    s.reset();
    EXPECT_TRUE(HasLinesInOrder(GetCapturedStdout(),
                                {"gleamix: -- CleanupChains start...",
                                 "gleamix: -- CleanupChains ended...",
                                 "Destroying OBJ_Smile at [01, 01]...",
                                 "Destroying OBJ_Smile at [02, 01]...",
                                 "Destroying OBJ_OStar at [03, 01]..."}));
}

// A hint plays moves on the game and takes them back: the board, its dump and where the
// next level's stars fall are what a game without the hint has.
TEST(GameSession, ALookAheadLeavesTheGameAndTheNextStarsAsTheyWere) {
    QuietLog quiet;
    const std::string keys =
        "$happy:99$decay:4$ctime:200$chlen:2$chmod:7$chadd:1$stars:{2,6,9}$osdec:3"
        "$swing:\"<<>>^^__\"";
    const std::string field = ">>6O <<6O =+++\n=+++ ^^5O __6N\n>>5O =+++ <<4O";
    auto play = [&](bool lookAhead) {
        platform::SeedRandom(4242);
        auto s = Board(keys, field);
        s->Touch(0, 0, 0);
        s->Wait(700);
        if (lookAhead) {
            GameSnapshot saved;
            EXPECT_TRUE(s->Save(&saved));
            s->Touch(1, 0, 0);
            s->Touch(1, 1, kDirLeft);
            s->Wait(3000);
            s->Touch(0, 2, 0);
            EXPECT_TRUE(s->Restore(saved));
        }
        s->Touch(2, 1, 0);
        s->Wait(900);
        SetGameLogEnabled(true);
        CaptureStdout();
        s->Dump();
        std::string result = GetCapturedStdout();
        SetGameLogEnabled(false);
        // the next level's holders draw from where the game left the generator
        auto next = Board(keys, field);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                if (const StarState* star = StarAt(*next, c, r))
                    result += " " + std::to_string(star->thresholds[0]) + "," +
                              std::to_string(star->thresholds[1]) + "," +
                              std::to_string(star->thresholds[2]);
        return result;
    };
    const std::string plain = play(false);
    EXPECT_NE(plain.find("DumpGameState"), std::string::npos);
    EXPECT_EQ(play(true), plain);
}

TEST(GameSession, StarsFallFromTheLevelsOwnStreamStartedFromTheGamesGenerator) {
    QuietLog quiet;
    const std::string keys = "$happy:99$stars:{1,2,3}";
    const std::string field = "=+++ =+++ =+++ =+++";
    platform::SeedRandom(99);
    const uint32_t start = platform::RandomState();
    auto s = Board(keys, field);
    // the generator went on by the draws the holders took, as if they had been its own
    uint32_t stream = start;
    const uint32_t after = s->Level()->randomState;
    int draws = 0;
    while (stream != after && draws < 100) {
        platform::NextRandom(&stream);
        ++draws;
    }
    EXPECT_GT(draws, 0);
    EXPECT_EQ(stream, after);
    EXPECT_EQ(platform::RandomState(), after);
}
