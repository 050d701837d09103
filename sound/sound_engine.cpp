/*
 * Turns music and sound requests by name into calls on one of two audio back ends, chosen at init
 * and read through the single state that State() holds. SFX_PlayMusic records the wanted name; the
 * ticker's next tick hands it to StartPendingMusic, which compares it with what was last started
 * and calls SFX_PlayMusicPart to look up the files. On the fallback that call also arms the
 * ticker, which later asks for the loop part. Effects skip the ticker and play at once. SFX_Init
 * should come before the first music, since until then the fallback is used and requests run
 * immediately.
 */
#include "sound/sound_engine.h"

#include <string>

#include "data/zcd_file.h"
#include "data/zpk_container.h"
#include "platform/os.h"
#include "scene/CCDirector.h"
#include "scene/CCScheduler.h"
#include "scene/SimpleAudioEngine.h"
#include "platform/log.h"
#include "sound/oal_player.h"

using scenegraph::CCRefPtr;
using scenegraph_audio::SimpleAudioEngine;

namespace {

// The two has... flags tell "no music" (a null name) from an empty name, so a string here means
// something only while its flag is set.
struct SfxState {
    bool musicEnabled = true;
    bool soundEnabled = true;
    bool useOpenAL = false;
    bool hasCurrentMusic = false;
    std::string currentMusic;
    bool startPending = false;  // the current music starts on the next tick
    bool hasStartedMusic = false;
    std::string startedMusic;  // the music the back end was last told to play
    CCRefPtr<SFX_Object> ticker;
    SFX_Clock clock = &platform::TickCount;
};

// Built on first use, so the setters and SFX_SetClock work before SFX_Init.
SfxState& State() {
    static SfxState state;
    return state;
}

const char* Extension() {
    return State().useOpenAL ? ".ogg" : ".wma";
}

SimpleAudioEngine* Fallback() {
    return SimpleAudioEngine::sharedEngine();
}

// The music that plays gives way: with OpenAL it fades out while the next one starts.
void StopMusic() {
    if (State().useOpenAL)
        OAL_FadeOutMusic(State().clock(), kSfxMusicFadeMs);
    else
        Fallback()->stopBackgroundMusic();
}

// Both flags are needed: at start-up the two strings are empty and would compare equal.
bool StartedMusicIsCurrent() {
    const SfxState& state = State();
    return state.hasStartedMusic && state.hasCurrentMusic &&
           state.startedMusic == state.currentMusic;
}

// Carries out the last music request: the same music as the one started goes on (resumed
// when paused); another one replaces it.
void StartPendingMusic() {
    SfxState& state = State();
    if (!state.startPending) return;
    // Cleared before anything can return, so one request is carried out at most once.
    state.startPending = false;
    if (!state.musicEnabled) return;
    // For the same music, an OpenAL state other than playing or paused falls through, and the
    // music starts again from its intro.
    if (StartedMusicIsCurrent()) {
        if (state.useOpenAL) {
            const int playing = OAL_CurrentMusicState();
            if (playing == 0x1012 /* AL_PLAYING */) return;
            if (playing == 0x1013 /* AL_PAUSED */) {
                OAL_ResumeMusic();
                return;
            }
        } else if (Fallback()->isBackgroundMusicPlaying()) {
            return;
        }
    }
    // A null request clears hasStartedMusic too, so asking for the old music after a stop starts
    // it afresh.
    state.hasStartedMusic = state.hasCurrentMusic;
    state.startedMusic = state.currentMusic;
    const std::string music = state.currentMusic;
    SFX_PlayMusicPart(state.hasCurrentMusic ? music.c_str() : nullptr, 0);
}

// The theme of a music for the keys of its stings: "mus_level1" gives "level1".
std::string ThemeOf(const char* music) {
    // Null gives an empty theme, and a name without the prefix is its own theme. Names shorter
    // than four characters are fine: compare just looks at what is there.
    const std::string name = music ? music : "";
    return name.compare(0, 4, "mus_") == 0 ? name.substr(4) : name;
}

// The OpenAL player takes paths under the assets root; the fallback takes resolved paths.
void PlayMusicFile(const std::string& path, bool loop, bool resolveForBoth) {
    if (State().useOpenAL) {
        OAL_PlayMusic(resolveForBoth ? ResolvePath(path.c_str()).c_str() : path.c_str(),
                      loop ? 1 : 0);
    } else {
        Fallback()->playBackgroundMusic(ResolvePath(path.c_str()).c_str(), loop);
    }
}

// A music entry: intro file, delay to the loop part (ms), loop file.
bool IsMusicEntry(const ZCD_Key* key) {
    // The values of a list count from 1; a key with a single value has count 0 and keeps it at
    // index 0, which is what SFX_PlaySound checks for.
    return key && key->count == 3 && ZCD_IsString(key, 1) && ZCD_IsInt(key, 2) &&
           ZCD_IsString(key, 3);
}

}  // namespace

