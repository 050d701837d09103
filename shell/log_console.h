// The optional developer console (on Linux, the terminal the game runs in): its banner,
// title, palette, position and size. The lines themselves are printed by platform/log.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/log.h"

// Values 3, 4, 5, 6, 8, 9 and 10 of ConsoleOutput: low 16 bits; negative as signed 16-bit
// means "as large as possible / automatic" (32767); exactly 32767 means "keep" (0).
constexpr int kConsoleLargest = 32767;
constexpr int kConsoleKeep = 0;
int NormaliseConsoleValue(int32_t raw);

// 0xRRGGBB to the console colour reference 0x00BBGGRR (top byte dropped).
uint32_t ColourToReference(uint32_t rrggbb);

// The console's settings, as start-up hands them over after normalisation.
struct ConsoleSettings {
    int16_t left = 0, top = 0;             // values 1, 2: window position, pixels
    int width = 0, height = 0;             // values 3, 4: window size, pixels
    int bufferColumns = 0, bufferLines = 0;  // values 5, 6
    std::string faceName;                  // value 7 (no terminal counterpart)
    int fontFamily = 0;                    // value 8 (no terminal counterpart)
    int fontWidth = 0, fontHeight = 0;     // values 9, 10: cell size, pixels
    uint16_t codePage = 0;                 // value 11 (no terminal counterpart)
    bool hasColourTable = false;
    uint32_t colourTable[16] = {};         // colour references 0x00BBGGRR
};

using ConsoleHandle = int;  // the file descriptor of the console's output
constexpr ConsoleHandle kNoConsole = -1;

// Logs the four banner lines, then applies title, palette, position and size to the
// terminal when standard output is one. Returns the console's output handle.
ConsoleHandle CreateLogConsole(const ConsoleSettings& settings);

// Palette, buffer and font cell size on the terminal; writes only to a terminal.
void ApplyConsoleSettings(const ConsoleSettings& settings);

// The escape sequences that carry the settings to an xterm-like terminal: window title
// (OSC 2), the sixteen palette colours (OSC 4), window position (CSI 3;x;y t) and size
// (CSI 8;rows;cols t from pixels and the cell size, CSI 9;1 t for "as large as possible").
std::string ConsoleEscapeSequences(const ConsoleSettings& settings, bool withTitle);

// The handle CreateLogConsole returned, or kNoConsole before.
ConsoleHandle LogConsoleHandle();
