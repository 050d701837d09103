/*
 * Plays small boards built from a key string and a text field, then compares moods, counters,
 * stars, sounds and log text with exact values. Most tests drive the session through Touch and
 * Wait, or set turnCounter and call TickAllCells to reach a chosen turn without the clock. Cells
 * are given as column, then row. A field's moods already include the pushes of the smiles looking
 * at them, so only a change of effect moves a neighbour.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/level_clock.h"
#include "game_test_support.h"
#include "platform/os.h"

using testing::HasSubstr;
using testing::Not;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// No decay, no victory and no chains unless a test asks for them.
const std::string kCalm = "$happy:99$decay:10000$ctime:1000$chmod:10$swing:\"<<>>\"";

}  // namespace

// The neighbour moves by the difference between the old and the new effect, so 6 -> 7 leaves it at
// 5. A refused tap costs no turn, makes no sound and leaves no tick pending.
TEST(SmileRules, TapsRaiseTheMoodAndPushTheLookedAtSmile) {
    SoundRecorder sounds;
    struct Case {
        const char* field;
        std::vector<int> after;
        int taps;
    } cases[] = {
        {"<<9O ^^5S", {9, 5}, 0},  // 10 is outside 1..9: refused
        {">>5O ^^5S", {6, 6}, 1},  // 5 -> 6: effect 0 -> +1
        {">>4O ^^5S", {5, 6}, 1},  // 4 -> 5: effect -1 -> 0
        {">>6O ^^5S", {7, 5}, 1},  // 6 -> 7: no change of effect
        {"^^5S >>5O", {5, 5}, 0},  // an immobile smile ignores taps
    };
    for (const Case& c : cases) {
        auto s = Board(kCalm + "$ctaps:2", c.field);
        ASSERT_TRUE(s);
        s->Touch(0, 0, 0);
        EXPECT_EQ(RowMoods(*s, 0), c.after) << c.field;
        EXPECT_EQ(s->Level()->tapsUsed, c.taps) << c.field;
        EXPECT_EQ(s->Level()->turnCounter, 2 * c.taps) << c.field;
        EXPECT_EQ(s->Level()->tickPending, c.taps > 0) << c.field;
    }
    EXPECT_EQ(sounds.Count("sfx_objtaps"), 3);
}

// The U smile at 7 gives +1 to the one it looks at. Turning right takes that from the left
// neighbour, 5 -> 4, and gives it to the right one, 5 -> 6.
TEST(SmileRules, TurningMovesTheGazeEffect) {
    SoundRecorder sounds;
    auto s = Board(kCalm + "$cturn:4", "^^5S <<7U ^^5S");
    ASSERT_TRUE(s);
    s->Touch(1, 0, kDirUp);    // not allowed by the swing
    s->Touch(1, 0, kDirLeft);  // already looking left
    EXPECT_EQ(s->Level()->turnsUsed, 0);
    s->Touch(1, 0, kDirRight);
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{4, 7, 6}));
    EXPECT_EQ(SmileAt(*s, 1, 0)->gaze, kDirRight);
    EXPECT_EQ(s->Level()->turnsUsed, 1);
    EXPECT_EQ(s->Level()->turnCounter, 4);
    s->Touch(1, 0, 0);  // a frozen smile cannot be tapped: TurnTo(0) is refused
    EXPECT_EQ(s->Level()->turnsUsed, 1);
    EXPECT_EQ(sounds.Count("sfx_objturn"), 1);

    auto diagonal = Board(kCalm + "$swing:\"<^\"", "^^5S ^^5S\n<>5S <<7U");
    diagonal->Touch(1, 1, kDirUpLeft);
    EXPECT_EQ(SmileAt(*diagonal, 0, 0)->Mood(), 6);
    EXPECT_EQ(SmileAt(*diagonal, 0, 1)->Mood(), 4);
}

TEST(SmileRules, DeltaKeepsTheMoodAtMostNine) {
    auto s = Board(kCalm, "^^8O");
    SmileState* smile = SmileAt(*s, 0, 0);
    GameLevel& level = *s->Level();
    // 8 + 3 would be 11, so the base drops from 8 to 6 and the delta of 3 is kept whole: 6 + 3 =
    // 9. The result is the visible change, 1, not the delta asked for.
    EXPECT_EQ(AddMoodDelta(level, 0, 3, MoodCause::Look, -1), 1);
    EXPECT_EQ(smile->Mood(), 9);
    EXPECT_EQ(smile->baseMood, 6);
    EXPECT_EQ(smile->moodDelta, 3);
    EXPECT_EQ(AddMoodDelta(level, 0, 0, MoodCause::Look, -1), 0);
    // Taking the delta back ends at 6, not at the 8 the smile began with: the cut in the base is
    // lasting.
    AddMoodDelta(level, 0, -3, MoodCause::Look, -1);
    EXPECT_EQ(smile->Mood(), 6);
    EXPECT_EQ(SetMood(level, 0, 6, true, MoodCause::Tap, -1), 0);  // same base
}

TEST(SmileRules, DecayFollowsEachSmilesOwnStamp) {
    auto s = Board("$happy:99$chmod:10$decay:3$dtaps:true$ctaps:1", "^^5O ^^5N");
    GameLevel* level = s->Level();
    SmileState* a = SmileAt(*s, 0, 0);
    SmileState* b = SmileAt(*s, 1, 0);
    level->turnCounter = 2;
    TickAllCells(*level);
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{5, 5}));
    level->turnCounter = 3;
    TickAllCells(*level);
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{4, 4}));
    level->turnCounter = 4;
    // The tap lifts a from 4 to 5 and moves only its stamp, so from here the two smiles decay on
    // different turns.
    s->Touch(0, 0, 0);  // turn 5, stamps a
    EXPECT_EQ(a->decayStamp, 5);
    EXPECT_EQ(b->decayStamp, 3);
    // b is due, 6 - 3 = 3, and a is not, 6 - 5 = 1. At turn 8 it is the other way round.
    level->turnCounter = 6;
    TickAllCells(*level);
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{5, 3}));
    level->turnCounter = 8;
    TickAllCells(*level);
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{4, 3}));
}

TEST(SmileRules, BlockKeepsHappySmilesHappy) {
    auto s = Board("$happy:99$chmod:10$decay:1$block:true", "^^9O ^^8O");
    for (uint16_t t = 1; t <= 3; ++t) {
        s->Level()->turnCounter = t;
        TickAllCells(*s->Level());
    }
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{9, 5}));
    // The stamp moves on although the mood was held, so blocked turns do not pile up as overdue
    // decay.
    EXPECT_EQ(SmileAt(*s, 0, 0)->decayStamp, 3);
}

TEST(SmileRules, LongCascadeAlongALine) {
    std::string row;
    for (int i = 0; i < 10; ++i) row += ">>5O ";
    auto s = Board(kCalm, row);
    s->Touch(0, 0, 0);
    EXPECT_EQ(RowMoods(*s, 0), std::vector<int>(10, 6));
    s->Touch(0, 0, 0);  // 6 -> 7: the push does not change
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{7, 6, 6, 6, 6, 6, 6, 6, 6, 6}));

    // Downwards: a sad smile turning to the line pulls every smile one mood down.
    std::string sad = "<<2U ";
    // The first smile looks off the left edge, so its -1 reaches nobody until the turn. S smiles
    // ignore taps but still take and pass on pushes: at 5 -> 4 their effect goes from 0 to -1.
    for (int i = 0; i < 9; ++i) sad += ">>5S ";
    auto t = Board(kCalm, sad);
    t->Touch(0, 0, kDirRight);
    EXPECT_EQ(RowMoods(*t, 0), (std::vector<int>{2, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
}

TEST(SmileRules, CycleOfGazesSettles) {
    // Four smiles looking round a square: every push lands back on the first one.
    auto s = Board(kCalm, ">>5O __5O\n^^5O <<5O");
    // The push goes right, down, left and up: all four reach 6, then the first is pushed again to
    // 7. Its effect is the same at 6 and 7, so nothing is passed on and the cycle stops.
    s->Touch(0, 0, 0);
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{7, 6}));
    EXPECT_EQ(RowMoods(*s, 1), (std::vector<int>{6, 6}));
}

TEST(LevelEnd, VictoryWhenEnoughSmilesAreHappy) {
    SoundRecorder sounds;
    auto s = Board("$happy:3$decay:1000$chmod:10", "^^8O ^^8O ^^9S");
    EXPECT_EQ(s->Level()->happyCount, 1);
    s->Touch(0, 0, 0);
    EXPECT_EQ(s->End(), LevelEnd::None);
    CaptureStdout();
    s->Touch(1, 0, 0);
    const std::string log = GetCapturedStdout();
    EXPECT_EQ(s->End(), LevelEnd::Won);
    EXPECT_THAT(log, HasSubstr(":: Creating winer game layer [START]"));
    EXPECT_THAT(log, HasSubstr(":: Creating winer game layer [DONE]"));
    EXPECT_EQ(sounds.Count("sfx_evnvict"), 1);
    s->Touch(2, 0, 0);  // input after the end is ignored
    s->Wait(5000);
    EXPECT_EQ(s->Level()->turnCounter, 0);
}

TEST(LevelEnd, NegativeTargetMeansEverySmile) {
    auto s = Board("$happy:-1$decay:1000$chmod:10", "^^8O ^^9S ::::");
    // The target becomes the number of smiles on the board; the :::: cell is not one, so 2 and not
    // 3.
    EXPECT_EQ(s->Level()->happyTarget, 2);
    s->Touch(0, 0, 0);
    EXPECT_EQ(s->End(), LevelEnd::Won);
}

TEST(LevelEnd, LossAtMoodOneAndNoVictoryAfterwards) {
    SoundRecorder sounds;
    auto s = Board("$happy:1$decay:1$ctime:100$chmod:10", "^^2O ^^8S");
    CaptureStdout();
    s->Wait(300);
    const std::string log = GetCapturedStdout();
    EXPECT_EQ(s->End(), LevelEnd::Lost);
    EXPECT_EQ(s->Level()->happyCount, -1);
    EXPECT_THAT(log, HasSubstr(":: Creating loser game layer [START]\n"));
    EXPECT_EQ(sounds.Count("sfx_evnlost"), 1);

    // A smile that starts at 1 declares no loss here, but it rules out the victory: the tap brings
    // the other to 9, which would otherwise meet the target of 1.
    auto never = Board("$happy:1$decay:1000$chmod:10", "^^8O ^^1S");
    never->Touch(0, 0, 0);
    EXPECT_EQ(never->End(), LevelEnd::None);
}

TEST(LevelEnd, FirstDeclarationOfACascadeHolds) {
    // Turning the sad smile away lifts B to 9 (victory), then pulls C to 1 (loss).
    auto s = Board("$happy:1$decay:1000$chmod:10$swing:\"<<>>\"", "^^8S <<2U ^^2S");
    CaptureStdout();
    // The order decides the result: the old -1 is lifted before the new one is applied. Both moods
    // change, yet the second end is not declared.
    s->Touch(1, 0, kDirRight);
    const std::string log = GetCapturedStdout();
    EXPECT_EQ(s->End(), LevelEnd::Won);
    EXPECT_EQ(RowMoods(*s, 0), (std::vector<int>{9, 2, 1}));
    EXPECT_THAT(log, Not(HasSubstr("loser")));
}

// Seconds become whole milliseconds by dropping the fraction: 1/60 s is 16.67 ms and gives 16. A
// negative time gives 0, so the unsigned clock cannot wrap.
TEST(Clock, MillisecondsStayExact) {
    EXPECT_EQ(FrameMilliseconds(0.016f), 16u);
    EXPECT_EQ(FrameMilliseconds(1.0f / 60), 16u);
    EXPECT_EQ(FrameMilliseconds(0.001f), 1u);
    EXPECT_EQ(FrameMilliseconds(0.0099f), 9u);
    EXPECT_EQ(FrameMilliseconds(0.0f), 0u);
    EXPECT_EQ(FrameMilliseconds(-1.0f), 0u);

    auto s = Board(kCalm + "$ctime:500", "^^5S");
    for (int i = 0; i < 62; ++i) UpdateGameClock(*s->Level(), FrameMilliseconds(0.016f));
    EXPECT_EQ(s->Level()->elapsedTime, 992u);
}

TEST(Clock, TurnCounterAdvancesEveryTickPeriod) {
    auto s = Board("$happy:99$chmod:10$ctime:500$decay:4", "^^5O");
    s->Wait(1000);
    EXPECT_EQ(s->Level()->elapsedTime, 1000u);
    EXPECT_EQ(s->Level()->turnCounter, 1);  // 512 ms of frames, then a frame of ticks
    // Turns fall on whole frames, so each takes a little over 500 ms: 2000 ms holds three, not
    // four, and the fourth comes within the next 100 ms.
    s->Wait(1000);
    EXPECT_EQ(s->Level()->turnCounter, 3);
    EXPECT_EQ(SmileAt(*s, 0, 0)->Mood(), 5);
    s->Wait(100);
    EXPECT_EQ(s->Level()->turnCounter, 4);
    EXPECT_EQ(SmileAt(*s, 0, 0)->Mood(), 4);  // decayed at turn 4
}

TEST(Stars, EqualThresholdIsNeverShown) {
    platform::SeedRandom(1);
    SoundRecorder sounds;
    auto s = Board(kCalm + "$stars:{5,5,9}", "=+++");
    StarState* star = StarAt(*s, 0, 0);
    EXPECT_EQ(star->nextStar, 0);
    EXPECT_EQ(star->thresholds[1], 5);
    // Turn 5 reaches the thresholds of stars 0 and 1 at once. Only star 0 is shown, and nextStar
    // jumps from 0 to 2.
    s->Level()->turnCounter = 5;
    TickAllCells(*s->Level());
    EXPECT_EQ(star->shownStar, 0);
    EXPECT_EQ(star->stage, 2);
    EXPECT_EQ(star->nextStar, 2);
    EXPECT_EQ(sounds.Count("sfx_bonusap"), 1);
}

TEST(Stars, CollectionStoresTheStageAndWinPacksTheValues) {
    SoundRecorder sounds;
    auto s = Board(kCalm + "$stars:{0,3,900}$osdec:1$ostap:0", "=++- ^^5O");
    StarState* star = StarAt(*s, 0, 0);
    EXPECT_EQ(star->shownStar, 0);  // threshold 0: shown by the start tick
    s->Touch(0, 0, kDirLeft);         // a swipe does not collect
    EXPECT_EQ(star->stage, 2);
    // A tap stores stage + 1, so a fresh star at stage 2 is worth 3.
    s->Touch(0, 0, 0);
    EXPECT_EQ(s->Level()->starSlots[0], 3);
    EXPECT_EQ(s->Level()->tapsUsed, 1);
    // Star 1 appears at turn 3 with stage 2 and, with $osdec 1, loses a stage each turn, down to 0
    // at turn 5. Stage 0 can still be collected and is worth 1.
    for (uint16_t t = 3; t <= 5; ++t) {
        s->Level()->turnCounter = t;
        TickAllCells(*s->Level());
    }
    EXPECT_EQ(star->shownStar, 1);
    EXPECT_EQ(star->stage, 0);
    s->Touch(0, 0, 0);
    s->Touch(0, 0, 0);  // nothing shown any more
    EXPECT_EQ(s->Level()->tapsUsed, 2);
    uint8_t values[3];
    int earned = 0;
    PackWinStars(*s->Level(), values, &earned);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 1);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(earned, 2);
    EXPECT_EQ(sounds.Count("sfx_bonusup"), 2);

    GameLevel packed;
    // Values are packed to the front: a lone 2 in the last slot comes out as values[0].
    packed.starSlots[0] = 0, packed.starSlots[1] = 0, packed.starSlots[2] = 2;
    PackWinStars(packed, values, &earned);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(earned, 1);
}

TEST(Stars, AStarFadesThroughItsStages) {
    SoundRecorder sounds;
    auto s = Board(kCalm + "$stars:{0,999,999}$osdec:2", "=+--");
    StarState* star = StarAt(*s, 0, 0);
    // Shown at turn 0, the star loses a stage every 2 turns until it breaks at turn 6 with -1. It
    // stays there, and the drop sounds once.
    const int8_t stages[] = {2, 1, 1, 0, 0, -1, -1, -1};
    for (uint16_t t = 1; t <= 8; ++t) {
        s->Level()->turnCounter = t;
        TickAllCells(*s->Level());
        EXPECT_EQ(star->stage, stages[t - 1]) << t;
    }
    EXPECT_EQ(star->shownStar, kNoStar);
    EXPECT_EQ(sounds.Count("sfx_bonusdr"), 1);
    s->Touch(0, 0, 0);  // broken: nothing to collect
    EXPECT_EQ(s->Level()->starSlots[0], 0);
}

TEST(Stars, TapCostBringsAStarForward) {
    SoundRecorder sounds;
    auto s = Board(kCalm + "$ctaps:3$stars:{3,999,999}", "=+-- ^^5O");
    // The tap itself costs 3 turns, which reaches the threshold without any clock time. The star
    // is shown before the tap's own sound plays.
    s->Touch(1, 0, 0);
    EXPECT_EQ(StarAt(*s, 0, 0)->shownStar, 0);
    EXPECT_EQ(sounds.Sounds(), (std::vector<std::string>{"sfx_bonusap", "sfx_objtaps"}));
}

TEST(Stars, EachStarGoesToExactlyOneCandidate) {
    int firstHolderWins = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        platform::SeedRandom(seed * 1000003u);
        // Star 0 has three candidates, star 1 has two and star 2 only the first holder. A holder
        // that was not given a star has 0xFFFF as its threshold.
        auto s = Board(kCalm + "$stars:{1,2,3}", "=+++ =++- =+--");
        int holders[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 3; ++i) holders[i] += StarAt(*s, c, 0)->thresholds[i] != 0xFFFF;
        EXPECT_EQ(holders[0], 1) << seed;
        EXPECT_EQ(holders[1], 1) << seed;
        EXPECT_EQ(holders[2], 1) << seed;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s->Level()->starSlots[i], 0) << seed;
        firstHolderWins += StarAt(*s, 0, 0)->thresholds[0] != 0xFFFF;
    }
    // The first holder must win star 0 on some seeds and lose it on others, so the limits are
    // wide.
    EXPECT_GT(firstHolderWins, 5);
    EXPECT_LT(firstHolderWins, 35);
}
