/*
 * Reads the developer console's window, font and colour settings out of the application
 * configuration. Both readers check the shape and kinds of the whole array before they convert a
 * value, so a malformed key never yields half-filled settings.
 */
#include "shell/console_settings.h"

#include "data/app_config_keys.h"

namespace {

// Window positions can be negative, so the 16 bits are taken as signed: 0xFFF6 becomes -10.
int16_t Signed16(const ZCD_Key* key, unsigned a) { return int16_t(ZCD_GetInt16(key, a)); }

}  // namespace

std::optional<ConsoleSettings> ReadConsoleOutput(ZCD_File* config) {
    ZCD_Key* key = FindConfigArray(config, "ConsoleOutput", 11);
    // Element 7 is the font's face name and must be a string, which is why the integer checks run
    // on either side of it.
    if (!key || !ConfigIntsFrom(key, 1, 6) || !ZCD_IsString(key, 7) || !ConfigIntsFrom(key, 8, 11))
        return std::nullopt;
    ConsoleSettings s;
    s.left = Signed16(key, 1);
    s.top = Signed16(key, 2);
    s.width = NormaliseConsoleValue(ZCD_GetInt32(key, 3));
    s.height = NormaliseConsoleValue(ZCD_GetInt32(key, 4));
    s.bufferColumns = NormaliseConsoleValue(ZCD_GetInt32(key, 5));
    s.bufferLines = NormaliseConsoleValue(ZCD_GetInt32(key, 6));
    s.faceName = ZCD_GetString(key, 7);
    s.fontFamily = NormaliseConsoleValue(ZCD_GetInt32(key, 8));
    s.fontWidth = NormaliseConsoleValue(ZCD_GetInt32(key, 9));
    s.fontHeight = NormaliseConsoleValue(ZCD_GetInt32(key, 10));
    s.codePage = ZCD_GetInt16(key, 11);
    return s;
}

bool ReadConsolePalette(ZCD_File* config, ConsoleSettings* settings) {
    ZCD_Key* key = FindConfigArray(config, "ConsolePalette", 16);
    if (!key || !ConfigIntsFrom(key, 1, 16)) return false;
    // Array elements count from 1 and table entries from 0, so element 1 fills entry 0.
    for (unsigned i = 0; i < 16; ++i)
        settings->colourTable[i] = ColourToReference(uint32_t(ZCD_GetInt32(key, i + 1)));
    settings->hasColourTable = true;
    return true;
}
