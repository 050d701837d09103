// The hint: the move it suggests is the level checker's bot's move on the same board, and
// taking a hint changes nothing about the game (board, clock, random stream, stars to come).
#include <gtest/gtest.h>

#include "game/move_hint.h"
#include "game_test_support.h"
#include "platform/os.h"

namespace {

const char* const kKeys =
    "$ctime:300$ctaps:1$cturn:1$decay:15$dtaps:yes$chlen:2$chmod:7$chadd:1$osdec:6$ostap:0"
    "$stars:{1,4,8}$happy:-1";

struct HintBoard {
    const char* name;
    const char* keys;
    const char* field;
    int moves;  // moves played (the first legal one, then a second of clock) before the hint
};

// A board the hint's copy is made from, started on a fixed generator state.
std::unique_ptr<GameSession> Started(const HintBoard& b, uint32_t random = 4242) {
    platform::SetRandomState(random);
    return Board(b.keys, b.field);
}

void PlayOn(GameSession& session, int moves) {
    for (int i = 0; i < moves && session.End() == LevelEnd::None; ++i) {
        const std::vector<BotAction> legal = LegalActions(session.Level());
        if (!legal.empty()) session.Touch(legal[0].column, legal[0].row, legal[0].direction);
        session.Wait(1000);
    }
}

MoveHint HintFor(const HintBoard& b) {
    return MoveHint(Started(b, 1));  // its own copy, started from another generator state
}

const HintBoard kBoards[] = {
    {"one tap wins", kKeys, "..9O ..8O\n..9O ..9O\n", 0},
    {"chains and a star, mid-game", kKeys, "=+++ >>6O <<6O ..5N\n..6O >>5O ..6O __6U\n", 3},
    {"turns allowed, later", "$ctime:300$ctaps:1$cturn:1$decay:40$chlen:3$chmod:7$chadd:1"
                             "$osdec:6$ostap:0$stars:{1,4,8}$happy:-1$swing:\"<<>>^^__<<\"",
     ">>4O ..7O <<5O\n^^6O ..3O __6O\n..7O >>6O ..5U\n", 3},
};

}  // namespace

class MoveHintTest : public ::testing::Test {
protected:
    void SetUp() override { SetGameLogEnabled(false); }
    void TearDown() override { SetGameLogEnabled(true); }
};

TEST_F(MoveHintTest, SuggestsTheCheckersMoveOnTheBoard) {
    for (const HintBoard& b : kBoards) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<GameSession> game = Started(b);
        ASSERT_TRUE(game);
        PlayOn(*game, b.moves);
        ASSERT_EQ(game->End(), LevelEnd::None);
        MoveHint hint = HintFor(b);
        BotAction suggested;
        ASSERT_TRUE(hint.Suggest(*game, &suggested));

        // The checker's bot, with its own options and the hint's seed, on the game itself.
        const BotOptions checkerOptions;  // the bot keeps a reference to its options
        LevelBot checker(*game, checkerOptions, MoveHint::kSeed);
        const BotAction expected = checker.Choose();
        EXPECT_EQ(suggested.column, expected.column);
        EXPECT_EQ(suggested.row, expected.row);
        EXPECT_EQ(suggested.direction, expected.direction);
    }
    // The winning tap is the one a player would want to be shown.
    std::unique_ptr<GameSession> game = Started(kBoards[0]);
    MoveHint hint = HintFor(kBoards[0]);
    BotAction move;
    ASSERT_TRUE(hint.Suggest(*game, &move));
    EXPECT_EQ(move.column, 1);
    EXPECT_EQ(move.row, 0);
    EXPECT_EQ(move.direction, 0);
}

TEST_F(MoveHintTest, LeavesTheGameAsAGameWithoutTheHint) {
    const HintBoard& b = kBoards[1];
    std::unique_ptr<GameSession> plain = Started(b);
    std::unique_ptr<GameSession> hinted = Started(b);
    ASSERT_TRUE(plain && hinted);
    PlayOn(*plain, 2);
    PlayOn(*hinted, 2);
    const uint32_t generator = platform::RandomState();
    MoveHint hint = HintFor(b);
    platform::SetRandomState(generator);
    BotAction move;
    ASSERT_TRUE(hint.Suggest(*hinted, &move));
    EXPECT_EQ(platform::RandomState(), generator);
    EXPECT_EQ(Fingerprint(*hinted), Fingerprint(*plain));
    // Stars keep coming where they would have: the clock runs on long past the next ones.
    PlayOn(*plain, 6);
    PlayOn(*hinted, 6);
    EXPECT_EQ(Fingerprint(*hinted), Fingerprint(*plain));
}

TEST_F(MoveHintTest, NoSuggestionOnceTheLevelHasEnded) {
    std::unique_ptr<GameSession> game = Started(kBoards[0]);
    ASSERT_TRUE(game);
    game->Touch(1, 0, 0);
    ASSERT_EQ(game->End(), LevelEnd::Won);
    MoveHint hint = HintFor(kBoards[0]);
    BotAction move;
    EXPECT_FALSE(hint.Suggest(*game, &move));
    EXPECT_LT(move.column, 0);
}