void SFX_Object::tick(float) {
    // Runs first, so music started here gets its first OpenAL update in the same tick.
    StartPendingMusic();
    if (State().useOpenAL) OAL_UpdateMusic(State().clock());
    if (!pending) return;
    // Unsigned subtraction stays right across the wrap: a start at 0xFFFFFFF0 and a clock of 0x10
    // give 0x20, 32 ms.
    const uint32_t elapsed = State().clock() - startTime;  // wraps like the tick count
    if (elapsed < delay) return;
    SfxState& state = State();
    SFX_PlayMusicPart(state.hasCurrentMusic ? state.currentMusic.c_str() : nullptr, 1);
    // SFX_PlayMusicPart clears this itself just when it plays a loop part from the list; after a
    // null name or a plain file it would stay set, and the part would be asked for again on the
    // next tick.
    pending = 0;
}

void SFX_Init(int useOpenAL, float musicVolume, float soundVolume) {
    SfxState& state = State();
    // The ticker doubles as the "already inited" mark; a second call changes neither the back end
    // nor the volumes.
    if (state.ticker) {
        LogPrint("zorvane: WARNING: SFX_Engine already inited");
        return;
    }
    state.useOpenAL = useOpenAL != 0;
    LogPrint("zorvane: Set: music volume = %5.1f%%; sound volume = %5.1f%%; OAL = %s",
             musicVolume * 100.0f, soundVolume * 100.0f, state.useOpenAL ? "ON" : "OFF");
    if (state.useOpenAL) {
        OAL_SetMusicVolume(musicVolume);
        OAL_SetSoundVolume(soundVolume);
    }
    auto* ticker = new SFX_Object();
    ticker->autorelease();
    // From here on SFX_PlayMusic leaves its requests to the tick.
    state.ticker.reset(ticker);
    ticker->pending = 0;
    ticker->startTime = state.clock();
    scenegraph::CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(SFX_Object::tick), ticker, kSfxTickInterval, scenegraph::kCCRepeatForever,
        kSfxTickFirstDelay, false);
}

void SFX_SetMusicEnabled(unsigned on) {
    SfxState& state = State();
    const bool enable = on != 0;
    if (enable == state.musicEnabled) return;
    if (!enable) StartPendingMusic();  // what was asked for is what pauses
    if (state.useOpenAL) {
        if (enable)
            OAL_ResumeMusic();
        else
            OAL_PauseMusic();
    } else {
        if (enable)
            Fallback()->resumeBackgroundMusic();
        else
            Fallback()->pauseBackgroundMusic();
    }
    // Set last: StartPendingMusic above does nothing once the flag is off.
    state.musicEnabled = enable;
    LogPrint("zorvane: Music = %s", enable ? "ENABLED" : "DISABLED");
}

void SFX_SetSoundEnabled(unsigned on) {
    SfxState& state = State();
    const bool enable = on != 0;
    if (enable == state.soundEnabled) return;
    if (state.useOpenAL) {
        if (enable)
            OAL_ResumeSounds();
        else
            OAL_StopSounds();
    } else {
        if (enable)
            Fallback()->resumeAllEffects();
        else
            Fallback()->stopAllEffects();
    }
    state.soundEnabled = enable;
    LogPrint("zorvane: Sound = %s", enable ? "ENABLED" : "DISABLED");
}

int SFX_PlayMusic(const char* name) {
    SfxState& state = State();
    // The copy first: name may be the current music's own text.
    const std::string music = name ? name : "";
    state.hasCurrentMusic = name != nullptr;
    // Stored even with music off, while startedMusic stays as it was, so a later request is still
    // compared with what the back end really holds.
    state.currentMusic = music;
    if (!state.musicEnabled) return 0;
    state.startPending = true;
    // Without a ticker (before SFX_Init) nothing would carry the request out later.
    if (!state.ticker) StartPendingMusic();
    return 1;
}

