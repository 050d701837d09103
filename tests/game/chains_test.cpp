/*
 * Small boards written as text are played through taps or direct mood drops, and what the chain
 * rules leave behind is compared. The tests look at the chain list, the moods, the per-smile
 * neighbour counts, the sound names and the exact log lines or dump text. Output capture is a
 * bracket: it opens just before the step under test and closes right after it, so log lines from
 * building the board or from earlier taps cannot satisfy a check. Log and dump texts are matched
 * letter for letter, so a change of wording in the rules shows up here.
 */
#include "game/chains.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/game_dump.h"
#include "game/game_level.h"
#include "game_test_support.h"

using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The tests append their own keys to this string. A target of 99 is more smiles than these boards
// hold, so no win ends the play, and a decay of 1000 turns is far beyond the few taps made. Moods
// therefore fall only where a test calls Decay.
const std::string kRules = "$happy:99$decay:1000$ctime:1000";

// Drops a smile's mood by one through its own decay, as the clock would.
void Decay(GameSession& s, int column, int row) {
    // The new value is worked out from the base mood, without the delta: base 7 is set to 6. The
    // -1 at the end says that no other cell caused the change. The cell must hold a smile, because
    // the pointer is used without a check.
    SetMood(*s.Level(), CellOf(s, column, row), SmileAt(s, column, row)->baseMood - 1, true,
            MoodCause::Decay, -1);
}

// Gives -1 for a cell without a smile, which keeps it apart from a smile that has 0 chain members
// around it.
std::vector<int> ChainNeighbours(GameSession& s, int row) {
    std::vector<int> out;
    for (int c = 0; c < s.Level()->columns; ++c)
        out.push_back(SmileAt(s, c, row) ? SmileAt(s, c, row)->chainNeighbours : -1);
    return out;
}

}  // namespace

// The tap lifts the middle from 6 to 7, which gives three smiles in a row at the chain mood of 7,
// the required length. Each member then adds 1 to the smiles around it, diagonals included.
TEST(Chains, RisingSmileBuildsAChainThatLiftsItsNeighboursOnce) {
    SoundRecorder sounds;
    auto s = Board(kRules + "$chlen:3$chmod:7$chadd:1", "<>7S <>6O <>7S\n<>5S <>5S <>5S");
    CaptureStdout();
    s->Touch(1, 0, 0);
    const std::string log = GetCapturedStdout();
    EXPECT_EQ(ChainList(*s), (std::vector<std::string>{"2 {0,0} L3 U3"}));
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{8, 8, 8}));
    // The middle of the lower row touches three members and still goes only from 5 to 6: the bonus
    // comes once per smile, not once per member.
    EXPECT_EQ(RowMoods(*s, 1), (std::vector<int>{6, 6, 6}));
    // The counts, unlike the moods, do add up. An end of the chain has one member beside it and
    // the middle has two; below, the corners touch two members and the middle touches three.
    EXPECT_EQ(ChainNeighbours(*s, 0), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(ChainNeighbours(*s, 1), (std::vector<int>{2, 3, 2}));
    // One sound for the new chain, not one for each of its three members.
    EXPECT_EQ(sounds.Count("sfx_lineset"), 1);
    EXPECT_THAT(log, HasSubstr("gleamix: -- InvalidateChainInsert for {1, 0} call...\n"
                               "gleamix: Creating horisontal chain {0, 0} - {2, 0}\n"
                               "gleamix: created linking chain 0x00000001\n"
                               "gleamix: linking {0, 0} with 0x00000001\n"));
    EXPECT_THAT(log, HasSubstr("gleamix: chain linking done\n"
                               "gleamix: == InvalidateChainInsert for {1, 0} done...\n"));
}

