// What each rule step reports it changed: the change list a view animates from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board_rules.h"
#include "game_test_support.h"
#include "platform/os.h"

namespace {

// There is no default case, so a compiler that checks enum switches can point here when a cause is
// added. The "?" is reached only by a value outside the four listed, and then shows up in the
// text.
std::string CauseText(MoodCause cause) {
    switch (cause) {
        case MoodCause::Tap:
            return "tap";
        case MoodCause::Look:
            return "look";
        case MoodCause::Chain:
            return "chain";
        case MoodCause::Decay:
            return "decay";
    }
    return "?";
}

// The expected "refused" lines below quote these texts word for word, so a new wording has to go
// into both places. A refused touch lists this one change with no "ticked" beside it.
std::string ReasonText(Refusal reason) {
    switch (reason) {
        case Refusal::CannotBeTapped:
            return "cannot be tapped";
        case Refusal::AlreadyAtNine:
            return "already at nine";
        case Refusal::CannotTurn:
            return "cannot turn";
        case Refusal::DirectionNotAllowed:
            return "direction not allowed";
        case Refusal::AlreadyTheGaze:
            return "already the gaze";
        case Refusal::UnknownDirection:
            return "unknown direction";
        case Refusal::NoStarShown:
            return "no star shown";
        case Refusal::NotValid:
            return "not valid";
    }
    return "?";
}

// One change as a line of text: what, where, and its values.
std::string Describe(const BoardChange& c) {
    const std::string cell = std::to_string(c.cell);
    // Old and new value, such as "5>6" for a lift or "1>2" for a turn from left to right. Only the
    // mood and gaze lines use it; other kinds print the second value alone, such as the stage a
    // star has reached.
    const std::string span = std::to_string(c.from) + ">" + std::to_string(c.to);
    switch (c.kind) {
        case ChangeKind::MoodChanged: {
            std::string text = "mood " + cell + " " + span + " " + CauseText(c.Cause());
            // A negative source means that no other cell caused the change, as with a tap or
            // decay. The test is >= 0 because cell 0 is a real source: "mood 1 5>6 look from 0".
            if (c.source >= 0) text += " from " + std::to_string(c.source);
            return text;
        }
        case ChangeKind::GazeTurned:
            return "gaze " + cell + " " + span;
        case ChangeKind::ChainFormed:
            // A nonzero second id names the older chain that the new one grew or split from, and 0
            // means there was none. This works because chain ids start at 1.
            return "chain " + std::to_string(c.chain) + " formed at " + cell +
                   (c.other ? " from " + std::to_string(c.other) : "");
        case ChangeKind::ChainSplit:
            return "chain " + std::to_string(c.chain) + " split at " + cell + " into " +
                   std::to_string(c.to);
        case ChangeKind::ChainJoined:
            return "joined " + cell;
        case ChangeKind::ChainLeft:
            return "left " + cell;
        case ChangeKind::StarAppeared:
            return "star " + cell + " shows " + std::to_string(c.to);
        case ChangeKind::StarStage:
            return "star " + cell + " stage " + std::to_string(c.to);
        case ChangeKind::StarGone:
            return "star " + cell + " gone";
        case ChangeKind::StarCollected:
            return "star " + cell + " collected " + std::to_string(c.to);
        case ChangeKind::Ticked:
            return "ticked";
        case ChangeKind::LevelWon:
            return "won";
        case ChangeKind::LevelLost:
            return "lost";
        case ChangeKind::Refused:
            return "refused " + cell + " " + ReasonText(c.Reason());
    }
    return "?";
}

// Keeps the order of the list. The tests compare whole vectors, so a change that is missing,
// reported twice or out of order fails.
std::vector<std::string> Described(const BoardChanges& changes) {
    std::vector<std::string> out;
    for (const BoardChange& c : changes) out.push_back(Describe(c));
    return out;
}

// A step: a touch on (column, row) in a direction, or with wait > 0 the clock running.
struct Step {
    int column, row;
    uint8_t direction;
    uint32_t wait;
};

void Play(GameSession& s, const Step& step) {
    // A wait of 0 marks the step as a touch, so WaitMs(0) would not pause but tap the cell at (0,
    // 0).
    if (step.wait > 0)
        s.Wait(step.wait);
    else
        s.Touch(step.column, step.row, step.direction);
}

// Direction 0 stands for a tap; a swipe passes a direction code instead.
constexpr Step Tap(int column, int row) { return {column, row, 0, 0}; }
constexpr Step Swipe(int column, int row, uint8_t direction) { return {column, row, direction, 0}; }
constexpr Step WaitMs(uint32_t ms) { return {0, 0, 0, ms}; }

// Keeps side effects out of the lists. Moods end at 9, so a chain mood of 10 is never reached and
// no chain forms; the decay of 10000 turns and the target of 99 keep wear and wins away.
const std::string kCalm = "$happy:99$decay:10000$ctime:1000$chmod:10";

}  // namespace