// Returns 0 just for music off; 1 does not mean that an entry or file was found. The loop runs at
// most twice, the second time with loopPart set.
int SFX_PlayMusicPart(const char* name, int loopPart) {
    SfxState& state = State();
    for (;;) {
        if (!state.musicEnabled) return 0;
        StopMusic();
        if (!name) return 1;  // nothing to play: the music just stops

        ZCD_FilePtr list(ZCD_Load("musiclist", "HightQuality", 1));
        const ZCD_Key* key = list ? ZCD_FindKey(list.get(), name, "HightQuality") : nullptr;
        if (!IsMusicEntry(key)) {
            LogPrint(
                "zorvane: Can't find \"%s\" entry in musiclist.zcd, will try to use file "
                "instead",
                name);
            // A missing list ends up here as well. "mus_x" plays "music/mus_x.ogg" or ".wma",
            // looped and without an intro.
            PlayMusicFile(std::string("music/") + name + Extension(), true, true);
            return 1;
        }
        if (loopPart) {
            if (state.ticker) state.ticker->pending = 0;
            PlayMusicFile(std::string("music/") + ZCD_GetString(key, 3) + Extension(), true, false);
            return 1;
        }
        const int32_t delay = ZCD_GetInt32(key, 2);
        // No intro (a negative delay is no intro either): straight to the loop part.
        if (delay <= 0) {
            loopPart = 1;
            // An entry {"a_intro", 0, "a_loop"} comes round again and plays "a_loop" looped.
            continue;
        }
        const std::string intro = std::string("music/") + ZCD_GetString(key, 1) + Extension();
        if (state.useOpenAL) {
            // One stream: the loop part follows the intro's last sample, whatever the ticker.
            if (state.ticker) state.ticker->pending = 0;
            const std::string loop = std::string("music/") + ZCD_GetString(key, 3) + Extension();
            // The delay has no further use here beyond having been above zero.
            OAL_PlayMusicParts(intro.c_str(), loop.c_str());
            return 1;
        }
        PlayMusicFile(intro, false, false);
        if (state.ticker) {
            // With a delay of 5000 and a start at 1000, the first tick at 6000 or later brings the
            // loop part.
            state.ticker->startTime = state.clock();
            state.ticker->delay = uint32_t(delay);
            state.ticker->pending = 1;
        }
        return 1;
    }
}

void SFX_ResumeMusic() {
    if (!State().musicEnabled) return;
    // A waiting request takes the place of the resume; if it names the paused music,
    // StartPendingMusic sees to that itself.
    if (State().startPending) return StartPendingMusic();
    if (State().useOpenAL)
        OAL_ResumeMusic();
    else
        Fallback()->resumeBackgroundMusic();
}

void SFX_PauseMusic() {
    if (!State().musicEnabled) return;
    StartPendingMusic();  // what was asked for is what pauses
    if (State().useOpenAL)
        OAL_PauseMusic();
    else
        Fallback()->pauseBackgroundMusic();
}

// A waiting request counts as playing, so a sound asked for in the same frame already takes the
// new music's theme. The pointer is into the state's own string: copy it if it must outlast the
// next SFX_PlayMusic.
const char* SFX_CurrentMusic() {
    SfxState& state = State();
    const bool playing =
        (state.startPending && state.musicEnabled) ||
        (state.useOpenAL ? OAL_IsMusicPlaying() != 0 : Fallback()->isBackgroundMusicPlaying());
    return playing && state.hasCurrentMusic ? state.currentMusic.c_str() : nullptr;
}

int SFX_PlaySound(const char* name) {
    if (!State().soundEnabled) return 0;
    if (!name) return 1;
    ZCD_FilePtr list(ZCD_Load("soundlist", "NormalQuality", 1));
    const ZCD_Key* key = nullptr;
    if (const char* music = list ? SFX_CurrentMusic() : nullptr) {
        const std::string inKey = std::string(name) + "_" + ThemeOf(music);
        key = ZCD_FindKey(list.get(), inKey.c_str(), "NormalQuality");
        // A themed entry that is not a single string is dropped, so that the plain name gets its
        // turn.
        if (!(key && key->count == 0 && ZCD_IsString(key, 0))) key = nullptr;
    }
    if (!key && list) key = ZCD_FindKey(list.get(), name, "NormalQuality");
    // Unlike music, a name without a usable entry plays nothing, and the result is still 1.
    if (key && key->count == 0 && ZCD_IsString(key, 0)) {
        const std::string path = std::string("sound/") + ZCD_GetString(key, 0) + Extension();
        if (State().useOpenAL)
            OAL_PlaySound(path.c_str());
        else
            Fallback()->playEffect(ResolvePath(path.c_str()).c_str(), false);
    }
    return 1;
}

// Null brings back the platform's clock. Swap clocks while no loop part is due, as startTime was
// read from the old one.
void SFX_SetClock(SFX_Clock clock) {
    State().clock = clock ? clock : &platform::TickCount;
}

// Null before SFX_Init and after SFX_ResetForTests.
SFX_Object* SFX_Ticker() {
    return State().ticker.get();
}
bool SFX_IsMusicEnabled() {
    return State().musicEnabled;
}
bool SFX_IsSoundEnabled() {
    return State().soundEnabled;
}
bool SFX_UsesOpenAL() {
    return State().useOpenAL;
}

void SFX_ResetForTests() {
    SfxState& state = State();
    if (state.ticker) {
        scenegraph::CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(
            state.ticker.get());
    }
    // Also puts the clock back to the platform's, so a test with its own clock must set it again.
    // With the ticker gone, SFX_Init works once more.
    state = SfxState();
}