// A chain of five loses its middle, which leaves two smiles on each side. With a minimum length of
// 2 both halves live on as chains of their own; with 3 both are too short and nothing is left.
TEST(Chains, DroppingTheMiddleSplitsOrDissolves) {
    struct Case {
        int chainLength;
        std::vector<std::string> chains;
        const char* message;
    } cases[] = {
        {2,
         {"2 {0,0} L2 U2", "2 {3,0} L2 U2"},
         "gleamix: Creating left horisontal sub-chain {0, 0} - {1, 0}"},
        {3, {}, "gleamix: Removing left horisontal sub-chain {0, 0} - {1, 0}"},
    };
    for (const Case& c : cases) {
        auto s = Board(kRules + "$chmod:7$chlen:" + std::to_string(c.chainLength),
                       "<>7S <>7S <>6O <>7S <>7S");
        s->Touch(2, 0, 0);
        EXPECT_EQ(ChainList(*s), (std::vector<std::string>{"2 {0,0} L5 U5"}));
        // The constructor empties the shared sound list, so making the recorder inside the loop
        // keeps the first case's removal sound out of the second case's count.
        SoundRecorder sounds;
        CaptureStdout();
        Decay(*s, 2, 0);
        const std::string log = GetCapturedStdout();
        EXPECT_EQ(ChainList(*s), c.chains) << c.chainLength;
        EXPECT_THAT(log, HasSubstr("gleamix: Splitting horisontal chain {0, 0} - {4, 0}\n" +
                                   std::string(c.message)));
        EXPECT_THAT(log, HasSubstr("gleamix: Finilize removing chains for {2, 0}...\n|||||||||\n"));
        EXPECT_THAT(log, HasSubstr("gleamix: == InvalidateChainRemove  for {2, 0} done..."));
        // The broken chain sounds once in both cases, whether its halves survive or not.
        EXPECT_EQ(sounds.Count("sfx_linerem"), 1);
        EXPECT_EQ(SmileAt(*s, 2, 0)->membershipCount, 0);
    }
}

// The tapped centre completes a horizontal and a vertical chain at the same moment. When it drops
// out, each chain has just one smile left on either side, below the minimum of 2, so both
// dissolve.
TEST(Chains, CrossingJoinsBothAndLeavesBoth) {
    auto s = Board(kRules + "$chmod:7$chlen:2", ":::: <>7S ::::\n<>7S <>6O <>7S\n:::: <>7S ::::");
    SoundRecorder sounds;
    s->Touch(1, 1, 0);
    EXPECT_EQ(ChainList(*s), (std::vector<std::string>{"2 {0,1} L3 U3", "8 {1,0} L3 U3"}));
    // Two chains from one tap share a single sound, while their removal below sounds twice, once
    // per chain.
    EXPECT_EQ(sounds.Count("sfx_lineset"), 1);

    CaptureStdout();
    DumpGameState(s->Level());
    const std::string dump = GetCapturedStdout();
    // A board row takes two lines in the chain dump, the horizontal chain on the first and the
    // vertical one on the second. Only the centre belongs to both, so the second line is blank on
    // its left and right.
    const std::string blank = "|                   ";
    EXPECT_THAT(dump,
                HasSubstr("  01 || 0x00000001 >>3(3) | 0x00000001 >>3(3) | 0x00000001 >>3(3) |\n"
                          "     |" +
                          blank + "| 0x00000002 vv3(3) " + blank + "|\n"));

    CaptureStdout();
    Decay(*s, 1, 1);
    const std::string log = GetCapturedStdout();
    EXPECT_TRUE(ChainList(*s).empty());
    EXPECT_EQ(sounds.Count("sfx_linerem"), 2);
    EXPECT_THAT(log, HasSubstr("gleamix: Removing top vertical sub-chain {1, 0} - {1, 0}\n"
                               "gleamix: Removing bottom horisontal sub-chain {1, 2} - {1, 2}\n"));
}

TEST(Chains, SmileWithoutChainsLogsOnlyTheFirstLine) {
    // The left smile has the chain mood of 7, but its neighbour stands at 5, so it never joins a
    // chain and its drop to 6 has none to break.
    auto s = Board(kRules + "$chmod:7$chlen:2", "<>7O <>5S");
    CaptureStdout();
    Decay(*s, 0, 0);
    const std::string log = GetCapturedStdout();
    EXPECT_THAT(log, HasSubstr("gleamix: -- InvalidateChainRemove for {0, 0} call...\n"
                               "gleamix: -- CleanupChains start..."));
    // The search word must match the log's own spelling. Another spelling would be absent as well,
    // and the check would pass without testing anything.
    EXPECT_EQ(log.find("Finilize"), std::string::npos);
}

