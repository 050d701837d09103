#include "data/language.h"

#include "data/zcd_file.h"
#include "shell/log_console.h"

namespace {

uint8_t g_language = LNG_ENGLISH;

const char* PrefixOf(uint8_t id) {
    switch (id) {
        case LNG_ENGLISH:
            return "en.";
        case LNG_RUSSIAN:
            return "ru.";
        default:
            return "";
    }
}

}  // namespace

const char* LNG_DisplayName(uint8_t id) {
    switch (id) {
        case LNG_ENGLISH:
            return "ENG";
        case LNG_RUSSIAN:
            return "RUS";
        default:
            return "";
    }
}

void LNG_SetLanguage(uint8_t id) {
    if (id == g_language) return;
    LogPrint("zorvane: Setting language from \"%s\" to \"%s\"", LNG_DisplayName(g_language),
             LNG_DisplayName(id));
    g_language = id;
    // The configuration reader holds the prefix, so tagged strings follow the language.
    ZCD_SetLanguagePrefix(PrefixOf(id));
}

uint8_t LNG_GetLanguage() {
    return g_language;
}

const char* LNG_GetPrefix() {
    return ZCD_GetLanguagePrefix();
}
