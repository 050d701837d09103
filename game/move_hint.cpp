/*
 * Works out a hint by copying the live board into a second session and letting the bot choose
 * there. Suggest restores the current board before each choice, so the shadow's earlier state does
 * not matter.
 */
#include "game/move_hint.h"

#include "game/game_log.h"
#include "platform/os.h"

MoveHint::MoveHint(std::unique_ptr<GameSession> shadow, uint32_t seed)
    : m_shadow(std::move(shadow)), m_seed(seed) {
    // Moves the bot tries may end the shadow's level, and those results must not count as played.
    if (m_shadow) m_shadow->SetRecordsResults(false);
}

std::unique_ptr<MoveHint> MoveHint::ForLevel(const GameSession& game) {
    QuietGame quiet;
    // Setting up a level draws its stars from the game's generator: the hint's copy must not
    // move it on.
    const uint32_t random = platform::RandomState();
    std::unique_ptr<GameSession> shadow =
        GameSession::Load(game.Mission(), game.LevelNumber(), game.Variant());
    platform::SetRandomState(random);
    if (!shadow) return nullptr;
    return std::make_unique<MoveHint>(std::move(shadow));
}

bool MoveHint::Suggest(const GameSession& game, BotAction* move) {
    *move = BotAction();
    if (!m_shadow || game.End() != LevelEnd::None) return false;
    QuietGame quiet;
    GameSnapshot board;
    if (!game.Save(&board) || !m_shadow->Restore(board)) return false;
    const BotOptions options;
    LevelBot bot(*m_shadow, options, m_seed);
    *move = bot.Choose();
    // Column -1 means the bot would rather wait, which gives no move to show.
    return move->column >= 0;
}
