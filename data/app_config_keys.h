// The keys of the application configuration "config.zcd": one typed reader per key, over
// the loaded view (data/app_config.h) or any file of the same language. Every reader tests
// the key's shape and kinds first and falls back to its default silently; integers, floats
// and booleans are never converted into each other. A null file gives every default. The
// developer console's two keys are read beside the console (shell/console_settings.h).
#pragma once

#include <cstdint>
#include <optional>

#include "data/zcd_file.h"

// Shape tests for readers of array keys: the top-section key `name` when it holds exactly
// `count` values (else null), and whether arguments first to last are all integers.
ZCD_Key* FindConfigArray(ZCD_File* config, const char* name, unsigned count);
bool ConfigIntsFrom(const ZCD_Key* key, unsigned first, unsigned last);

struct ScreenSize {
    uint16_t width = 800, height = 480;
};
ScreenSize ReadScreenSize(ZCD_File* config);

// scalefactor: design diagonal (inches), monitor number, monitor diagonal (inches, 0 or less:
// measure it), extra factor. nullopt: no physical-size scaling.
struct ScaleFactorSetting {
    float designDiagonal = 0.0f;
    uint16_t monitor = 0;
    float monitorDiagonal = 0.0f;
    float extraFactor = 1.0f;
};
std::optional<ScaleFactorSetting> ReadScaleFactor(ZCD_File* config);

struct WindowPosition {
    uint16_t left = 0, top = 0;
};
std::optional<WindowPosition> ReadWindowPosition(ZCD_File* config);

bool ReadLocalSaves(ZCD_File* config);

// MaxFrameRate in frames per second: 60.0 when absent, not a float, or not a positive finite
// number (a rate of 0 or below would stop the frame loop).
float ReadMaxFrameRate(ZCD_File* config);
bool ReadUseShaderEffects(ZCD_File* config);
// ShowDebugOSD: the boolean when present, else the default given.
bool ReadShowDebugOsd(ZCD_File* config, bool defaultValue = false);

// MusicVolume / SoundVolume as a fraction (percent / 100): 0.5 when absent or not a float.
float ReadMusicVolume(ZCD_File* config);
float ReadSoundVolume(ZCD_File* config);

// OAL_Device as the launch routine reads it: whether OpenAL is used at all.
bool ReadOpenALEnabled(ZCD_File* config);
// OAL_Device as the OpenAL player reads it: 0 for the system's default device, n >= 1 for
// the n-th entry of OpenAL's device list.
int ReadOpenALDeviceIndex(ZCD_File* config);

// MusicEnable / SoundEnable: the boolean when present; nullopt: the profile decides.
std::optional<bool> ReadMusicEnable(ZCD_File* config);
std::optional<bool> ReadSoundEnable(ZCD_File* config);

// SetLanguage: a string selects English ("eng", "enu", "en") or Russian ("rus", "ru") after
// lower-casing it in place; any other text changes nothing (and the profile is not asked).
enum class LanguageSetting { Absent, Unchanged, English, Russian };
LanguageSetting ReadSetLanguage(ZCD_File* config);

bool ReadFullscreen(ZCD_File* config);

// MoodMarks: the pips on every face that tell moods apart without colour (default yes).
bool ReadMoodMarks(ZCD_File* config);
// ReducedMotion: the board's effects shrink to short flashes (default no).
bool ReadReducedMotion(ZCD_File* config);

// QualityObjs: the integer's low 8 bits as signed, below -3 giving -3 and above 2 giving 3.
int ReadQualityObjs(ZCD_File* config);
