// The checker's weaker players and the verdicts built on them: each fixture mission breaks
// one rule of level design, and the check names it by level.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/profile.h"
#include "game/game_level.h"
#include "tools/levelcheck/level_check.h"
#include "tools/levelcheck/mission_verdicts.h"

namespace {

// Asks the checker's bot players for moves on single boards, then runs whole missions written as
// text and reads the failures that come back. Board puts kTop before one level and owns what is
// built from it; Mission strings many levels under one kTop and closes with three mission
// sections. Quick narrows a check to one level and variant, and Mentions and All search or join
// the failures. Because kTop comes first, a level writes just the keys in which it differs.
const std::string kTop =
    "$ctime:500$ctaps:1$cturn:1$decay:60000$dtaps:yes$chlen:3$chmod:10$chadd:1$osdec:8"
    "$ostap:0$stars:{60000,60000,60000}$happy:-1$teach:\"tap\"\n";
// Won by tapping, nothing else.
const std::string kTaps = "$field:\"..7O ..7O\n..8O ..8O\"\n";

// A mission of count levels: those given by number, the others kTaps.
std::string Mission(int count, const std::map<int, std::string>& levels) {
    std::string text = kTop;
    for (int n = 1; n <= count; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "[level%.3d]\n", n);
        const auto given = levels.find(n);
        text += name + (given != levels.end() ? given->second : kTaps);
    }
    // Two characters of cost per level. The text before the first pair is eight characters long,
    // so the second character of pair n sits at 9 + 2n: a count of 2 turns four spaces into " 0
    // 0". A change to the key's name moves that offset.
    const std::string costs = "$lcost:\"" + std::string(size_t(count) * 2, ' ') + "\"\n";
    std::string zeros = costs;
    for (int n = 0; n < count; ++n) zeros[size_t(9 + 2 * n)] = '0';
    // The text ends in a newline, so a test can append further sections, as the decay case does
    // with its variant b and c overrides.
    return text + "[missionxa]" + zeros + "[missionxb]" + zeros + "[missionxc]" + zeros;
}

// Level 0 and variant -1 mean no filter; otherwise variant 0 is a and 1 is b, so Quick(12, 1)
// judges level 12b. Five games is also the total that the expected "5 of 5" texts rely on.
CheckOptions Quick(int level, int variant) {
    CheckOptions options;
    options.games = 5;
    options.paceGames = 2;
    options.findPace = false;
    options.onlyLevel = level;
    options.onlyVariant = variant;
    return options;
}

// A substring search, so an expected text may stop just before a number that depends on play.
bool Mentions(const std::vector<std::string>& failures, const std::string& words) {
    for (const std::string& f : failures)
        if (f.find(words) != std::string::npos) return true;
    return false;
}

std::string All(const std::vector<std::string>& failures) {
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    return all;
}

// Owns its level. A test that hands the level to another owner must set the pointer to null, or it
// would be released twice.
struct Board {
    explicit Board(const std::string& level) : level(BuildGameLevelFromText(kTop + level, 1, 0)) {}
    ~Board() { ReleaseGameLevel(level); }
    GameLevel* level;
};

}  // namespace

class PlayerModelsTest : public ::testing::Test {
protected:
    void SetUp() override { ZSP_UseMemoryOnly(); }
};

TEST_F(PlayerModelsTest, TheNewcomerTapsTheSaddestItCanTapAndNeverTurns) {
    // The 3 cannot be tapped ("U"), so the saddest tappable smile is one of the two 5s.
    Board board("[level001]$swing:\"<< >>\"$field:\"..3U ..5O ..6O ..5O\"\n");
    ASSERT_NE(nullptr, board.level);
    std::mt19937 random(1);
    std::vector<int> columns;
    // No move is played between the draws, so each one sees the same board. If the tie were drawn
    // evenly, 40 draws would miss one of the two columns about once in 2^39 runs.
    for (int i = 0; i < 40; ++i) {
        const BotAction move = NewcomerMove(board.level, random);
        EXPECT_EQ(0, move.direction);
        EXPECT_EQ(0, move.row);
        columns.push_back(move.column);
    }
    EXPECT_NE(columns.end(), std::find(columns.begin(), columns.end(), 1));
    EXPECT_NE(columns.end(), std::find(columns.begin(), columns.end(), 3)) << "ties drawn";
    for (int column : columns) EXPECT_TRUE(column == 1 || column == 3) << column;

    // Column -1 is the answer for no tap at all, so it must be checked before a column is used as
    // an index.
    Board full("[level001]$field:\"..9O ..9N\"\n");
    EXPECT_EQ(-1, NewcomerMove(full.level, random).column) << "nothing can rise: it waits";
}

