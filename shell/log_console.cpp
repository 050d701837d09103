/*
 * Turns console settings into xterm escape sequences and writes them, after a start-up banner, to
 * the terminal on standard output. CreateLogConsole records the output handle, logs the banner,
 * sends the title and then passes the settings to ApplyConsoleSettings, which builds one string
 * and writes it in one go. Both writes are skipped when standard output is not a terminal, so
 * redirected output gets no escape bytes from here.
 */
#include "shell/log_console.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "platform/os.h"
#include "platform/version.h"

namespace {

constexpr const char* kConsoleTitle = "Zorvane Engine -- log output";
// Cell size used to turn pixel sizes into rows and columns when the font cell is kept.
constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 16;

ConsoleHandle g_consoleHandle = kNoConsole;

}  // namespace

// The upper half is dropped before the sign is looked at: 0x00010050 gives 80, -1 gives
// kConsoleLargest, and 32767 itself gives kConsoleKeep, so "largest" is reached through negative
// values alone.
int NormaliseConsoleValue(int32_t raw) {
    const uint16_t low = uint16_t(uint32_t(raw) & 0xFFFFu);
    if (int16_t(low) < 0) return kConsoleLargest;
    if (low == 32767) return kConsoleKeep;
    return low;
}

uint32_t ColourToReference(uint32_t rrggbb) {
    // Red and blue change places: 0x112233 becomes 0x332211.
    const uint32_t r = (rrggbb >> 16) & 0xFF, g = (rrggbb >> 8) & 0xFF, b = rrggbb & 0xFF;
    return (b << 16) | (g << 8) | r;
}

std::string ConsoleEscapeSequences(const ConsoleSettings& s, bool withTitle) {
    std::string out;
    char seq[96];
    if (withTitle) out += std::string("\x1b]2;") + kConsoleTitle + "\x07";
    if (s.hasColourTable) {
        for (int i = 0; i < 16; ++i) {
            // Red sits in the lowest byte of a colour reference, so the low byte is printed first.
            const uint32_t ref = s.colourTable[i];
            std::snprintf(seq, sizeof seq, "\x1b]4;%d;rgb:%02x/%02x/%02x\x07", i,
                          unsigned(ref & 0xFF), unsigned((ref >> 8) & 0xFF),
                          unsigned((ref >> 16) & 0xFF));
            out += seq;
        }
    }
    std::snprintf(seq, sizeof seq, "\x1b[3;%d;%dt", int(s.left), int(s.top));
    out += seq;
    // Tested before the plain sizes: one dimension at the largest maximises both, where 32767
    // pixels would otherwise count as 2047 rows.
    if (s.width == kConsoleLargest || s.height == kConsoleLargest) {
        out += "\x1b[9;1t";  // maximise: the largest size the desktop allows
    } else if (s.width > 0 || s.height > 0) {
        // A cell size of 0 or the largest cannot serve as divisor, so the default stands in: 640 x
        // 400 pixels with no font size give 80 columns and 25 rows.
        const int cellW = s.fontWidth > 0 && s.fontWidth < kConsoleLargest ? s.fontWidth
                                                                            : kDefaultCellWidth;
        const int cellH = s.fontHeight > 0 && s.fontHeight < kConsoleLargest
                              ? s.fontHeight
                              : kDefaultCellHeight;
        // 0 in a CSI 8 field keeps that dimension.
        std::snprintf(seq, sizeof seq, "\x1b[8;%d;%dt", s.height > 0 ? s.height / cellH : 0,
                      s.width > 0 ? s.width / cellW : 0);
        out += seq;
    }
    return out;
}

void ApplyConsoleSettings(const ConsoleSettings& settings) {
    if (!platform::StdoutIsTerminal()) return;
    // Buffer size, font face, family and code page have no terminal counterpart; the
    // palette and geometry are best effort, as on any console.
    const std::string seq = ConsoleEscapeSequences(settings, false);
    std::fwrite(seq.data(), 1, seq.size(), stdout);
    std::fflush(stdout);
}

ConsoleHandle CreateLogConsole(const ConsoleSettings& settings) {
    g_consoleHandle = STDOUT_FILENO;
    uint16_t major = 0, minor = 0, revision = 0, build = 0;
    ReadVersionInfo(&major, &minor, &revision, &build);
    LogPrint("==== Zorvane Engine");
    LogPrint("==== Written by the Gleamix team; all rights reserved by the Gleamix authors");
    LogPrint("==== Game version: %d.%d   revision: %d   build: %d", major, minor, revision, build);
    LogPrint("----------------------------------------------");
    if (platform::StdoutIsTerminal()) {
        // The title goes out here, as ApplyConsoleSettings asks for the sequences without it.
        std::string title = std::string("\x1b]2;") + kConsoleTitle + "\x07";
        std::fwrite(title.data(), 1, title.size(), stdout);
    }
    ApplyConsoleSettings(settings);
    std::fflush(stdout);
    return g_consoleHandle;
}

ConsoleHandle LogConsoleHandle() { return g_consoleHandle; }
