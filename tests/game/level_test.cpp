/*
 * Mission text is followed from single tokens to stored results. The first tests parse smile,
 * swing, board and cost notation; the next build levels from text in memory and check defaults,
 * section order and refusals. The tests on the GameFiles fixture write mission files and check
 * level counts, recorded wins and the unlocking of the next level. Levels built here are raw
 * pointers that each test releases itself. The order of calls matters in the win tests, because
 * each win is judged against the results stored by the ones before it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/app_config.h"
#include "data/sprite_list.h"
#include "data/zpk_container.h"
#include "game/board_notation.h"
#include "game/level_result.h"
#include "game/mission_desc.h"
#include "game/level_clock.h"
#include "game/game_level.h"
#include "game_test_support.h"
#include "support/game_files.h"
#include "support/temp_dir.h"

using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A token is two gaze characters, a mood digit and a letter. Left, right, up and down are 1, 2, 4
// and 8, and a diagonal adds a bit of its own: "<^" is 1 + 4 + 16 = 21. Opposite or unknown pairs
// give 0. The letter, in either case, sets turning and tapping: O both, U turning, N tapping, S
// neither. An unknown letter also turns the gaze into 255.
TEST(BoardNotation, SmileTokens) {
    struct Case {
        const char* token;
        int gaze, mood;
        bool canTurn, canTap;
    } cases[] = {
        {"<^9O", 21, 9, true, true},  {"__5S", 8, 5, false, false}, {"<>3U", 0, 3, true, false},
        {"<<4N", 1, 4, false, true},  {"^_7o", 0, 7, true, true},   {">^2O", 38, 2, true, true},
        {"_<6O", 73, 6, true, true},  {">_1O", 138, 1, true, true}, {"x>5O", 0, 5, true, true},
        {">x5O", 0, 5, true, true},   {"<<xO", 1, 0, true, true},   {"<<5Q", 255, 5, false, false},
        {"^^5s", 4, 5, false, false}, {"<<5u", 1, 5, true, false},
    };
    for (const Case& c : cases) {
        SmileToken t;
        ASSERT_TRUE(ParseSmileToken(c.token, &t)) << c.token;
        EXPECT_EQ(t.gaze, c.gaze) << c.token;
        EXPECT_EQ(t.mood, c.mood) << c.token;
        EXPECT_EQ(t.canTurn, c.canTurn) << c.token;
        EXPECT_EQ(t.canTap, c.canTap) << c.token;
    }
    SmileToken t;
    // Three characters are too few; the letter is missing.
    EXPECT_FALSE(ParseSmileToken("<<5", &t));
}

// The text is read through a window of two characters that moves on by one. "<<>>" holds "<<" = 1,
// "<>" = 0 and ">>" = 2, which makes 3. A single character forms no pair, so the result is 0.
TEST(BoardNotation, SwingPairsOverlap) {
    EXPECT_EQ(ParseSwing("<<>>"), 3);
    EXPECT_EQ(ParseSwing("<^>_"), 16 + 32 + 128);
    EXPECT_EQ(ParseSwing("^^__"), 4 + 8);
    EXPECT_EQ(ParseSwing("<"), 0);
    EXPECT_EQ(ParseSwing(""), 0);
}

TEST(BoardNotation, SplitsLinesAndTokens) {
    std::vector<std::string> tokens;
    int rows = 0;
    // The blank line between the two rows is not counted, and tabs, repeated spaces and a space at
    // the end separate tokens without making empty ones.
    ASSERT_TRUE(SplitBoard("a b c\r\n\r\n\td  e \n", &tokens, &rows));
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(rows, 2);
    std::string big;
    // Makes 1025 tokens, one more than a board may have.
    for (int i = 0; i < 1025; ++i) big += "::::\n";
    EXPECT_FALSE(SplitBoard(big.c_str(), &tokens, &rows));
}

TEST(LevelLoading, ExtraTokensAreMadeButNotPlaced) {
    ZSP_UseMemoryOnly();
    // Five tokens in two rows give 5 / 2 = 2 columns. Tokens then fill the grid in reading order
    // and not by their own line: "::::" is third and lands at column 0, row 1, ">>9O" follows it,
    // and "=-++" is left over.
    GameLevel* level = BuildLevel("$field:\"<<9O =+-+ ::::\n>>9O =-++\"");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->rows, 2);
    EXPECT_EQ(level->columns, 2);
    EXPECT_EQ(level->cells.size(), 5u);
    EXPECT_EQ(level->At(0, 1)->kind, kKindEmpty);
    EXPECT_EQ(level->At(1, 1), &level->cells[3]);
    EXPECT_EQ(level->cells[4].kind, kKindStar);  // beyond the grid
    // Both star holders count, the unplaced one too: masks 5 and 6.
    EXPECT_EQ(level->starSlots[0], 1);
    EXPECT_EQ(level->starSlots[1], 1);
    // Mask 5 stands for slots 0 and 2, mask 6 for slots 1 and 2, so the last slot is counted
    // twice.
    EXPECT_EQ(level->starSlots[2], 2);
    EXPECT_EQ(level->happyCount, 2);
    ReleaseGameLevel(level);
}

TEST(LevelLoading, SectionsApplyInOrderAndLaterKeysWin) {
    const std::string mission =
        "$ctime:100$ctaps:1$cturn:1$decay:5$field:\"<<5O\""
        "[levelxxxb]$ctime:200$ctaps:2"
        "[level002]$ctime:300$cturn:3$decay:\"x\""
        "[level002b]$ctime:400"
        "[level003]$ctime:999";
    GameLevel* level = BuildLevel(mission, 2, 1);
    ASSERT_NE(level, nullptr);
    // The period goes from 100 to 200, 300 and 400 as the top section, "levelxxxb", "level002" and
    // "level002b" apply in turn. The section for level 3 is not used.
    EXPECT_EQ(level->tickPeriod, 400u);
    EXPECT_EQ(level->tapCost, 2);
    EXPECT_EQ(level->turnCost, 3);
    EXPECT_EQ(level->decayPeriod, 5);  // a string is the wrong kind: ignored
    ReleaseGameLevel(level);

    level = BuildLevel(mission, 2, 0);  // variant a: no "b" sections
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->tickPeriod, 300u);
    // Only "levelxxxb" raises the tap cost to 2, and variant a skips it, so the value of the top
    // section stays.
    EXPECT_EQ(level->tapCost, 1);
    ReleaseGameLevel(level);
}

TEST(LevelLoading, KeysOfTheWrongKindAreIgnored) {
    GameLevel* level = BuildLevel(
        "$field:\"<<5O\"$lmove:false$lturn:true$ltaps:7$ltime:false$happy:1.5$block:1"
        "$stars:{1,2}$chlen:yes$light:#FF8000$swing:5$title:\"T\"$music:3");
    ASSERT_NE(level, nullptr);
    // For a limit, false is a real setting that means no limit, stored as the largest value the
    // field can hold. The time limit below works the same way with 32 bits.
    EXPECT_EQ(level->moveLimit, 65535);
    EXPECT_EQ(level->turnLimit, 0);  // true is ignored
    EXPECT_EQ(level->tapLimit, 7);
    EXPECT_EQ(level->timeLimit, 0xFFFFFFFFu);
    EXPECT_EQ(level->happyTarget, 0);
    EXPECT_FALSE(level->block);
    // The key takes three numbers, so a list of two is ignored as a whole and the first threshold
    // stays 0 too.
    EXPECT_EQ(level->starThresholds[0], 0);
    EXPECT_EQ(level->chainLength, 0);
    EXPECT_FLOAT_EQ(level->light[0], 1.0f);
    // Colour bytes are scaled to the range 0 to 1: hex 80 is 128, and 128 / 255 is about 0.5.
    EXPECT_FLOAT_EQ(level->light[1], 128.0f / 255);
    EXPECT_FLOAT_EQ(level->light[2], 0.0f);
    EXPECT_EQ(level->allowedGazes, 0);
    EXPECT_TRUE(level->hasTitle);
    EXPECT_FALSE(level->hasMusic);
    ReleaseGameLevel(level);
}

TEST(LevelLoading, InvalidBoardsAreRefusedWithTheMissionAndLevel) {
    std::string wide;
    for (int i = 0; i < 256; ++i) wide += "<<5O ";
    std::string many;
    // This text breaks two limits, with 1025 tokens in as many rows. The expected reason names the
    // tokens, so that check has to come before the one for rows and columns.
    for (int i = 0; i < 1025; ++i) many += "::::\n";
    std::string tall;
    // 256 rows of one token stay well under the token limit, so only the limit of 255 rows can
    // refuse them.
    for (int i = 0; i < 256; ++i) tall += "::::\n";
    struct Case {
        std::string text, reason;
    } cases[] = {
        {"$ctime:5", "no \"field\""},
        {"$field:\" \r\n \"", "no token"},
        {"$field:\"" + many + "\"", "more than 1024 tokens"},
        {"$field:\"" + wide + "\"", "more than 255 rows or columns"},
        {"$field:\"" + tall + "\"", "more than 255 rows or columns"},
        {"$field:\"<<5O <5\"", "smile token \"<5\" shorter than four characters"},
    };
    for (const Case& c : cases) {
        CaptureStdout();
        GameLevel* level = BuildLevel(c.text, 7, 0);
        const std::string log = GetCapturedStdout();
        EXPECT_EQ(level, nullptr) << c.reason;
        EXPECT_THAT(log, HasSubstr("gleamix: Error: level 7 of mission 1 refused: " + c.reason));
        // On a pass the level is null here. If a bad board was built after all, the loop goes on
        // past the failed check and this call frees it.
        ReleaseGameLevel(level);
    }
}

// The count is the number of smiles at 9, but one smile at mood 1 turns it into -1, however many
// nines stand beside it.
TEST(LevelLoading, HappyCountFromStartingMoods) {
    struct Case {
        const char* field;
        int happy;
    } cases[] = {
        {"<<9O <<9O <<5O", 2},
        {"<<9O <<1O <<9O", -1},
        {"<<9O <<xO", -1},  // no digit: mood 1 as well
        {"::::", 0},
    };
    for (const Case& c : cases) {
        GameLevel* level = BuildLevel(std::string("$field:\"") + c.field + "\"");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->happyCount, c.happy) << c.field;
        ReleaseGameLevel(level);
    }
}

// Costs are read down each column and then across: "1 2" above "3 4" gives 1, 3, 2, 4. In "1 2 9"
// above "3 4" the 9 has nothing below it, so its column is left out.
TEST(StarCosts, ReadColumnByColumn) {
    EXPECT_EQ(ParseStarCosts("1 2 3"), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(ParseStarCosts("1 2\r\n3 4"), (std::vector<uint16_t>{1, 3, 2, 4}));
    EXPECT_EQ(ParseStarCosts("1 2\n3 4\n"), (std::vector<uint16_t>{1, 3, 2, 4}));
    EXPECT_EQ(ParseStarCosts("1 2 9\r\n3 4"), (std::vector<uint16_t>{1, 3, 2, 4}));
    EXPECT_TRUE(ParseStarCosts("").empty());
}



TEST_F(GameFiles, MissionDescriptionAndLevelCount) {
    WriteFile("assets/xdesc/mission1.zcd",
              "$lcost:\"9 9\"$uibot:\"top\"$uimus:{\"a\",\"b\"}"
              "[missionxb]$lcost:\"1 2\r\n3 4\"$uimus:\"m\""
              "[level001]$field:\"<<5O\"[level002a]$field:\"<<5O\"[level003]$field:\"<<5O\"");
    MissionDesc desc = LoadMissionDesc(1, 1);
    EXPECT_EQ(desc.starCosts, (std::vector<uint16_t>{1, 3, 2, 4}));
    EXPECT_EQ(desc.bottomText, "top");
    EXPECT_EQ(desc.music, "m");
    // The same key fills two fields by its kind. The section's text "m" sets the single track, and
    // the list from the top section is kept beside it.
    EXPECT_EQ(desc.musicList, (std::vector<std::string>{"a", "b"}));
    // The top section does have costs, "9 9", and they still do not appear: star costs come only
    // from the variant's own section.
    EXPECT_TRUE(LoadMissionDesc(1, 2).starCosts.empty());  // no "missionxc"
    // Three levels: counted although the mission has fewer than 15.
    EXPECT_EQ(CountMissionLevels(1), 3);
    EXPECT_EQ(CountMissionLevels(2), 0);

    std::string big;
    // Pads the number to three digits, as in "[level007]", which is the form section names have.
    for (int n = 1; n <= 37; ++n) {
        char section[32];
        std::snprintf(section, sizeof section, "[level%.3d]$ctime:1", n);
        big += section;
    }
    WriteFile("assets/xdesc/mission2.zcd", big);
    EXPECT_EQ(CountMissionLevels(2), 37);
    // Levels are counted by another route from here on, so the same questions are asked again and
    // must get the same answers.
    ZSP_Get();  // once the profile exists it answers
    EXPECT_EQ(CountMissionLevels(1), 3);
    EXPECT_EQ(CountMissionLevels(2), 37);
    EXPECT_EQ(CountMissionLevels(3), 0);
}

TEST(LevelLoading, DisplayKeysOfTheGameScene) {
    const std::string ui =
        "[GamingScene]$spr_normal_col:{1,2,3}$spr_nolook_col:{1,2}$spr_freeze_col:{1,2.0,3}"
        "$spr_smile_ofsx:0.5$spr_chain_scal:2$spr_star_scale:3.0$spr_star_sync2:true"
        "$spr_star_size1:{0.5,2.0}$spr_star_fade3:{0.25,1.5}$spr_star_move2:{true,0.1,0.2,0.3}"
        "$spr_star_tong3:{1.0,2.0,3.0,4.0,5.0}$spr_star_shak3:{1.0,2.0}$spr_star_srot3:{-1.0,1.0}"
        "$objs_min_scale:1";
    const std::string mission = "$field:\"<<5O\"";
    ZCD_FilePtr ui_file(ZCD_LoadFromMemory(
        "xdesc/interface.zcd", reinterpret_cast<const uint8_t*>(ui.data()), ui.size(), nullptr));
    ZCD_FilePtr mission_file(ZCD_LoadFromMemory("xdesc/mission1.zcd",
                                                reinterpret_cast<const uint8_t*>(mission.data()),
                                                mission.size(), nullptr));
    GameLevel* level = BuildGameLevel(ui_file.get(), mission_file.get(), 1, 1, 0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->stateColours[0].g, 2);
    EXPECT_EQ(level->stateColours[1].g, 255);  // two values: default
    EXPECT_EQ(level->stateColours[2].g, 255);  // a float among them: default
    EXPECT_FLOAT_EQ(level->smileOffsetX, 0.5f);
    EXPECT_FLOAT_EQ(level->smileOffsetY, 1.0f);
    EXPECT_FLOAT_EQ(level->chainScale, 1.0f);  // an integer is not a float
    EXPECT_FLOAT_EQ(level->minObjectScale, 1.0f);
    const StarDisplay& star = level->starDisplay;
    EXPECT_FLOAT_EQ(star.scale, 3.0f);
    // Star keys are numbered from 1 and the arrays from 0, so "spr_star_sync2" is read back at
    // index 1 and "spr_star_fade3" at index 2.
    EXPECT_TRUE(star.sync[1]);
    EXPECT_FLOAT_EQ(star.size[0][0], 0.5f);
    EXPECT_FLOAT_EQ(star.size[1][0], 3.0f);  // default: the star scale
    EXPECT_FLOAT_EQ(star.fade[2][1], 1.5f);
    EXPECT_TRUE(star.moveOn);
    // The key's list begins with a switch, which goes to moveOn. The three floats after it fill
    // the array, so 0.3 is at index 2.
    EXPECT_FLOAT_EQ(star.move[2], 0.3f);
    EXPECT_FLOAT_EQ(star.tong[4], 5.0f);
    // The key is given with two values, which is the wrong number for it, so the default of 0.5
    // stays.
    EXPECT_FLOAT_EQ(star.shak[0], 0.5f);
    EXPECT_FLOAT_EQ(star.srot[0], -1.0f);
    EXPECT_FLOAT_EQ(star.wait3, 40.0f);
    ReleaseGameLevel(level);
}

TEST_F(GameFiles, WinsAreRecordedAndGateTheNextLevel) {
    WriteFile("assets/xdesc/mission1.zcd",
              "[missionxa]$lcost:\"0 2 9\"[level001]$ctime:1[level002]$ctime:1[level003]$ctime:1");
    GameLevel level;
    // One level object serves for all the wins, and only its first two star slots change. What
    // carries over from win to win is therefore the stored profile, not the level.
    auto win = [&](uint16_t number, uint8_t variant, uint8_t a, uint8_t b) {
        level.starSlots[0] = a, level.starSlots[1] = b, level.starSlots[2] = 0;
        return RecordWin(level, 1, number, variant);
    };
    WinOutcome out = win(1, 0, 3, 0);
    EXPECT_TRUE(out.recorded);
    EXPECT_EQ(out.levelCount, 3);
    EXPECT_EQ(out.variantStars, 1u);
    EXPECT_TRUE(out.nextOffered);  // level 2 costs 2 stars, but level 1 is won
    out = win(1, 0, 3, 1);
    EXPECT_EQ(out.starsEarned, 2);
    EXPECT_EQ(out.starValues[1], 1);
    EXPECT_TRUE(out.nextOffered);
    EXPECT_EQ(*ZSP_LevelWord(1, 1), 0x0642);
    // The better result from before stays stored, and the next level is judged by that, not by
    // this poor win.
    out = win(1, 0, 0, 0);  // worse: nothing stored, the next level stays open
    EXPECT_FALSE(out.recorded);
    EXPECT_TRUE(out.nextOffered);
    out = win(3, 0, 1, 0);
    EXPECT_FALSE(out.nextOffered);      // the last level
    EXPECT_FALSE(out.missionFinished);  // level 2 not won yet
    // A win without stars is still a win. It closes the gap at level 2, so the next win of level 3
    // finishes the mission although it is itself too weak to be recorded.
    win(2, 0, 0, 0);
    out = win(3, 0, 0, 0);
    EXPECT_FALSE(out.recorded);
    EXPECT_TRUE(out.missionFinished);
    // The mission has three levels, so a win for a fourth is not stored, whatever its stars.
    EXPECT_FALSE(win(4, 0, 3, 3).recorded);
    // Variant b has no star costs: its next level stays locked.
    EXPECT_FALSE(win(1, 1, 0, 0).nextOffered);
}

// A win after a hint keeps its first two stars and stores two.
TEST_F(GameFiles, AWinAfterAHintKeepsTwoStars) {
    WriteFile("assets/xdesc/mission1.zcd", "[missionxa]$lcost:\"0\"[level001]$ctime:1");
    GameLevel level;
    level.starSlots[0] = 3, level.starSlots[1] = 2, level.starSlots[2] = 1;
    // The cap keeps the first two slots and empties the third: 3, 2, 1 becomes 3, 2, 0. The same
    // number, 2, goes into the stored word.
    const WinOutcome out = RecordWin(level, 1, 1, 0, kStarsAfterHint);
    EXPECT_EQ(out.starsEarned, 2);
    EXPECT_EQ(out.starValues[0], 3);
    EXPECT_EQ(out.starValues[1], 2);
    EXPECT_EQ(out.starValues[2], 0);
    EXPECT_EQ(ZSP_Stars(*ZSP_LevelWord(1, 1), 0), 2u);
    // The session asks for the cap once a hint is taken.
    const WinOutcome full = RecordWin(level, 1, 1, 1);
    EXPECT_EQ(full.starsEarned, 3);
}

TEST(LevelUnlock, StarsOrTheLevelBeforeOpenALevel) {
    // The cost of a level is at its number minus one, so level 2 costs 3. Enough stars or a win on
    // the level before opens it, but a number outside the list, such as 0 or 4, stays locked even
    // when both hold.
    const std::vector<uint16_t> costs = {0, 3, 6};
    struct Case {
        int level;
        uint32_t stars;
        bool previousWon, open;
    };
    const Case cases[] = {
        {1, 0, false, true},   // costs nothing
        {2, 2, false, false},  // short of its cost, level 1 not won
        {2, 3, false, true},   // its cost met
        {2, 0, true, true},    // level 1 won
        {3, 5, true, true},
        {4, 99, true, false},  // no cost in the list: locked
        {0, 99, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.open, LevelUnlocked(costs, c.level, c.stars, c.previousWon))
            << "level " << c.level << ", " << c.stars << " stars";
    // An empty list locks level 1 too, although it would need no stars; a cost of 0 has to be
    // written down to count.
    EXPECT_FALSE(LevelUnlocked({}, 1, 0, false));
}

TEST(GameInput, GuardRefusesInputWithoutAValidGame) {
    GameLevel level;
    // Called before the capture starts; the text compared below belongs to the three refused calls
    // only.
    EXPECT_TRUE(GameInputValid(true, true, false, true, &level));
    CaptureStdout();
    EXPECT_FALSE(GameInputValid(true, false, false, true, &level));
    EXPECT_FALSE(GameInputValid(true, true, true, true, &level));
    EXPECT_FALSE(GameInputValid(true, true, false, true, nullptr));
    // Comparing the whole output, and not a part of it, proves that each refusal writes exactly
    // one warning.
    EXPECT_EQ(GetCapturedStdout(),
              "gleamix: WARNING - Invalid using CGameDispatcher !!!\n"
              "gleamix: WARNING - Invalid using CGameDispatcher !!!\n"
              "gleamix: WARNING - Invalid using CGameDispatcher !!!\n");
}

TEST_F(GameFiles, LevelCountOfMissionsOfEverySize) {
    // The sizes lie close to 15, 90, 105 and 255, on both sides or right at them, so a count that
    // is off by one near these values is noticed.
    for (int count : {0, 1, 5, 14, 15, 16, 30, 89, 90, 91, 104, 105, 200, 255, 260}) {
        std::string text;
        for (int n = 1; n <= count; ++n) {
            char section[32];
            // Odd levels get a plain section and even ones only an "a" section, so level 2 appears
            // as "[level002a]". Both forms have to count as one level each.
            std::snprintf(section, sizeof section, n % 2 ? "[level%.3d]$a:1" : "[level%.3da]$a:1",
                          n);
            text += section;
        }
        // The file is written anew for each size. Section 0 is added at the end and must not
        // count: with a size of 0 it is the only section, and the answer is still 0.
        WriteFile("assets/xdesc/mission7.zcd", text + "[level000]$a:1");
        // The result stops at 255, so the size of 260 is expected to come back as 255.
        EXPECT_EQ(ZSP_ProbeMissionLevels(7), std::min(count, 255)) << count;
    }
}