TEST_F(PlayerModelsTest, EveryPlayerStaysWithinTheLegalMoves) {
    const std::string level =
        "[level001]$swing:\"<<|>>\"$stars:{0,60000,60000}"
        "$field:\"=+:: ..3O >>4N ..5U\"\n";
    Board board(level);
    ASSERT_NE(nullptr, board.level);
    GameSession session(board.level, 1, 1, 0);
    board.level = nullptr;  // the session owns it now
    session.SetRecordsResults(false);
    session.Wait(100);  // star 1 shows from turn 0
    // Taken once, after the wait has brought out the star; it stays valid for the loop because the
    // moves are compared and not played.
    const std::vector<BotAction> legal = LegalActions(session.Level());
    std::mt19937 random(3);
    // Without this flag a player that just taps would pass the loop, since taps are legal too.
    bool swiped = false;
    for (int i = 0; i < 60; ++i) {
        const BotAction move = RandomMove(session.Level(), random);
        swiped |= move.direction != 0;
        bool found = false;
        for (const BotAction& a : legal)
            found |= a.column == move.column && a.row == move.row && a.direction == move.direction;
        EXPECT_TRUE(found) << move.column << "," << move.row << " dir " << int(move.direction);
    }
    EXPECT_TRUE(swiped);
    // The star stands in column 0 and the saddest smile, the 3, in column 1, so column 0 shows
    // that a star outranks sadness.
    const BotAction first = NewcomerMove(session.Level(), random);
    EXPECT_EQ(0, first.column) << "the shown star comes first";
    EXPECT_EQ(0, first.row);
}

TEST_F(PlayerModelsTest, ReadsTheIdeasOfALevel) {
    struct Case {
        const char* level;
        uint16_t ideas;
    };
    // Ideas follow from what the board can really use, not from which keys are set. The values in
    // kTop count as none: the first case inherits its chain, decay and star keys and still reads
    // as tapping alone.
    const Case cases[] = {
        {"$field:\"..5O ..5O\"", kIdeaTap},
        {"$field:\">>5O ..5S\"", kIdeaTap | kIdeaLooks | kIdeaUntappable},
        {"$field:\"<<5N ..5O\"", kIdeaTap},  // looks off the board
        {"$swing:\"<< >>\"$field:\"..5O ..5O\"", kIdeaTap | kIdeaTurning},
        {"$swing:\"<<^^\"$field:\"..5O ..5N\"", kIdeaTap | kIdeaTurning | kIdeaDiagonals},
        {"$swing:\"<<^^\"$field:\"..5N ..5S\"", kIdeaTap | kIdeaUntappable},  // nobody turns
        {"$chmod:7$decay:9$field:\"..5O ..5O\"", kIdeaTap | kIdeaChains | kIdeaDecay},
        {"$stars:{5,60000,60000}$field:\"=+++ ..5O\"", kIdeaTap | kIdeaStars},
        {"$stars:{5,6,7}$field:\"..5O ..5O\"", kIdeaTap},  // no holder
    };
    for (const Case& c : cases) {
        Board board(std::string("[level001]") + c.level + "\n");
        ASSERT_NE(nullptr, board.level) << c.level;
        // Compared as names so that a mismatch prints the ideas and not two bit masks.
        EXPECT_EQ(IdeaNames(c.ideas), IdeaNames(IdeasUsed(board.level))) << c.level;
    }
    // One unknown name voids the whole list: "chains+magic" gives 0, not the chains bit.
    EXPECT_EQ(kIdeaChains | kIdeaDecay, IdeasFromNames("chains+decay"));
    EXPECT_EQ(kTeachReview, IdeasFromNames("review"));
    EXPECT_EQ(0, IdeasFromNames("chains+magic"));
    EXPECT_EQ(0, IdeasFromNames(""));
}

TEST_F(PlayerModelsTest, ALevelTheNewcomerWinsFromTwelveOnIsNamed) {
    const std::string text = Mission(12, {});
    for (int variant : {0, 1}) {
        const MissionCheck check = CheckMissionText(text, "m.zcd", Quick(12, variant), nullptr);
        // The filter leaves a single result, and the next line indexes it, so a wrong size has to
        // end the test here.
        ASSERT_EQ(1u, check.results.size());
        const LevelResult& r = check.results[0];
        EXPECT_EQ(5, r.models[int(PlayerModel::Newcomer)].wins);
        EXPECT_EQ(5, r.models[int(PlayerModel::NeverTurns)].wins);
        EXPECT_FALSE(r.CanBeLost());
        // Checks both directions: the same five wins are a failure in variant b and pass without
        // that message in variant a.
        EXPECT_EQ(variant == 1, Mentions(check.failures, "level 12b: the newcomer wins 5 of 5"))
            << All(check.failures);
    }
    // Level 11 is before the weaker players are judged.
    const MissionCheck early = CheckMissionText(text, "m.zcd", Quick(11, 2), nullptr);
    EXPECT_TRUE(early.failures.empty()) << All(early.failures);
}

