// Saving and restoring the rule state: a restored board plays on exactly as the original.
#include <gtest/gtest.h>

#include <string>

#include "game/game_snapshot.h"
#include "game_test_support.h"

namespace {

struct Move {
    int column, row;
    uint8_t direction;
};

// Taps that build and split chains, turns, a star and decay while the clock runs.
const Move kMoves[] = {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, kDirRight}, {1, 0, 0},
                       {3, 0, 0}, {2, 1, 0}, {0, 0, 0}, {2, 0, kDirDown},  {1, 2, 0},
                       {3, 1, 0}, {2, 2, 0}, {0, 2, 0}, {3, 2, 0},         {1, 1, 0}};

const char* const kKeys =
    "$ctime:300$ctaps:1$cturn:1$decay:15$dtaps:yes$chlen:2$chmod:7$chadd:1$osdec:6$ostap:0"
    "$stars:{1,4,8}$happy:-1$swing:\"<<>>^^__<<\"";
const char* const kField =
    "=+++ >>6O <<6O ..5N\n"
    "..6O >>5O ..6O __6U\n"
    "..5O ^^6O ..7O ..6O\n";

// The log stays off after this returns; the fixture's TearDown turns it on again. Callers check
// the pointer before using it.
std::unique_ptr<GameSession> StartedBoard() {
    SetGameLogEnabled(false);
    return Board(kKeys, kField);
}

// Plays the half-open range from..to, so Play(0, 7) and then Play(7, 15) make each move once, and
// Play(0, 0) leaves the board untouched.
void Play(GameSession& session, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        session.Touch(kMoves[i].column, kMoves[i].row, kMoves[i].direction);
        session.Wait(350);
    }
}

}  // namespace

class SnapshotTest : public ::testing::Test {
protected:
    void TearDown() override { SetGameLogEnabled(true); }
};

TEST_F(SnapshotTest, RestoredBoardMatchesAndPlaysOnAsTheOriginal) {
    const size_t moves = sizeof kMoves / sizeof kMoves[0];
    bool chainsSeen = false;
    // Saves on the untouched board and at three later points, which leaves 15, 12, 8 and 4 moves
    // to play after the save.
    for (size_t saveAt : {size_t(0), size_t(3), size_t(7), size_t(11)}) {
        SCOPED_TRACE(saveAt);
        std::unique_ptr<GameSession> session = StartedBoard();
        ASSERT_TRUE(session);
        Play(*session, 0, saveAt);
        GameSnapshot snapshot;
        ASSERT_TRUE(session->Save(&snapshot));
        const std::string saved = Fingerprint(*session);
        Play(*session, saveAt, moves);  // wander off: chains, decay, maybe the end
        const std::string wandered = Fingerprint(*session);
        chainsSeen = chainsSeen || wandered.find("chain ") != std::string::npos;
        // Without a real difference here, a Restore that did nothing would pass the next checks.
        ASSERT_NE(saved, wandered);
        ASSERT_TRUE(session->Restore(snapshot));
        EXPECT_EQ(saved, Fingerprint(*session));
        // The pause is not part of the fingerprint, so it is checked apart: the session must be
        // paused exactly when the restored level has ended.
        EXPECT_EQ(session->Paused(), session->Level()->end != LevelEnd::None);
        // The same moves again give the same board as the first time.
        Play(*session, saveAt, moves);
        // Replaying also catches state that the fingerprint does not print but that steers later
        // moves.
        EXPECT_EQ(wandered, Fingerprint(*session));
    }
    EXPECT_TRUE(chainsSeen);  // the moves do build chains that the snapshots carry
}

TEST_F(SnapshotTest, RefusedWhileAMoodChangeRunsOrForAnotherBoard) {
    std::unique_ptr<GameSession> session = StartedBoard();
    ASSERT_TRUE(session);
    GameSnapshot snapshot;
    // Set by hand to imitate a mood change in progress. Save must refuse while it is non-zero and
    // accept the same snapshot object once it is back at 0.
    session->Level()->cleanupNesting = 1;
    EXPECT_FALSE(session->Save(&snapshot));
    session->Level()->cleanupNesting = 0;
    ASSERT_TRUE(session->Save(&snapshot));

    // The keys are the same and only the field differs, 2 by 2 cells against 4 by 3. The refused
    // Restore must also leave this board as it was, hence the fingerprint taken before it.
    std::unique_ptr<GameSession> other = Board(kKeys, "..5O ..6O\n..5O ..5O\n");
    ASSERT_TRUE(other);
    const std::string before = Fingerprint(*other);
    EXPECT_FALSE(other->Restore(snapshot));
    EXPECT_EQ(before, Fingerprint(*other));
}
