// The sound engine: music and sound effects by short names ("mus_lvlmenu", "sfx_muinext"),
// mapped to files by the lists "musiclist" and "soundlist", played through the OpenAL player
// (".ogg" files) or, without OpenAL, the engine's fallback audio (".wma" files).
//
// A music has an intro played once and a loop part. A request takes effect on the ticker's
// next tick, so of several in one frame (a direct start into a level asks for the menu's
// music, then the level's) only the last is heard. Asking for the music that plays keeps it
// playing, asking for a paused one resumes it, and a change fades the old music out while
// the new one starts. With OpenAL the intro and the loop part are queued on one stream and
// the ticker keeps the stream fed; the fallback's ticker starts the loop part after the
// intro's delay.
#pragma once

#include <cstdint>
#include <string>

#include "scene/CCObject.h"

// The ticker: starts requested music, keeps the OpenAL stream fed and its fades moving,
// and starts the fallback's loop part once its intro has had its time.
class SFX_Object : public scenegraph::CCObject {
public:
    void tick(float dt);

    uint32_t pending = 0;    // the fallback's loop part is due
    uint32_t startTime = 0;  // tick count when the intro started, milliseconds
    uint32_t delay = 0;      // milliseconds from the intro's start to the loop part
};

// The ticker runs every 25 ms from the first frame on.
constexpr float kSfxTickInterval = 0.025f;
constexpr float kSfxTickFirstDelay = kSfxTickInterval;
// How long a music being replaced takes to fade out.
constexpr uint32_t kSfxMusicFadeMs = 200;

void SFX_Init(int useOpenAL, float musicVolume, float soundVolume);
void SFX_SetMusicEnabled(unsigned on);
void SFX_SetSoundEnabled(unsigned on);
// 1 when started, 0 with music off.
int SFX_PlayMusic(const char* name);
int SFX_PlayMusicPart(const char* name, int loopPart);
void SFX_ResumeMusic();
void SFX_PauseMusic();
// The current music's name while music is playing, else null.
const char* SFX_CurrentMusic();
// 1, or 0 with sound off. While a music plays, the sound list's key of the name followed by
// "_" and the music's theme ("sfx_evnvict_level1" under "mus_level1") is played when there
// is one, so that stings sound in the key of the music under them.
int SFX_PlaySound(const char* name);

// The millisecond clock the ticker compares (the platform's tick count unless replaced).
using SFX_Clock = uint32_t (*)();
void SFX_SetClock(SFX_Clock clock);

// State for tests and the debug overlay.
SFX_Object* SFX_Ticker();
bool SFX_IsMusicEnabled();
bool SFX_IsSoundEnabled();
bool SFX_UsesOpenAL();
// Forgets everything SFX_Init set up (the ticker leaves the scheduler), as before start-up.
void SFX_ResetForTests();
