/*
 * Looks up configuration keys by name and turns each into a typed value, a default or nullopt.
 * Scalar keys mostly pass through Single and are read at argument 0, while array keys pass through
 * FindConfigArray and are read from argument 1 up. Kinds are tested before a getter is called, so
 * a key of the wrong shape or kind counts as absent. Nothing is cached between calls, but
 * ReadSetLanguage changes the text it reads.
 */
#include "data/app_config_keys.h"

#include <cmath>
#include <cstring>

namespace {

// A single value (count 0) of the given kind test, or null.
ZCD_Key* Single(ZCD_File* config, const char* name, int (*isKind)(const ZCD_Key*, unsigned)) {
    ZCD_Key* key = config ? ZCD_FindKey(config, name, nullptr) : nullptr;
    return key && key->count == 0 && isKind(key, 0) ? key : nullptr;
}

bool ReadBool(ZCD_File* config, const char* name, bool defaultValue) {
    ZCD_Key* key = Single(config, name, ZCD_IsBool);
    return key ? ZCD_GetBool(key, 0) != 0 : defaultValue;
}

// Unlike ReadBool, keeps a missing key apart from an explicit false, so the caller can fall back
// to another source.
std::optional<bool> ReadOptionalBool(ZCD_File* config, const char* name) {
    ZCD_Key* key = Single(config, name, ZCD_IsBool);
    if (!key) return std::nullopt;
    return ZCD_GetBool(key, 0) != 0;
}

float ReadPercent(ZCD_File* config, const char* name) {
    ZCD_Key* key = Single(config, name, ZCD_IsFloat);
    if (!key) return 0.5f;
    const float percent = ZCD_GetFloat(key, 0);
    // 75 gives 0.75. The range is not limited, so 150 gives 1.5 and negative values stay negative;
    // only NaN and infinities fall back to 0.5.
    return std::isfinite(percent) ? percent / 100.0f : 0.5f;
}

}  // namespace

ZCD_Key* FindConfigArray(ZCD_File* config, const char* name, unsigned count) {
    ZCD_Key* key = config ? ZCD_FindKey(config, name, nullptr) : nullptr;
    return key && key->count == count ? key : nullptr;
}

// Both ends are included. The key must be non-null and already known to hold `last` values, which
// callers ensure through FindConfigArray.
bool ConfigIntsFrom(const ZCD_Key* key, unsigned first, unsigned last) {
    for (unsigned a = first; a <= last; ++a)
        if (!ZCD_IsInt(key, a)) return false;
    return true;
}

ScreenSize ReadScreenSize(ZCD_File* config) {
    ScreenSize size;
    ZCD_Key* key = FindConfigArray(config, "ScreenSize", 2);
    // Both values must be integers, or the pair stays at 800 x 480; one good value is never mixed
    // with one default.
    if (key && ConfigIntsFrom(key, 1, 2)) {
        size.width = ZCD_GetInt16(key, 1);
        size.height = ZCD_GetInt16(key, 2);
    }
    return size;
}

std::optional<ScaleFactorSetting> ReadScaleFactor(ZCD_File* config) {
    ZCD_Key* key = FindConfigArray(config, "scalefactor", 4);
    // One argument of the wrong kind, such as an integer where a float belongs, rejects the whole
    // setting.
    if (!key || !ZCD_IsFloat(key, 1) || !ZCD_IsInt(key, 2) || !ZCD_IsFloat(key, 3) ||
        !ZCD_IsFloat(key, 4))
        return std::nullopt;
    ScaleFactorSetting s;
    s.designDiagonal = ZCD_GetFloat(key, 1);
    s.monitor = ZCD_GetInt16(key, 2);
    s.monitorDiagonal = ZCD_GetFloat(key, 3);
    s.extraFactor = ZCD_GetFloat(key, 4);
    return s;
}