// The first two taps make two pairs with a gap at column 2. Filling the gap must leave one chain
// of five that starts at column 0, with both old pairs gone from the list.
TEST(Chains, RisingBetweenTwoChainsMergesThem) {
    auto s = Board(kRules + "$chmod:7$chlen:2", "<>7S <>6O <>6O <>6O <>7S");
    s->Touch(1, 0, 0);
    s->Touch(3, 0, 0);
    EXPECT_EQ(ChainList(*s), (std::vector<std::string>{"2 {0,0} L2 U2", "2 {3,0} L2 U2"}));
    s->Touch(2, 0, 0);
    EXPECT_EQ(ChainList(*s), (std::vector<std::string>{"2 {0,0} L5 U5"}));
}

// One tap builds a chain that swallows an older one; the tick the tap causes then decays
// two smiles, which splits the merged chain twice and dissolves a one-smile rest.
TEST(Chains, BuildMergeSplitAndDissolveWithinOneTap) {
    // A tap costs 5 turns here and smiles decay after 10, so the second tap reaches turn 10 and
    // sets off the decay itself. The last smile, at 6, ends the merged chain at column 4.
    auto s = Board("$happy:99$ctime:1000$decay:10$ctaps:5$chmod:7$chlen:2",
                   "<>7S <>6O <>6O <>7S <>7S <>6S");
    s->Touch(1, 0, 0);  // turn 5: chain {0,0}-{1,0}
    EXPECT_EQ(ChainList(*s), (std::vector<std::string>{"2 {0,0} L2 U2"}));
    CaptureStdout();
    s->Touch(2, 0, 0);  // turn 10
    const std::string log = GetCapturedStdout();
    EXPECT_THAT(log, HasSubstr("gleamix: Creating horisontal chain {0, 0} - {4, 0}"));
    // The smile at column 1 decays first and leaves column 0 alone, too short for a chain. Then
    // column 2 decays and cuts {2, 0} - {4, 0} down to {3, 0} - {4, 0}. With the first pair and
    // the merged chain that makes four chains in turn, hence id 4 in the dump.
    EXPECT_THAT(log, HasSubstr("gleamix: Removing left horisontal sub-chain {0, 0} - {0, 0}\n"
                               "gleamix: Creating right horisontal sub-chain {2, 0} - {4, 0}"));
    EXPECT_THAT(log, HasSubstr("gleamix: Splitting horisontal chain {2, 0} - {4, 0}\n"
                               "gleamix: Creating right horisontal sub-chain {3, 0} - {4, 0}"));

    CaptureStdout();
    s->Dump();
    const std::string dump = GetCapturedStdout();
    std::string columns, dashes, blanks, cells;
    for (int c = 0; c < 6; ++c) {
        char text[32];
        std::snprintf(text, sizeof text, "|       X= %.2d       ", c);
        columns += text;
        dashes += "|-------------------";
    }
    const std::string blank = "|                   ";
    // Each cell text is 20 characters wide, like the header, the dashes and the blank, so the
    // columns line up. This one reads: chain id 4, running right, 2 long, 2 members.
    const std::string member = "| 0x00000004 >>2(2) ";
    const std::string expected =
        "\nDumpGameState ----------------- Turn: 10, Time: 0\n\n"
        ":: CHAIN 0x00000004 (10):  {03, 00} >> 2 (2)\n"
        "\n\n:: Chains states\n"
        "  Y= |" +
        columns +
        "|\n"
        "  ---|" +
        dashes +
        "|\n"
        "  00 |" +
        blank + blank + blank + member + member + blank +
        "|\n"
        "\n\n:: Object states\n"
        "  Y= ||       X= 00  |       X= 01  |       X= 02  |       X= 03  |       X= 04  |       "
        "X= 05  |\n"
        "  00 ||    7 (+7+0)0 |    6 (+6+0)0 |    6 (+6+0)1 |    7 (+7+0)1 |    7 (+7+0)1 |    6 "
        "(+6+0)1 |\n"
        "\nDumpGameState ================= Turn: 10, Time: 0\n\n";
    EXPECT_EQ(dump, expected);
}

