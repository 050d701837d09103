#include "game/move_choice.h"

#include <algorithm>
#include <cmath>


namespace {

constexpr uint8_t kGazes[8] = {kDirLeft,   kDirRight,   kDirUp,       kDirDown,
                               kDirUpLeft, kDirUpRight, kDirDownLeft, kDirDownRight};

constexpr double kWinScore = 1e6;
constexpr double kLossScore = -1e6;

bool GazeAllowed(uint8_t gaze, uint8_t allowed) {
    const uint8_t test = (gaze & 0xF0) ? uint8_t(gaze & 0xF0) : gaze;
    return (test & allowed) != 0;
}

// How good a board is for the player. Every smile must reach 9 at the same time, so the
// distance of each mood from 9 counts squared: the saddest smiles come first, and moods close
// to 1 (the end of the level) are feared. Collected stars (fresh ones more) are worth a lot.
double Score(const GameLevel* level) {
    if (level->end == LevelEnd::Lost) return kLossScore;
    double stars = 0;
    for (uint8_t value : level->starSlots) stars += value;
    if (level->end == LevelEnd::Won) return kWinScore + stars * 1000.0 - level->turnCounter;
    double score = stars * 60.0;
    for (int i = 0; i < level->CellCount(); ++i) {
        const BoardCell& cell = level->cells[size_t(i)];
        if (!cell.IsSmile()) continue;
        const int mood = cell.smile.Mood();
        score -= double(9 - mood) * (9 - mood);
        if (mood == 9) score += 3;
        if (mood <= 2) score -= mood == 1 ? 400 : 60;
    }
    return score;
}

}  // namespace

std::vector<BotAction> LegalActions(const GameLevel* level) {
    std::vector<BotAction> actions;
    for (int row = 0; row < level->rows; ++row) {
        for (int column = 0; column < level->columns; ++column) {
            const BoardCell* cell = level->At(column, row);
            if (!cell) continue;
            const BotAction tap{int16_t(column), int16_t(row), 0};
            if (cell->IsStar()) {
                if (cell->star.stage >= 0) actions.push_back(tap);
                continue;
            }
            if (!cell->IsSmile()) continue;
            const SmileState& smile = cell->smile;
            if (smile.canTap && smile.RawMood() < 9) actions.push_back(tap);
            if (!smile.canTurn) continue;
            for (uint8_t gaze : kGazes) {
                if (gaze != smile.gaze && GazeAllowed(gaze, level->allowedGazes))
                    actions.push_back({int16_t(column), int16_t(row), gaze});
            }
        }
    }
    return actions;
}

BotAction LevelBot::Choose() {
    GameSnapshot start;
    if (!m_session.Save(&start)) return BotAction();
    const std::vector<BotAction> actions = Candidates();
    std::vector<std::pair<double, size_t>> ranked;
    ranked.reserve(actions.size());
    std::uniform_real_distribution<double> jitter(0.0, 0.5);
    for (size_t i = 0; i < actions.size(); ++i) {
        ranked.push_back({Try(actions[i]) + jitter(m_random), i});
        m_session.Restore(start);
    }
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    if (m_options.careless) return actions[ranked.back().second];
    if (m_options.depth >= 2) Deepen(actions, &ranked, start);
    return actions[ranked.front().second];
}

void LevelBot::Apply(const BotAction& action) {
    if (action.column >= 0) m_session.Touch(action.column, action.row, action.direction);
}

std::vector<BotAction> LevelBot::Candidates() const {
    // A player at the pace acts whenever there is something to do.
    std::vector<BotAction> actions = LegalActions(m_session.Level());
    if (m_options.noTurns)
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [](const BotAction& a) { return a.direction != 0; }),
                      actions.end());
    if (actions.empty()) actions.push_back(BotAction());
    return actions;
}

// A move is judged by the board it leaves once the clock has run until the next move, so
// decay that comes anyway weighs the same on every move.
double LevelBot::Try(const BotAction& action) {
    Apply(action);
    LookAheadWait(IntervalMs());
    return Score(m_session.Level());
}

// The best moves are judged again by what they leave after one more interval of the clock
// and the best reply to it.
void LevelBot::Deepen(const std::vector<BotAction>& actions,
                      std::vector<std::pair<double, size_t>>* ranked, const GameSnapshot& start) {
    const size_t count = std::min<size_t>(ranked->size(), size_t(std::max(1, m_options.replies)));
    GameSnapshot after;
    for (size_t k = 0; k < count; ++k) {
        std::pair<double, size_t>& entry = (*ranked)[k];
        if (entry.first >= kWinScore || entry.first <= kLossScore) continue;
        double best = Try(actions[entry.second]);
        if (m_session.Level()->end == LevelEnd::None && m_session.Save(&after)) {
            for (const BotAction& reply : Candidates()) {
                best = std::max(best, Try(reply));
                m_session.Restore(after);
            }
        }
        entry.first = best;
        m_session.Restore(start);
    }
    std::stable_sort(ranked->begin(), ranked->begin() + long(count),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
}

// Moves are judged on the clock the game itself runs: the session's 16 ms frames, as the
// bot's own play waits between its moves, so a tick falls in the look-ahead where it falls
// in play.
void LevelBot::LookAheadWait(uint32_t milliseconds) {
    m_session.Wait(milliseconds);
}

uint32_t LevelBot::IntervalMs() const {
    const double pace = std::max(0.01, m_options.pace);
    return uint32_t(std::lround(1000.0 / pace));
}