std::optional<WindowPosition> ReadWindowPosition(ZCD_File* config) {
    ZCD_Key* key = FindConfigArray(config, "WindowPosition", 2);
    if (!key || !ConfigIntsFrom(key, 1, 2)) return std::nullopt;
    return WindowPosition{ZCD_GetInt16(key, 1), ZCD_GetInt16(key, 2)};
}

bool ReadLocalSaves(ZCD_File* config) { return ReadBool(config, "Local_Saves", false); }

float ReadMaxFrameRate(ZCD_File* config) {
    ZCD_Key* key = Single(config, "MaxFrameRate", ZCD_IsFloat);
    const float rate = key ? ZCD_GetFloat(key, 0) : 60.0f;
    // The finite test is needed because infinity would pass the comparison. There is no upper
    // limit, and fractions such as 0.5 are kept.
    return std::isfinite(rate) && rate > 0.0f ? rate : 60.0f;
}

bool ReadUseShaderEffects(ZCD_File* config) { return ReadBool(config, "UseShaderEf", false); }

bool ReadShowDebugOsd(ZCD_File* config, bool defaultValue) {
    return ReadBool(config, "ShowDebugOSD", defaultValue);
}

float ReadMusicVolume(ZCD_File* config) { return ReadPercent(config, "MusicVolume"); }
float ReadSoundVolume(ZCD_File* config) { return ReadPercent(config, "SoundVolume"); }

bool ReadOpenALEnabled(ZCD_File* config) {
    ZCD_Key* key = config ? ZCD_FindKey(config, "OAL_Device", nullptr) : nullptr;
    if (!key || key->count != 0) return false;
    // The cast restores the sign: 65535 becomes -1 and turns OpenAL off, while 0 leaves it on with
    // the default device. A boolean true also turns it on, and ReadOpenALDeviceIndex then gives 0.
    if (ZCD_IsInt(key, 0)) return int16_t(ZCD_GetInt16(key, 0)) >= 0;
    if (ZCD_IsBool(key, 0)) return ZCD_GetBool(key, 0) != 0;
    return false;
}

int ReadOpenALDeviceIndex(ZCD_File* config) {
    ZCD_Key* key = Single(config, "OAL_Device", ZCD_IsInt);
    if (!key) return 0;
    const int32_t n = ZCD_GetInt32(key, 0);
    return n >= 1 ? n : 0;
}

std::optional<bool> ReadMusicEnable(ZCD_File* config) {
    return ReadOptionalBool(config, "MusicEnable");
}
std::optional<bool> ReadSoundEnable(ZCD_File* config) {
    return ReadOptionalBool(config, "SoundEnable");
}

LanguageSetting ReadSetLanguage(ZCD_File* config) {
    ZCD_Key* key = Single(config, "SetLanguage", ZCD_IsString);
    if (!key) return LanguageSetting::Absent;
    char* text = ZCD_GetString(key, 0);
    // Only ASCII letters change. The match below is on the whole text, so "RUS" selects Russian
    // but "russian" gives Unchanged.
    for (char* c = text; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = char(*c - 'A' + 'a');
    for (const char* english : {"eng", "enu", "en"})
        if (std::strcmp(text, english) == 0) return LanguageSetting::English;
    for (const char* russian : {"rus", "ru"})
        if (std::strcmp(text, russian) == 0) return LanguageSetting::Russian;
    return LanguageSetting::Unchanged;
}

bool ReadFullscreen(ZCD_File* config) { return ReadBool(config, "Fullscreen", false); }

bool ReadMoodMarks(ZCD_File* config) { return ReadBool(config, "MoodMarks", true); }

bool ReadReducedMotion(ZCD_File* config) { return ReadBool(config, "ReducedMotion", false); }

int ReadQualityObjs(ZCD_File* config) {
    ZCD_Key* key = Single(config, "QualityObjs", ZCD_IsInt);
    if (!key) return 0;
    // The signed cast comes before the limits, so 200 becomes -56 and ends as -3, while 100 ends
    // as 3.
    const int value = int8_t(ZCD_GetInt8(key, 0));
    if (value < -3) return -3;
    if (value > 2) return 3;
    return value;
}
