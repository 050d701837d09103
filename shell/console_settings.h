// The developer console's keys of the application configuration: where the console window
// goes, its font and code page (ConsoleOutput) and its colours (ConsolePalette). Read with
// the same rules as every other key (data/app_config_keys.h): shape and kinds first, then
// the values; a malformed key is absent.
#pragma once

#include <optional>

#include "data/zcd_file.h"
#include "shell/log_console.h"

// ConsoleOutput (array of 11) normalised for the console; nullopt when absent or malformed.
std::optional<ConsoleSettings> ReadConsoleOutput(ZCD_File* config);
// ConsolePalette (exactly 16 integers 0xRRGGBB) into settings as colour references; false
// when absent or malformed (the console's own colours stay).
bool ReadConsolePalette(ZCD_File* config, ConsoleSettings* settings);
