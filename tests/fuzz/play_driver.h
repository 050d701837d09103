// Plays a random board with random moves drawn from bytes, checking the chains after every
// move: shared by the fuzz target and the unit test that replays its saved inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "game/board_objects.h"
#include "game/board_text.h"
#include "game/chains.h"
#include "game/game_dispatcher.h"
#include "game/game_level.h"
#include "game/game_log.h"

namespace play_driver {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int Pick(int n) { return n <= 1 ? 0 : int(Next() % unsigned(n)); }
    bool Empty() const { return at_ >= size_; }

private:
    unsigned Next() { return at_ < size_ ? data_[at_++] : 0; }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Every membership refers to a live chain of the level, the list holds each chain once, and
// each chain's count of referring memberships is exact.
inline bool ChainsConsistent(const GameLevel* level) {
    std::set<const ChainNode*> live;
    for (const ChainNode* c = level->chains; c; c = c->next)
        if (!live.insert(c).second) return false;
    std::map<const ChainNode*, int> references;
    for (int i = 0; i < level->CellCount(); ++i) {
        const CBaseObj* object = level->cells[size_t(i)];
        if (object->GetKind() != kKindSmile) continue;
        const ChainMembership* previous = nullptr;
        for (const ChainMembership* m = static_cast<const CSmile*>(object)->Memberships(); m;
             m = m->next) {
            if (m->previous != previous || !live.count(m->chain)) return false;
            ++references[m->chain];
            previous = m;
        }
    }
    for (const ChainNode* c : live)
        if (c->references != references[c]) return false;
    return true;
}

// False as soon as a check fails.
inline bool Play(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int columns = 1 + in.Pick(8), rows = 1 + in.Pick(8);
    // One draw per statement: the order of draws must not depend on the compiler.
    const int chainLength = in.Pick(5);
    const int chainMood = 4 + in.Pick(6);
    const int chainBonus = in.Pick(4);
    const int decay = 1 + in.Pick(8);
    const bool block = in.Pick(2) != 0;
    const bool tapsReset = in.Pick(2) != 0;
    const bool turnsReset = in.Pick(2) != 0;
    const int tapCost = in.Pick(3);
    const int turnCost = in.Pick(3);
    const int happy = in.Pick(60) - 1;
    char keys[256];
    std::snprintf(keys, sizeof keys,
                  "$chlen:%d$chmod:%d$chadd:%d$decay:%d$block:%s$dtaps:%s$dturn:%s$ctime:50"
                  "$ctaps:%d$cturn:%d$happy:%d$swing:\"<<>>^^__<^>_<_>^\"$stars:{2,5,9}"
                  "$osdec:3$ostap:1",
                  chainLength, chainMood, chainBonus, decay, block ? "true" : "false",
                  tapsReset ? "true" : "false", turnsReset ? "true" : "false", tapCost, turnCost,
                  happy);
    const std::string mission =
        GeneratedMission(columns, rows, keys, [&](int n) { return in.Pick(n); });
    GameLevel* level = BuildGameLevelFromText(mission, 1, 0);
    if (!level) return false;  // generated boards are always valid
    StartBoard(level);
    bool ok = ChainsConsistent(level);
    for (int moves = 0; ok && !in.Empty() && moves < 200; ++moves) {
        const int kind = in.Pick(4);
        const int column = in.Pick(columns), row = in.Pick(rows);
        if (kind == 3) {
            const uint32_t milliseconds = uint32_t(1 + in.Pick(200));
            const bool refreshTimers = in.Pick(2) != 0;
            UpdateGameClock(level, milliseconds, refreshTimers);
        } else {
            const uint8_t direction = kind == 0 ? 0 : kAllGazes[1 + in.Pick(8)];
            level->At(column, row)->OnTouch(direction);
        }
        ok = ChainsConsistent(level) && level->cleanupNesting == 0 && !level->pendingMemberships;
    }
    CleanupChains(level, false, true);
    ReleaseGameLevel(level);
    return ok;
}

}  // namespace play_driver
