// The rule state of a level in play, saved and put back: a player (or the level checker)
// tries a move, looks at the board and takes the move back. Only what the rules change is
// kept (moods, gazes, stamps, chains, stars and the counters); the board's objects stay
// the same ones. Meant for headless play: putting a state back redraws no sprite.
#pragma once

#include <cstdint>
#include <vector>

#include "game/chains.h"
#include "game/game_level.h"

struct GameSnapshot {
    struct Smile {
        uint16_t decayStamp = 0, moodStamp = 0;
        uint8_t eyesEntry = 0;
        int8_t moodDelta = 0, baseMood = 0;
        uint8_t gaze = 0;
        bool paused = false;
        int8_t chainNeighbours = 0;
        uint16_t firstMembership = 0, membershipCount = 0;  // into memberships
    };
    struct Membership {
        int16_t stamp = 0;
        uint16_t chain = 0;  // index into chains
    };
    struct Star {
        uint32_t reserved = 0;
        uint8_t shownStar = 0;
        int8_t stage = 0;
        uint8_t nextStar = 0;
        uint16_t thresholds[3] = {0, 0, 0};
        uint16_t stageStamp = 0;
        uint8_t starMask = 0;
    };

    std::vector<Smile> smiles;  // in cell order
    std::vector<Membership> memberships;
    std::vector<Star> stars;        // in cell order
    std::vector<ChainNode> chains;  // in list order ("next" unused)

    uint32_t elapsedTime = 0, tickAccumulator = 0, lastTimerUpdate = 0, chainSerial = 0;
    uint16_t turnCounter = 0, turnsUsed = 0, tapsUsed = 0;
    int16_t happyTarget = 0, happyCount = 0;
    uint8_t starSlots[3] = {0, 0, 0};
    bool tickPending = false;
    LevelEnd end = LevelEnd::None;
};

// Saves the rule state into out (its buffers are reused). False while a mood change is
// still running (chain clean-up held): a state is only saved between moves.
bool SaveGameState(const GameLevel* level, GameSnapshot* out);
// Puts a state saved from the same level back. False (and nothing changed) when the
// snapshot does not fit the level's board.
bool RestoreGameState(GameLevel* level, const GameSnapshot& snapshot);
