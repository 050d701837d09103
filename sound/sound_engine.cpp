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

struct SfxState {
    bool musicEnabled = true;
    bool soundEnabled = true;
    bool useOpenAL = false;
    float musicVolume = 0.5f, soundVolume = 0.5f;  // fractions; only OpenAL plays them
    bool hasCurrentMusic = false;
    std::string currentMusic;
    CCRefPtr<SFX_Object> ticker;
    SFX_Clock clock = &platform::TickCount;
};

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

void StopMusic() {
    if (State().useOpenAL)
        OAL_StopMusic();
    else
        Fallback()->stopBackgroundMusic();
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
    return key && key->count == 3 && ZCD_IsString(key, 1) && ZCD_IsInt(key, 2) &&
           ZCD_IsString(key, 3);
}

}  // namespace

void SFX_Object::tick(float) {
    if (!pending) return;
    if (!loopToDecode.empty()) {
        OAL_GetPlayer()->Decoded(loopToDecode.c_str());
        loopToDecode.clear();
    }
    const uint32_t elapsed = State().clock() - startTime;  // wraps like the tick count
    if (elapsed < delay) return;
    SfxState& state = State();
    SFX_PlayMusicPart(state.hasCurrentMusic ? state.currentMusic.c_str() : nullptr, 1);
    pending = 0;
}

void SFX_Init(int useOpenAL, float musicVolume, float soundVolume) {
    SfxState& state = State();
    if (state.ticker) {
        LogPrint("zorvane: WARNING: SFX_Engine already inited");
        return;
    }
    state.useOpenAL = useOpenAL != 0;
    state.musicVolume = musicVolume;
    state.soundVolume = soundVolume;
    LogPrint("zorvane: Set: music volume = %5.1f%%; sound volume = %5.1f%%; OAL = %s",
             musicVolume * 100.0f, soundVolume * 100.0f, state.useOpenAL ? "ON" : "OFF");
    if (state.useOpenAL) {
        OAL_SetMusicVolume(musicVolume);
        OAL_SetSoundVolume(soundVolume);
    }
    auto* ticker = new SFX_Object();
    ticker->autorelease();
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
    state.hasCurrentMusic = name != nullptr;
    state.currentMusic = name ? name : "";
    // The copy: name may be the current music's own text.
    const std::string music = state.currentMusic;
    return SFX_PlayMusicPart(name ? music.c_str() : nullptr, 0);
}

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
            PlayMusicFile(std::string("music/") + name + Extension(), true, true);
            return 1;
        }
        if (loopPart) {
            if (state.ticker) {
                state.ticker->pending = 0;
                state.ticker->loopToDecode.clear();
            }
            PlayMusicFile(std::string("music/") + ZCD_GetString(key, 3) + Extension(), true, false);
            return 1;
        }
        const int32_t delay = ZCD_GetInt32(key, 2);
        // No intro (a negative delay is no intro either): straight to the loop part.
        if (delay <= 0) {
            loopPart = 1;
            continue;
        }
        // The loop part is decoded while the intro sounds, on the ticker's first tick: decoding
        // it when its time comes would leave a gap as long as the decoding between the intro
        // and the loop, and decoding it now would hold back the frame being built.
        const std::string loop = std::string("music/") + ZCD_GetString(key, 3) + ".ogg";
        const bool decodeLoop = state.useOpenAL && OAL_GetPlayer()->usable();
        if (decodeLoop && !state.ticker) OAL_GetPlayer()->Decoded(loop.c_str());
        PlayMusicFile(std::string("music/") + ZCD_GetString(key, 1) + Extension(), false, false);
        if (state.ticker) {
            state.ticker->loopToDecode = decodeLoop ? loop : std::string();
            state.ticker->startTime = state.clock();
            state.ticker->delay = uint32_t(delay);
            state.ticker->pending = 1;
        }
        return 1;
    }
}

void SFX_ResumeMusic() {
    if (!State().musicEnabled) return;
    if (State().useOpenAL)
        OAL_ResumeMusic();
    else
        Fallback()->resumeBackgroundMusic();
}

void SFX_PauseMusic() {
    if (!State().musicEnabled) return;
    if (State().useOpenAL)
        OAL_PauseMusic();
    else
        Fallback()->pauseBackgroundMusic();
}

const char* SFX_CurrentMusic() {
    SfxState& state = State();
    const bool playing =
        state.useOpenAL ? OAL_IsMusicPlaying() != 0 : Fallback()->isBackgroundMusicPlaying();
    return playing && state.hasCurrentMusic ? state.currentMusic.c_str() : nullptr;
}

int SFX_PlaySound(const char* name) {
    if (!State().soundEnabled) return 0;
    if (!name) return 1;
    ZCD_FilePtr list(ZCD_Load("soundlist", "NormalQuality", 1));
    const ZCD_Key* key = list ? ZCD_FindKey(list.get(), name, "NormalQuality") : nullptr;
    if (key && key->count == 0 && ZCD_IsString(key, 0)) {
        const std::string path = std::string("sound/") + ZCD_GetString(key, 0) + Extension();
        if (State().useOpenAL)
            OAL_PlaySound(path.c_str());
        else
            Fallback()->playEffect(ResolvePath(path.c_str()).c_str(), false);
    }
    return 1;
}

void SFX_SetClock(SFX_Clock clock) {
    State().clock = clock ? clock : &platform::TickCount;
}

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

void SFX_SetMusicVolume(float volume) {
    SfxState& state = State();
    state.musicVolume = volume;
    if (state.useOpenAL) OAL_SetMusicVolume(volume);
}

void SFX_SetSoundVolume(float volume) {
    SfxState& state = State();
    state.soundVolume = volume;
    if (state.useOpenAL) OAL_SetSoundVolume(volume);
}

float SFX_MusicVolume() {
    return State().musicVolume;
}

float SFX_SoundVolume() {
    return State().soundVolume;
}

void SFX_ResetForTests() {
    SfxState& state = State();
    if (state.ticker) {
        scenegraph::CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(
            state.ticker.get());
    }
    state = SfxState();
}