TEST_F(PlayerModelsTest, EachBrokenRuleIsNamed) {
    struct Case {
        const char* what;
        std::string mission;
        CheckOptions options;
        std::string expected;
    };
    // Offers turning and claims to teach it, yet its 7s and 8s are won by taps alone, which the
    // never-turning bot proves.
    const std::string turnless =
        "$teach:\"turning\"$swing:\"<< >>\"$field:\"<<7O ..7O\n..8O ..8O\"\n";
    // Overrides for single variants of level 1. The rule compares b with c, so its case runs with
    // variant -1 to have both checked.
    const std::string decay = "[level001b]$decay:20[level001c]$decay:30";
    // The first two stars come at turns 1 and 2; the third waits for turn 500, long after this
    // small board is won.
    const std::string lateStar = "$stars:{1,2,500}$teach:\"tap+stars\"$field:\"=+++ ..7O ..7O\"\n";
    const std::string stray = "$swing:\"<<>>^^__\"$field:\"..7O ..8O\"\n";
    // A chain modulus of 8 instead of the 10 in kTop is what makes this level count as using
    // chains.
    const std::string chains = "$chmod:8$field:\"..7O ..7O ..7O\"\n";
    // Sixteen smiles starting at 5, against four at 7 or 8 in kTaps, make the win long when
    // counted at one action a second.
    const std::string chore =
        "$field:\"..5O ..5O ..5O ..5O\n..5O ..5O ..5O ..5O\n"
        "..5O ..5O ..5O ..5O\n..5O ..5O ..5O ..5O\"\n";
    // The first case needs twelve levels because the weaker players are not judged before level
    // 12. Where a text breaks off, as in "(turn ", a measured value follows.
    Case cases[] = {
        {"turning not needed", Mission(12, {{12, turnless}}), Quick(12, 1),
         "level 12b: teaches turning but is won without turning (the never-turning bot wins 5 of "
         "5"},
        {"decay rising", Mission(1, {}) + decay, Quick(1, -1),
         "level 1c: the decay period does not fall from b to c (20 then 30 turns)"},
        {"late star", Mission(1, {{1, lateStar}}), Quick(1, 0),
         "level 1a: star 3 appears at turn 500, after the fastest win (turn "},
        {"stray diagonal", Mission(1, {{1, stray}}), Quick(1, 0),
         "level 1a: uses diagonals, which no level teaches"},
        // Judged on one level, the check still knows which levels teach what.
        {"stray diagonal", Mission(2, {{1, stray}, {2, "$teach:\"turning+diagonals\"" + kTaps}}),
         Quick(1, 0), "level 1a: uses diagonals before level 2 teaches it"},
        {"chains early", Mission(3, {{2, chains}, {3, "$teach:\"chains\"" + kTaps}}), Quick(2, 0),
         "level 2a: uses chains before level 3 teaches it"},
        {"unknown lesson", Mission(1, {{1, "$teach:\"magic\"" + kTaps}}), Quick(1, 0),
         "level 1a: its \"teach\" key names no idea: \"magic\""},
        {"a chore at a calm pace", Mission(1, {{1, chore}}), Quick(1, 0),
         "level 1a: at 1 action a second the full bot's median win takes "},
        {"a board that does not load", Mission(1, {{1, "$field:\"..5O ..5\"\n"}}), Quick(1, 0),
         "level 1a does not load: smile token \"..5\" shorter than four characters"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MissionCheck check = CheckMissionText(c.mission, "m.zcd", c.options, nullptr);
        // The prefix is the file name handed to the check. Other failures may stand beside the
        // expected one, as a fixture can break more than one rule.
        EXPECT_TRUE(Mentions(check.failures, "m.zcd: " + c.expected)) << All(check.failures);
    }
}

TEST_F(PlayerModelsTest, SideBySideWorkersGiveTheSameResults) {
    const std::string text = Mission(
        3,
        {{2, "$decay:9$stars:{2,60000,60000}$teach:\"decay+stars\"$field:\"=+:: ..5O ..6O\"\n"}});
    // No filter, so three levels in three variants give the nine results expected below.
    CheckOptions options = Quick(0, -1);
    // The pace search is on here, so its outcome is put through the comparison as well.
    options.findPace = true;
    const MissionCheck alone = CheckMissionText(text, "m.zcd", options, nullptr);
    options.jobs = 3;
    // The callback appends without a lock, so it counts on being called for one result at a time.
    std::vector<int> order;
    const MissionCheck together = CheckMissionText(
        text, "m.zcd", options, [&](const LevelResult& r) { order.push_back(r.level); });
    ASSERT_EQ(9u, alone.results.size());
    ASSERT_EQ(alone.results.size(), together.results.size());
    for (size_t i = 0; i < alone.results.size(); ++i)
        EXPECT_EQ(ResultRow(alone.results[i]), ResultRow(together.results[i]));
    // Joining the failures compares their order as well as their words.
    EXPECT_EQ(All(alone.failures), All(together.failures));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}), order) << "reported in order";
}
