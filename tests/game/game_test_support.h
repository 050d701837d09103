// Small boards for rule tests: a mission text in memory becomes a started level, played
// headless; sounds are recorded by name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/profile.h"
#include "data/zcd_file.h"
#include "game/board_rules.h"
#include "game/chains.h"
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

// Everything the rules can change, as text.
inline std::string Fingerprint(const GameSession& session) {
    const GameLevel* level = session.Level();
    std::ostringstream out;
    out << "t" << level->elapsedTime << " turn" << level->turnCounter << " taps" << level->tapsUsed
        << " turns" << level->turnsUsed << " happy" << level->happyCount << " acc"
        << level->tickAccumulator << " end" << int(level->end) << " random" << level->randomState << " slots"
        << int(level->starSlots[0]) << int(level->starSlots[1]) << int(level->starSlots[2]) << "\n";
    for (const ChainNode& c : level->chains)
        out << "chain " << c.startColumn << "," << c.startRow << " d" << int(c.direction) << " l"
            << c.length << " m" << int(c.memberCount) << "\n";
    for (int i = 0; i < level->CellCount(); ++i) {
        const BoardCell& o = level->cells[size_t(i)];
        if (o.IsSmile()) {
            const SmileState& s = o.smile;
            out << int(s.baseMood) << "+" << int(s.moodDelta) << "g" << int(s.gaze) << "n"
                << int(s.chainNeighbours) << "d" << s.decayStamp;
            for (int m = 0; m < s.membershipCount; ++m) {
                const ChainNode* chain = FindChain(*const_cast<GameLevel*>(level), s.memberships[m].chain);
                out << "[" << chain->startColumn << "," << chain->startRow << ","
                    << int(chain->direction) << "]";
            }
        } else if (o.IsStar()) {
            out << "*" << int(o.star.shownStar) << "/" << int(o.star.stage) << "/"
                << int(o.star.nextStar);
        }
        out << " ";
    }
    return out.str();
}
