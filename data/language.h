// The current language of the game's texts. Process-wide: start-up picks it from the
// configuration or the profile, the main menu's language button switches it, and the screens
// read it to choose their pictures and texts. Its prefix ("en.", "ru.") is the one the
// configuration reader keeps language-tagged strings by, so both always agree.
#pragma once

#include <cstdint>

enum LanguageId : uint8_t {
    LNG_NONE = 0,
    LNG_RUSSIAN = 1,
    LNG_ENGLISH = 2,
};

// Makes the language current (any id; ids other than the two languages clear the prefix).
// Logs the switch; setting the current language again does nothing.
void LNG_SetLanguage(uint8_t id);
// The current language: LNG_ENGLISH until something else is set.
uint8_t LNG_GetLanguage();
// "en.", "ru." or "" for the current language.
const char* LNG_GetPrefix();
// The name a language goes by in log lines: "ENG", "RUS", or "" for any other id.
const char* LNG_DisplayName(uint8_t id);
