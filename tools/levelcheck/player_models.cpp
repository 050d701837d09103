/*
 * Plays one level as the chosen player model and records how it went. PlayAs hands both bots to
 * PlayLevel, and the other two models to PlaySimply with a function that picks one move from the
 * current board. PlaySimply alternates such a move with a fixed wait until the level ends or the
 * budget is spent. The random choices of those two models draw on one generator that PlayAs seeds
 * for the game.
 */
#include "tools/levelcheck/player_models.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "tools/levelcheck/board_reading.h"

namespace {

BotAction TapOn(int column, int row) {
    return BotAction{int16_t(column), int16_t(row), 0};
}

int Collected(const GameLevel* level) {
    int stars = 0;
    for (uint8_t value : level->starSlots) stars += value != 0;
    return stars;
}

// The loop of a player without look-ahead: one move, then the clock runs until the next.
template <typename Choose>
GameRecord PlaySimply(GameSession& session, const BotOptions& options, Choose choose) {
    const GameBudget budget(options);
    // Milliseconds between moves: a pace of 2 gives 500. The floor of 0.01 prevents a division by
    // zero and caps the wait at 100000.
    const uint32_t interval = uint32_t(std::lround(1000.0 / std::max(0.01, options.pace)));
    GameRecord record;
    // Fetched once and read again after every touch and wait, so the loop relies on the session
    // updating this same level object.
    const GameLevel* level = session.Level();
    while (level->end == LevelEnd::None) {
        // Checked before the move, so a game stopped here is recorded with its end still None.
        if (budget.Spent(*level)) {
            record.outOfBudget = true;
            break;
        }
        const BotAction action = choose(level);
        // A negative column means no move: nothing is touched, yet the step still counts as an
        // action and the clock runs on.
        if (action.column >= 0) session.Touch(action.column, action.row, action.direction);
        ++record.actions;
        // A touch can end the level. Leaving before the wait keeps that interval out of the
        // recorded time.
        if (level->end != LevelEnd::None) break;
        session.Wait(interval);
    }
    record.end = level->end;
    record.elapsedMs = level->elapsedTime;
    record.turns = level->turnCounter;
    record.stars = Collected(level);
    record.turnsUsed = level->turnsUsed;
    return record;
}

}  // namespace

const char* PlayerModelName(PlayerModel model) {
    switch (model) {
        case PlayerModel::FullBot:
            return "full bot";
        case PlayerModel::NeverTurns:
            return "never-turning bot";
        case PlayerModel::Newcomer:
            return "newcomer";
        case PlayerModel::Random:
            return "random player";
    }
    return "?";
}

BotAction NewcomerMove(const GameLevel* level, std::mt19937& random) {
    const std::vector<CellPosition> stars = ShownStars(level);
    if (!stars.empty()) return TapOn(stars.front().column, stars.front().row);
    std::vector<SmileOnBoard> saddest;
    for (const SmileOnBoard& smile : SmilesOf(level)) {
        if (!smile.canTap || smile.rawMood >= 9) continue;
        // Keeps the smiles tied for the lowest mood so far: moods 5, 3, 3, 4 leave the two 3s,
        // because a lower mood empties the list and a higher one is skipped.
        if (!saddest.empty() && smile.mood > saddest.front().mood) continue;
        if (!saddest.empty() && smile.mood < saddest.front().mood) saddest.clear();
        saddest.push_back(smile);
    }
    if (saddest.empty()) return BotAction();
    std::uniform_int_distribution<size_t> pick(0, saddest.size() - 1);
    const SmileOnBoard& chosen = saddest[pick(random)];
    return TapOn(chosen.column, chosen.row);
}

BotAction RandomMove(const GameLevel* level, std::mt19937& random) {
    const std::vector<BotAction> actions = LegalActions(level);
    // Must come before the draw, since size() - 1 on an empty list would wrap round to a huge
    // index.
    if (actions.empty()) return BotAction();
    std::uniform_int_distribution<size_t> pick(0, actions.size() - 1);
    return actions[pick(random)];
}

GameRecord PlayAs(PlayerModel model, GameSession& session, const BotOptions& options,
                  uint32_t seed) {
    std::mt19937 random(seed);
    switch (model) {
        case PlayerModel::FullBot:
            return PlayLevel(session, options, seed);
        case PlayerModel::NeverTurns: {
            // A copy, so the ban on turning does not reach the caller's options.
            BotOptions bot = options;
            bot.noTurns = true;
            return PlayLevel(session, bot, seed);
        }
        case PlayerModel::Newcomer:
            return PlaySimply(session, options,
                              [&](const GameLevel* level) { return NewcomerMove(level, random); });
        case PlayerModel::Random:
            return PlaySimply(session, options,
                              [&](const GameLevel* level) { return RandomMove(level, random); });
    }
    return GameRecord();
}
