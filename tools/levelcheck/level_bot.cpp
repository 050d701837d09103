/*
 * Plays one game by alternating the bot's move with a stretch of running clock until the level
 * ends or the budget is spent, then copies the totals into a record.
 */
#include "tools/levelcheck/level_bot.h"

#include <chrono>
#include <cstdio>

namespace {

int CollectedStars(const GameLevel* level) {
    // Counts filled slots rather than adding their values: 2, 0, 1 gives 2 stars.
    int stars = 0;
    for (uint8_t value : level->starSlots) stars += value != 0;
    return stars;
}

void TraceMove(const GameLevel* level, const BotAction& action) {
    std::fprintf(stderr,
                 "t=%6.1fs turn %4u  move (%d,%d) dir %3d  moods:", level->elapsedTime / 1000.0,
                 unsigned(level->turnCounter), action.column, action.row, action.direction);
    for (int i = 0; i < level->CellCount(); ++i) {
        const BoardCell& cell = level->cells[size_t(i)];
        // Cells lie row by row, so with 5 columns a bar precedes cells 0, 5 and 10.
        if (i % level->columns == 0) std::fprintf(stderr, " |");
        if (cell.IsSmile())
            std::fprintf(stderr, "%d", cell.smile.Mood());
        else
            std::fprintf(stderr, cell.IsStar() ? "*" : ".");
    }
    std::fprintf(stderr, "  end %d\n", int(level->end));
}

}  // namespace

GameRecord PlayLevel(GameSession& session, const BotOptions& options, uint32_t seed) {
    LevelBot bot(session, options, seed);
    const GameBudget budget(options);
    GameRecord record;
    const GameLevel* level = session.Level();
    while (level->end == LevelEnd::None) {
        // Tested only between moves, so one long choice can overrun the wall limit. A game stopped
        // here keeps end None.
        if (budget.Spent(*level)) {
            record.outOfBudget = true;
            break;
        }
        const BotAction action = bot.Choose();
        bot.Apply(action);
        if (options.trace) TraceMove(level, action);
        ++record.actions;
        // A finishing move skips the wait, which would add an idle interval to elapsedMs.
        if (level->end != LevelEnd::None) break;
        session.Wait(bot.IntervalMs());
    }
    record.end = level->end;
    record.elapsedMs = level->elapsedTime;
    record.turns = level->turnCounter;
    record.stars = CollectedStars(level);
    record.turnsUsed = level->turnsUsed;
    return record;
}
