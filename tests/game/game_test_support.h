// Small boards for rule tests: a mission text in memory becomes a started level, played
// headless; sounds are recorded by name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/profile.h"
#include "data/zcd_file.h"
#include "game/board_rules.h"
#include "game/game_log.h"
#include "game/game_session.h"

// Records every sound the rules play while it lives.
class SoundRecorder {
public:
    SoundRecorder() {
        Sounds().clear();
        SetGameSoundHook([](const char* name) { Sounds().push_back(name); });
    }
    ~SoundRecorder() { SetGameSoundHook(nullptr); }
    static std::vector<std::string>& Sounds() {
        static std::vector<std::string> sounds;
        return sounds;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& s : Sounds()) n += s == name;
        return n;
    }
};

// A level built from a mission text (top-section keys and sections as in a mission file),
// with the design frame and no sprite list adjustments.
inline GameLevel* BuildLevel(const std::string& missionText, uint16_t level = 1,
                             uint8_t variant = 0) {
    ZCD_FilePtr file(ZCD_LoadFromMemory("xdesc/mission1.zcd",
                                        reinterpret_cast<const uint8_t*>(missionText.data()),
                                        missionText.size(), nullptr));
    if (!file) return nullptr;
    return BuildGameLevel(nullptr, file.get(), 1, level, variant);
}

// A started board: keys (e.g. "$chlen:3$chmod:7") and a field in the board notation.
inline std::unique_ptr<GameSession> Board(const std::string& keys, const std::string& field) {
    ZSP_UseMemoryOnly();
    GameLevel* level = BuildLevel(keys + "$field:\"" + field + "\"");
    if (!level) return nullptr;
    return std::make_unique<GameSession>(level, 1, 1, 0);
}

inline SmileState* SmileAt(GameSession& s, int column, int row) {
    return s.Level()->SmileAt(column, row);
}

inline StarState* StarAt(GameSession& s, int column, int row) {
    BoardCell* c = s.Level()->At(column, row);
    return c && c->IsStar() ? &c->star : nullptr;
}

// The index of a board cell, for the rules that take one.
inline int CellOf(GameSession& s, int column, int row) {
    return s.Level()->IndexOf(column, row);
}

// Moods of a row, left to right.
inline std::vector<int> RowMoods(GameSession& s, int row) {
    std::vector<int> moods;
    for (int c = 0; c < s.Level()->columns; ++c) {
        SmileState* smile = SmileAt(s, c, row);
        moods.push_back(smile ? smile->Mood() : 0);
    }
    return moods;
}

// The level's chains as "direction start length count" texts, in list order.
inline std::vector<std::string> ChainList(GameSession& s) {
    std::vector<std::string> out;
    for (const ChainNode& c : s.Level()->chains)
        out.push_back(std::to_string(c.direction) + " {" + std::to_string(c.startColumn) + "," +
                      std::to_string(c.startRow) + "} L" + std::to_string(c.length) + " U" +
                      std::to_string(c.memberCount));
    return out;
}

// Quiet play: game log lines off while it lives.
class QuietLog {
public:
    QuietLog() { SetGameLogEnabled(false); }
    ~QuietLog() { SetGameLogEnabled(true); }
};
