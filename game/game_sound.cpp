/*
 * Routes game sounds to SFX_PlaySound through a captureless lambda, which converts to a plain
 * function pointer.
 */
#include "game/game_log.h"
#include "sound/sound_engine.h"

void UseSoundEngineForGameSounds() {
    SetGameSoundHook([](const char* name) { SFX_PlaySound(name); });
}