// Effects come in the order they spread. For ">>5O >>5S ^^5S" the tap lifts cell 0 to 6, cell 0
// looks right and lifts cell 1, cell 1 looks right and lifts cell 2, and the tick closes the list.
TEST(BoardChanges, EachStepListsWhatItChangedInCascadeOrder) {
    struct Case {
        const char* what;
        // Cases that extend kCalm rely on a later key replacing an earlier one: kCalm + "$happy:1"
        // plays with a target of 1, not 99.
        std::string keys;
        // The change texts number cells row by row from 0, so on the board of three columns and
        // two rows cell 4 is the middle of the second row.
        const char* field;
        std::vector<Step> before;  // played first, their changes not looked at
        // Two direction codes are chosen so that the swing alone would let them pass. 16 is the
        // swing bit for "<^" but no direction by itself, and left with right gives 3, the same
        // value as the swing "<<>>".
        Step step;
        // In the chain case the bonus follows each "joined" line at once, and a smile already
        // lifted is skipped. Cell 4 rises when cell 0 joins, not again for cells 1 and 2, so
        // nothing is left to lift after "joined 2". In the split case the two new halves are
        // reported before the old chain's split, and the cell that left comes last.
        std::vector<std::string> changes;
    } cases[] = {
        {"a tap lifts a smile through two looks", kCalm, ">>5O >>5S ^^5S", {}, Tap(0, 0),
         {"mood 0 5>6 tap", "mood 1 5>6 look from 0", "mood 2 5>6 look from 1", "ticked"}},
        {"a turn takes the look from one smile to the other", kCalm + "$swing:\"<<>>\"",
         "^^5S <<7U ^^5S", {}, Swipe(1, 0, kDirRight),
         {"gaze 1 1>2", "mood 0 5>4 look from 1", "mood 2 5>6 look from 1", "ticked"}},
        {"a rising smile forms a chain whose members lift their neighbours",
         "$happy:99$decay:10000$ctime:1000$chlen:3$chmod:7$chadd:1",
         "<>7S <>6O <>7S\n<>5S <>5S <>5S", {}, Tap(1, 0),
         {"mood 1 6>7 tap", "chain 1 formed at 1", "joined 0", "mood 1 7>8 chain from 0",
          "mood 3 5>6 chain from 0", "mood 4 5>6 chain from 0", "joined 1",
          "mood 0 7>8 chain from 1", "mood 2 7>8 chain from 1", "mood 5 5>6 chain from 1",
          "joined 2", "ticked"}},
        {"a decaying middle smile splits its chain in two",
         "$happy:99$decay:1$ctime:100$chlen:2$chmod:7$chadd:0", "<>7S <>7S <>6O <>7S <>7S",
         {Tap(2, 0)}, WaitMs(130),
         // the tap's second tick, then the turn's
         {"ticked", "ticked", "mood 2 7>6 decay", "chain 2 formed at 0 from 1", "chain 3 formed at 3 from 1",
          "chain 1 split at 2 into 2", "left 2"}},
        {"a chain that rises through an old one grows from it",
         "$happy:99$decay:10000$ctime:1000$chlen:2$chmod:7$chadd:0", "<>7S <>6O <>6O <>7S",
         {Tap(1, 0)}, Tap(2, 0),
         {"mood 2 6>7 tap", "chain 2 formed at 2 from 1", "joined 2", "joined 3", "ticked"}},
        {"time wears a smile down and a sad one loses the level", "$happy:99$decay:1$ctime:100",
         "^^2O", {}, WaitMs(130), {"ticked", "mood 0 2>1 decay", "lost"}},
        {"the last smile to reach 9 wins", kCalm + "$happy:1", "^^8O", {}, Tap(0, 0),
         {"mood 0 8>9 tap", "won", "ticked"}},
        {"a shown star is collected fresh", kCalm + "$stars:{0,50,60}$osdec:10$ostap:2", "=+-- ^^5S",
         {}, Tap(0, 0), {"star 0 collected 3", "ticked"}},
        {"a smile at 9 takes no tap", kCalm, "<<9O", {}, Tap(0, 0), {"refused 0 already at nine"}},
        {"an immobile smile takes no tap", kCalm, "^^5S", {}, Tap(0, 0),
         {"refused 0 cannot be tapped"}},
        {"an empty cell takes no tap", kCalm, ":::: ^^5S", {}, Tap(0, 0),
         {"refused 0 cannot be tapped"}},
        {"a no-look smile keeps its gaze", kCalm + "$swing:\"<<>>\"", "^^5N", {},
         Swipe(0, 0, kDirRight), {"refused 0 cannot turn"}},
        {"a turn towards the board edge changes the gaze alone", kCalm + "$swing:\"<<>>\"", "^^5O", {},
         Swipe(0, 0, kDirLeft), {"gaze 0 4>1", "ticked"}},
        {"a direction the swing leaves out", kCalm + "$swing:\"<<>>\"", "<<5O", {},
         Swipe(0, 0, kDirUp), {"refused 0 direction not allowed"}},
        {"a smile already looking that way", kCalm + "$swing:\"<<>>\"", "<<5O", {},
         Swipe(0, 0, kDirLeft), {"refused 0 already the gaze"}},
        {"a code that is none of the nine directions (it would look at itself)",
         kCalm + "$swing:\"<^\"", "<<5O", {}, Swipe(0, 0, 16), {"refused 0 unknown direction"}},
        {"left and right at once is no direction either", kCalm + "$swing:\"<<>>\"", ">>5O", {},
         Swipe(0, 0, kDirLeft | kDirRight), {"refused 0 unknown direction"}},
        {"a star holder with no star", kCalm, "=--- ^^5S", {}, Tap(0, 0),
         {"refused 0 no star shown"}},
        {"a touch beside the board", kCalm, "^^5O", {}, Tap(3, 0), {"refused -1 not valid"}},
        {"a touch once the level is won", kCalm + "$happy:1", "^^8O ^^5O", {Tap(0, 0)}, Tap(1, 0),
         {"refused 1 not valid"}},
    };
    // Lives for the whole test, and its destructor turns the log back on even when an ASSERT
    // leaves the function early.
    QuietLog quiet;
    for (const Case& c : cases) {
        auto s = Board(c.keys, c.field);
        ASSERT_TRUE(s) << c.what;
        for (const Step& step : c.before) Play(*s, step);
        // Each step starts a new list, so what is compared afterwards comes from this step alone
        // and not from the steps played before it.
        Play(*s, c.step);
        EXPECT_EQ(Described(s->Changes()), c.changes) << c.what;
    }
}

TEST(BoardChanges, TheStartShowsTheFirstStarAndAStepStartsANewList) {
    QuietLog quiet;
    auto s = Board(kCalm + "$stars:{0,50,60}$osdec:1", "=+-- ^^5S");
    ASSERT_TRUE(s);
    // Creating the session already fills a list: the board starts with a tick, and that tick shows
    // the first star.
    EXPECT_EQ(Described(s->Changes()), (std::vector<std::string>{"ticked", "star 0 shows 0"}));
    s->Wait(1016);  // a turn: the star ages
    EXPECT_EQ(Described(s->Changes()), (std::vector<std::string>{"ticked", "star 0 stage 1"}));
    // 2032 spans two tick periods of 1000, so one wait reports two ticks, each followed by what
    // the star did: down to stage 0, then gone.
    s->Wait(2032);
    EXPECT_EQ(Described(s->Changes()),
              (std::vector<std::string>{"ticked", "star 0 stage 0", "ticked", "star 0 gone"}));
    // 16 is far short of a tick, so nothing happens. The list must then be empty rather than still
    // hold the changes of the wait before.
    s->Wait(16);
    EXPECT_TRUE(s->Changes().empty());
}
