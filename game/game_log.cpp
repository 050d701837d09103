/*
 * Keeps one log switch and one sound hook for the whole program, so muting one game mutes them
 * all.
 */
#include "game/game_log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/log.h"

namespace {

struct GameOutput {
    bool logEnabled = true;
    GameSoundHook sound = nullptr;
};

GameOutput& Output() {
    static GameOutput output;
    return output;
}

}  // namespace

void GameLog(const char* format, ...) {
    if (!Output().logEnabled) return;
    // Holds 1023 characters and the closing zero; vsnprintf cuts a longer line there.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Passed as an argument, so a percent sign in the finished line is not read as a format.
    LogPrint("%s", line);
}

bool GameLogEnabled() {
    return Output().logEnabled;
}
void SetGameLogEnabled(bool enabled) {
    Output().logEnabled = enabled;
}

void PlayGameSound(const char* name) {
    if (Output().sound) Output().sound(name);
}

GameSoundHook CurrentGameSoundHook() {
    return Output().sound;
}

void SetGameSoundHook(GameSoundHook hook) {
    Output().sound = hook;
}