TEST(Dump, BoardWithoutChains) {
    auto s = Board(kRules + "$chmod:7", ">>6O <>5S\n::::  =+--");
    // Makes the delta differ from the base, so the dump has to show the three numbers separately:
    // mood 4, base +5, delta -1.
    AddMoodDelta(*s->Level(), CellOf(*s, 1, 0), -1, MoodCause::Look, -1);
    // The dump prints whole seconds and cuts off the rest, so 2500 appears as "Time: 2".
    s->Level()->elapsedTime = 2500;
    CaptureStdout();
    s->Dump();
    const std::string dump = GetCapturedStdout();
    const std::string blank = "|                   ";
    EXPECT_EQ(dump,
              "\nDumpGameState ----------------- Turn: 00, Time: 2\n\n"
              "\n\n:: Chains states\n"
              "  Y= ||       X= 00       |       X= 01       |\n"
              "  ---||-------------------|-------------------|\n"
              "  00 |" +
                  blank + blank +
                  "|\n"
                  "  ---||-------------------|-------------------|\n"
                  "  01 |" +
                  blank + blank +
                  "|\n"
                  "\n\n:: Object states\n"
                  "  Y= ||       X= 00  |       X= 01  |\n"
                  "  00 || >> 6 (+6+0)0 |    4 (+5-1)0 |\n"
                  "  01 ||              |              |\n"
                  "\nDumpGameState ================= Turn: 00, Time: 2\n\n");
}

TEST(Chains, ReleasingALevelWithChainsFreesEverything) {
    // Run under AddressSanitizer: chains, memberships and pending records all go.
    auto s = Board(kRules + "$chmod:6$chlen:2$chadd:2", "<>5O <>5O <>5O\n<>5O <>5O <>5O");
    // Walks the board row by row; i = 4 is column 1, row 1. A tap lifts a 5 to the chain mood of
    // 6, so chains form across both rows as the loop goes on.
    for (int i = 0; i < 6; ++i) s->Touch(i % 3, i / 3, 0);
    // Proves that there are still chains to free when the session is released.
    EXPECT_FALSE(ChainList(*s).empty());
    s.reset();
}

// A mission file found by fuzzing: a chain bonus of 127 with chains of two, on a board where
// smiles look at each other. The mood changes must settle instead of recursing without end.
TEST(Chains, HugeChainBonusReactionSettles) {
    const std::string text =
        "$ctime:1$c00hctapslen:2$chmod:7$chadd:127$chadd:\n[level002]$field:\"<\0067O "
        ">>6\232\232\232O <_^^\n\323wing=+-+ ::::\n\377^\232\232\232O <_^^\n\323wing-+ "
        "::::\n\377^\232\232\232O <_^^\n\323wing=+-+ ::::\n>^4=+-\377\377\377";
    ZSP_UseMemoryOnly();
    SetGameLogEnabled(false);
    GameLevel* level = BuildGameLevelFromText(text, 2, 2);
    ASSERT_TRUE(level);
    StartBoard(*level);
    // Each cell gets a tap and then a turn to the right, until the level ends. A cascade that did
    // not settle would never return from TouchCell, so reaching the checks below is part of the
    // result.
    for (int i = 0; i < level->CellCount() && level->end == LevelEnd::None; ++i) {
        TouchCell(*level, i, 0);
        TouchCell(*level, i, kDirRight);
    }
    for (int i = 0; i < level->CellCount(); ++i)
        if (level->cells[size_t(i)].IsSmile()) {
            // A bonus of 127 is far larger than the mood range, so this shows that moods stay
            // between 1 and 9 however much is added.
            EXPECT_GE(level->cells[size_t(i)].smile.Mood(), 1);
            EXPECT_LE(level->cells[size_t(i)].smile.Mood(), 9);
        }
    CleanupChains(*level, false, true);
    ReleaseGameLevel(level);
    // The switch is global and other tests read the log, so it has to be on again when this one
    // ends.
    SetGameLogEnabled(true);
}
