// The players the checker plays a level with, beside the full bot: a newcomer, who taps the
// saddest smile it can tap, takes every star it sees and never turns a smile; the full bot
// forbidden to turn; and a player who picks any legal move at random. A level that one of
// the weaker players wins often does not need what it teaches.
#pragma once

#include <cstdint>
#include <random>

#include "tools/levelcheck/level_bot.h"

enum class PlayerModel : uint8_t { FullBot, NeverTurns, Newcomer, Random };
constexpr int kPlayerModelCount = 4;

const char* PlayerModelName(PlayerModel model);

// The newcomer's move: a shown star first, else a tap on the saddest tappable smile that can
// still rise (ties drawn at random), else nothing (the clock runs).
BotAction NewcomerMove(const GameLevel* level, std::mt19937& random);
// Any legal move, every one as likely; nothing when there is none.
BotAction RandomMove(const GameLevel* level, std::mt19937& random);

// Plays the session's level to its end (or a limit) as the model would, at the options'
// pace (the bot's options for the two bots; pace and limits for the others).
GameRecord PlayAs(PlayerModel model, GameSession& session, const BotOptions& options,
                  uint32_t seed);
