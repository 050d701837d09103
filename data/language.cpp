#include "data/language.h"

#include "data/zcd_file.h"
#include "platform/log.h"

namespace {

uint8_t g_language = LNG_ENGLISH;

// The languages with texts of their own; any other id has neither prefix nor name.
struct LanguageRow {
    uint8_t id;
    const char* prefix;  // of its tagged configuration strings
    const char* name;    // in log lines
};
const LanguageRow kLanguages[] = {
    {LNG_ENGLISH, "en.", "ENG"},
    {LNG_RUSSIAN, "ru.", "RUS"},
};
const LanguageRow kNoLanguage = {LNG_NONE, "", ""};

const LanguageRow& RowOf(uint8_t id) {
    for (const LanguageRow& row : kLanguages)
        if (row.id == id) return row;
    return kNoLanguage;
}

}  // namespace

const char* LNG_DisplayName(uint8_t id) {
    return RowOf(id).name;
}

void LNG_SetLanguage(uint8_t id) {
    if (id == g_language) return;
    LogPrint("zorvane: Setting language from \"%s\" to \"%s\"", LNG_DisplayName(g_language),
             LNG_DisplayName(id));
    g_language = id;
    // The configuration reader holds the prefix, so tagged strings follow the language.
    ZCD_SetLanguagePrefix(RowOf(id).prefix);
}

uint8_t LNG_GetLanguage() {
    return g_language;
}

const char* LNG_GetPrefix() {
    return ZCD_GetLanguagePrefix();
}
