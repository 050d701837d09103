// The hint: the move the level checker's bot would make on the board as it stands, worked
// out on a second session of the same level so the game itself (its board, its clock and
// its random stream, and so every star still to come) is not touched.
//
// What a hint costs: the level can still be won, but not with its third star. A result
// reached after a hint keeps at most kStarsAfterHint stars (game/level_result.h); the status
// band shows the third star slot struck out once a hint is taken.
#pragma once

#include <cstdint>
#include <memory>

#include "game/game_session.h"
#include "game/move_choice.h"

class MoveHint {
public:
    // The bot's seed for the hint: the same board always gets the same suggestion.
    static constexpr uint32_t kSeed = 1;

    // shadow: a session of the level being played, the hint's own to try moves on.
    explicit MoveHint(std::unique_ptr<GameSession> shadow, uint32_t seed = kSeed);
    // A hint for a session loaded from the game's files (null when the level cannot be
    // built again).
    static std::unique_ptr<MoveHint> ForLevel(const GameSession& game);

    // The move the bot would make on game's board now, with the level checker's options.
    // False (and no move) while the board cannot be copied (in the middle of a move) or
    // the level has ended.
    bool Suggest(const GameSession& game, BotAction* move);

private:
    std::unique_ptr<GameSession> m_shadow;
    uint32_t m_seed;
};
