// The level checker's verdicts on small fixture missions: what passes, what fails and how
// the failure names the level.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/profile.h"
#include "support/temp_dir.h"
#include "tools/levelcheck/level_check.h"
#include "tools/tool_run.h"

namespace {

// Mission() puts these keys ahead of the first section, so each level plays by them unless its own
// section sets a key again, as kHopeless does with $decay.
const std::string kTop =
    "$ctime:500$ctaps:1$cturn:1$decay:60000$dtaps:yes$chlen:3$chmod:10$chadd:1$osdec:8"
    "$ostap:0$stars:{1,2,3}$happy:-1$teach:\"tap+stars+decay\"\n";
// Won in a few taps; its three stars show right away.
const std::string kEasy = "$field:\"=+++ ..7O ..7O\n..8O ..8O ..7O\"\n";
// Four smiles that fall faster than anyone can cheer them up.
const std::string kHopeless = "$decay:1$field:\"..2O ..2O\n..2O ..2O\"\n";
// Three smiles that need a quick hand: each loses a mood every six turns unless tapped.
const std::string kHurried = "$decay:6$field:\"=+++ ..6O ..6O ..6O\"\n";

// Builds a mission of numbered levels with star costs for variant a alone. One digit is appended
// to "level00", so at most nine levels fit: a tenth would become "level0010". The costs need one
// number per level, or the checker reports the mismatch as a failure of its own.
std::string Mission(const std::vector<std::string>& levels, const std::string& costs) {
    std::string text = kTop;
    for (size_t i = 0; i < levels.size(); ++i)
        text += "[level00" + std::to_string(i + 1) + "]\n" + levels[i];
    return text + "[missionxa]$lcost:\"" + costs + "\"\n";
}

// Few games keep the tests short, but the counts are also part of the expected messages ("0 of 6
// games"), so change both together. Variant 0 is "a", the one variant Mission() writes costs for.
CheckOptions Quick() {
    CheckOptions options;
    options.games = 6;
    options.paceGames = 4;
    options.onlyVariant = 0;
    return options;
}

// True when at least one failure contains the words as a substring, so a test can name the level
// and the fault without spelling out the whole message.
bool Mentions(const std::vector<std::string>& failures, const std::string& words) {
    for (const std::string& f : failures)
        if (f.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace

class LevelCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ZSP_UseMemoryOnly(); }
};

// The same easy level twice keeps the difficulty curve flat, so neither search depth has a reason
// to report a failure.
TEST_F(LevelCheckTest, EasyLevelsPassWithTheirStars) {
    for (int depth : {1, 2}) {  // one step ahead, and best replies to the best moves
        SCOPED_TRACE(depth);
        CheckOptions options = Quick();
        options.bot.depth = depth;
        const MissionCheck check =
            CheckMissionText(Mission({kEasy, kEasy}, "0 0"), "fixture.zcd", options, nullptr);
        ASSERT_TRUE(check.loaded);
        EXPECT_EQ(2, check.levelCount);
        // One result per level and variant: two levels, with the variant fixed by Quick().
        ASSERT_EQ(2u, check.results.size());
        for (const LevelResult& r : check.results) {
            EXPECT_EQ(r.games, r.wins);
            // The three plus signs of the "=+++" cell in kEasy are the stars on offer.
            EXPECT_EQ(3, r.starsOffered);
            EXPECT_EQ(3, r.maxStars);
            EXPECT_GT(r.medianTurns, 0);
            EXPECT_EQ(PaceLadder().front(), r.slowestPace);  // nothing decays: any pace wins
        }
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(check.failures.empty()) << check.failures.front();
    }
}

// Level 1 is the sound one, level 2 cannot be won, level 3 has no holders and level 4 shows its
// stars too late and costs too much. Each fault has to be reported for its own level and must not
// spill over to levels 1 and 3.
TEST_F(LevelCheckTest, EachFaultIsNamedByLevel) {
    const std::string noHolders = "$field:\"..7O ..7O\n..8O ..8O\"\n";
    std::string lateStars = kEasy;
    // Inserted at the front, the key lands inside the level's own section and replaces the {1,2,3}
    // of kTop for this level only.
    lateStars.insert(0, "$stars:{60000,60001,60002}");
    // Level 4 costs 7 stars, but only level 1 of the three before it has a holder.
    MissionCheck check =
        CheckMissionText(Mission({kEasy, kHopeless, noHolders, lateStars}, "0 0 0 7"),
                         "fixture.zcd", Quick(), nullptr);
    ASSERT_TRUE(check.loaded);
    EXPECT_TRUE(Mentions(check.failures, "fixture.zcd: level 2a: the bot wins 0 of 6 games"));
    EXPECT_TRUE(Mentions(check.failures, "level 4a: stars cannot be reached"));
    // The 3 comes from the holder of level 1 alone, since the boards of levels 2 and 3 have none;
    // 7 is more than 3, so level 4 could not be opened.
    EXPECT_TRUE(
        Mentions(check.failures, "level 4a costs 7 stars, but the levels before it offer only 3"));
    EXPECT_FALSE(Mentions(check.failures, "level 1a"));
    EXPECT_FALSE(Mentions(check.failures, "level 3a")) << "no holders: no stars to reach";
    // A level nobody wins is not won at a calm pace either; stars that never show come after
    // the quickest win.
    EXPECT_TRUE(
        Mentions(check.failures, "level 2a: at 1 action a second the full bot wins only 0"));
    EXPECT_TRUE(
        Mentions(check.failures, "level 4a: star 3 appears at turn 60002, after the fastest"));
    // The checks above name five of the seven messages; the exact count also catches an extra or
    // doubled one.
    EXPECT_EQ(7u, check.failures.size());

    // Three sound levels with two costs: the mismatch has to be the only failure, so its full text
    // is compared.
    check =
        CheckMissionText(Mission({kEasy, kEasy, kEasy}, "0 0"), "fixture.zcd", Quick(), nullptr);
    ASSERT_EQ(1u, check.failures.size());
    EXPECT_EQ("fixture.zcd: variant a has 2 star costs (\"lcost\" of missionxa) for 3 levels",
              check.failures[0]);
}

TEST_F(LevelCheckTest, ADifficultyJumpBreaksTheCurve) {
    const MissionCheck check =
        CheckMissionText(Mission({kEasy, kHurried}, "0 0"), "fixture.zcd", Quick(), nullptr);
    ASSERT_EQ(2u, check.results.size());
    // Checks the measured paces themselves, so a change in how the bot plays can be told from a
    // change in the judging. The factor is the one the threshold test below pins down.
    EXPECT_GT(check.results[1].slowestPace, 1.5 * check.results[0].slowestPace);
    EXPECT_TRUE(Mentions(check.failures, "level 2a: difficulty jumps"));
}

// Feeds hand-made results to JudgeResults, with no game played, so each limit can be hit exactly.
TEST_F(LevelCheckTest, JudgesOnTheThresholds) {
    struct Case {
        int wins;
        int maxStars;
        double paceBefore, pace;
        std::vector<std::string> expected;  // words of each failure, in order
    };
    // Each limit is tried on both sides: 9 wins of 10 pass and 8 fail; a pace going from 1.0 to
    // 1.5 passes and to 1.51 fails.
    const Case cases[] = {
        {9, 3, 1.0, 1.5, {}},                                  // exactly 90 %, 1.5x: passes
        {8, 3, 1.0, 1.0, {"level 2b: the bot wins 8 of 10"}},  // below 90 %
        {9, 2, 1.0, 1.0, {"level 2b: stars cannot be reached (at best 2 of 3"}},
        {10, 3, 1.0, 1.51, {"level 2b: difficulty jumps"}},
        {10, 3, 0.0, 4.0, {}},  // the level before never wins: no curve to keep
    };
    for (const Case& c : cases) {
        LevelResult before, level;
        before.level = 1, level.level = 2;
        // Variant 1 is printed as "b", hence "level 2b" in the expected words.
        before.variant = level.variant = 1;
        before.games = level.games = 10;
        // The level before wins all its games with all its stars, so every failure reported
        // belongs to the level under test.
        before.wins = 10, level.wins = c.wins;
        before.starsOffered = level.starsOffered = 3;
        before.maxStars = 3, level.maxStars = c.maxStars;
        before.slowestPace = c.paceBefore, level.slowestPace = c.pace;
        const std::vector<std::string> failures = JudgeResults({before, level}, "m.zcd");
        // Stops here on a mismatch, because the loop below indexes both lists with one counter.
        // The list can be empty when a failure was expected, so failures[0] needs its own check.
        ASSERT_EQ(c.expected.size(), failures.size()) << (failures.empty() ? "" : failures[0]);
        for (size_t i = 0; i < failures.size(); ++i)
            EXPECT_NE(std::string::npos, failures[i].find(c.expected[i])) << failures[i];
    }
}

// A file that cannot be parsed, here for a section header never closed, leaves loaded false; a bad
// board inside a readable file is reported under its level instead.
TEST_F(LevelCheckTest, RefusesFilesAndBoardsThatDoNotLoad) {
    MissionCheck check =
        CheckMissionText("[level001$field:\"..5O\"", "broken.zcd", Quick(), nullptr);
    EXPECT_FALSE(check.loaded);
    EXPECT_TRUE(Mentions(check.failures, "broken.zcd: the file does not load"));

    check =
        CheckMissionText(Mission({kEasy, "$field:\"\"\n"}, "0 0"), "fixture.zcd", Quick(), nullptr);
    EXPECT_TRUE(Mentions(check.failures, "fixture.zcd: level 2a does not load: no token"));
}

TEST_F(LevelCheckTest, AGameWithoutEndStopsAtItsBudget) {
    // A smile at mood 1 from the start: the level can never be won, nothing decays.
    CheckOptions options = Quick();
    // Neither game can end, so the outOfBudget count below must equal this number.
    options.games = 2;
    options.findPace = false;
    options.bot.gameTimeLimitMs = 30000;
    const MissionCheck check = CheckMissionText(Mission({"$field:\"=+++ ..1O ..5O\"\n"}, "0"),
                                                "fixture.zcd", options, nullptr);
    ASSERT_EQ(1u, check.results.size());
    EXPECT_EQ(2, check.results[0].outOfBudget);
    EXPECT_TRUE(Mentions(check.failures, "some stopped by the time budget"));
}

// Pins the exit codes: 0 when all levels pass, 1 when the check finds failures, 2 when the file is
// missing or an option is out of range.
TEST_F(LevelCheckTest, TheToolExitsByItsVerdict) {
    ScopedWorkingDir dir;
    const std::string good = dir.path() + "/good.zcd", bad = dir.path() + "/bad.zcd";
    // No variant is chosen for this file, so b and c need costs too, which Mission() does not
    // write. The temporary stream closes at the end of the statement, so the file is complete
    // before the tool reads it.
    std::ofstream(good) << Mission({kEasy}, "0")
                        << "[missionxb]$lcost:\"0\"[missionxc]$lcost:\"0\"";
    std::ofstream(bad) << Mission({kEasy, kHopeless}, "0 0");
    const std::string quick = "--check --games 4 --pace-games 3 ";

    ToolRun run = RunTool(GLEAMIX_LEVELCHECK_TOOL, quick + Quoted(good));
    EXPECT_EQ(0, run.exitCode) << run.out;
    // A row for level 1 in variant c shows that the run went on to the last variant.
    EXPECT_NE(std::string::npos, run.out.find("  1c ")) << run.out;

    // Limited to variant a because this file has costs for no other.
    run = RunTool(GLEAMIX_LEVELCHECK_TOOL, quick + "--variant a " + Quoted(bad));
    EXPECT_EQ(1, run.exitCode);
    EXPECT_NE(std::string::npos, run.out.find("FAIL " + bad + ": level 2a: the bot wins 0"))
        << run.out;

    run = RunTool(GLEAMIX_LEVELCHECK_TOOL, quick + Quoted(dir.path() + "/missing.zcd"));
    EXPECT_EQ(2, run.exitCode);
    run = RunTool(GLEAMIX_LEVELCHECK_TOOL, "--games 0 " + Quoted(good));
    EXPECT_EQ(2, run.exitCode);
}
