/*
 * Turns the program's arguments into start-up choices. The arguments are joined into one line,
 * split into tokens, and each token may change one field of a StartSwitches value.
 * HandleCommandLine copies that value into the process-wide variables, which hold their defaults
 * until it has run. The search for --help and --version walks the arguments on its own and touches
 * none of those variables, and the text functions build strings for the caller to print.
 */
#include "shell/command_line.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/version.h"

#include "platform/log.h"

int soundAllowed = 1;
uint8_t startMission = 0;
uint16_t startLevel = 0;
uint8_t startVariant = 0;

namespace {

constexpr int32_t kLastVariant = 2;  // variants a, b and c

// A quote ends a token just as a space does, so "/m3"/l7 with the quotes in place still gives the
// two tokens /m3 and /l7.
bool IsSeparator(char c) {
    return c == '"' || c == ' ' || c == '\t';
}
// The range from tab to carriage return also takes in line feed, vertical tab and form feed. Those
// can still stand inside a token, because only quotes, spaces and tabs split the line.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The decimal number after the switch letter as the classic string-to-long conversion reads
// it: leading white space, an optional sign, digits up to the first other character, 0 when
// there are none. The value saturates at the 32-bit range, as that conversion does where
// long has 32 bits.
int32_t ReadSwitchNumber(const char* text) {
    while (IsSpace(*text)) ++text;
    bool negative = false;
    // Either sign is stepped over, but only a minus sets the flag. A lone "-", as in "/s-", has no
    // digits after it and so reads as 0.
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Clamping after every digit keeps the next multiplication far from overflowing 64 bits,
        // however many digits follow. The cap is one above INT32_MAX so that negating it gives
        // exactly INT32_MIN; a positive number at the cap is lowered by one further down.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return int32_t(value);
}

// A number that does not fit what it selects is refused, not cut to its low bits (which
// would open some other level): the switch then changes nothing.
bool InRange(const std::string& token, int32_t number, int32_t highest, const char* what) {
    // For example, /l70000 is refused here; cast straight to 16 bits it would have become level
    // 4464.
    if (number >= 0 && number <= highest) return true;
    LogPrint("zorvane: Warning: Switch \"%s\" is out of range (%s 0 to %d), ignored", token.c_str(),
             what, int(highest));
    return false;
}

// Applies one token and ignores whatever it does not recognise. Digits are read up to the first
// other character, so /m12abc selects mission 12. A letter with no digits reads as 0, which is in
// range, so a later /m sets an earlier /m5 back to 0.
void ApplyToken(const std::string& token, StartSwitches* switches) {
    if (token.size() < 2 || token[0] != '/') return;
    if (token == "/s-" || token == "/S-") switches->soundAllowed = 0;
    const int32_t number = ReadSwitchNumber(token.c_str() + 2);
    switch (token[1]) {
        case 'm':
        case 'M':
            if (InRange(token, number, UINT8_MAX, "mission")) switches->mission = uint8_t(number);
            break;
        case 'l':
        case 'L':
            if (InRange(token, number, UINT16_MAX, "level")) switches->level = uint16_t(number);
            break;
        case 'd':
        case 'D':
            if (InRange(token, number, kLastVariant, "variant"))
                switches->variant = uint8_t(number);
            break;
        default:
            break;
    }
}

}  // namespace

StartSwitches ParseCommandLine(const std::string& commandLine) {
    StartSwitches switches;
    std::string token;
    // The loop runs one step past the last character so that the end of the line closes the final
    // token. Neighbouring separators produce empty tokens, which ApplyToken drops by their length.
    for (size_t i = 0; i <= commandLine.size(); ++i) {
        if (i == commandLine.size() || IsSeparator(commandLine[i])) {
            ApplyToken(token, &switches);
            token.clear();
        } else {
            token += commandLine[i];
        }
    }
    return switches;
}

// Since the joined line is split again, a single argument holding "/m3 /l7" counts as two
// switches. A null argv or a null entry ends the loop early.
StartSwitches ParseArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    return ParseCommandLine(line);
}

// All four values are written on every call, so a switch that is not given returns to its default
// instead of keeping an earlier value.
void HandleCommandLine(int argc, const char* const* argv) {
    const StartSwitches switches = ParseArguments(argc, argv);
    soundAllowed = switches.soundAllowed;
    startMission = switches.mission;
    startLevel = switches.level;
    startVariant = switches.variant;
}

// Compares whole arguments and respects case; the first match decides, so "--version --help" gives
// Version.
StartRequest FindStartRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
            return StartRequest::Help;
        if (!std::strcmp(argv[i], "--version")) return StartRequest::Version;
    }
    return StartRequest::Play;
}

// The folder is inserted as given, directly before "/profile.zsp". The variant numbers listed here
// have to agree with kLastVariant.
std::string UsageText(const std::string& profileFolder) {
    return "Usage: gleamix [/s-] [/mN /lN /dN]\n"
           "       gleamix --help | --version\n"
           "\n"
           "Gleamix, a casual puzzle game: cheer up a board of smiles before one of them\n"
           "gives up.\n"
           "\n"
           "Switches:\n"
           "  /s-            start with music and sound off\n"
           "  /mN /lN /dN    start in mission N, level N, variant N (0 A, 1 B, 2 C);\n"
           "                 both mission and level are needed\n"
           "  --help         this text\n"
           "  --version      the version\n"
           "\n"
           "Files, in the folder the game starts in:\n"
           "  assets.zpk     the game's data; files under assets/ override its entries\n"
           "  config.zcd     the settings: window size, full screen, frame rate, shader\n"
           "                 effects, volumes, language\n"
           "The profile (settings and the stars of every level):\n"
           "  " + profileFolder + "/profile.zsp\n"
           "  (beside assets.zpk when config.zcd sets Local_Saves; a profile the game cannot\n"
           "  read is kept aside as profile.zsp.bad)\n"
           "\n"
           "Keys in a level:\n"
           "  click, Enter           cheer up a smile (Enter: the one under the cursor)\n"
           "  swipe, Shift+arrow     turn a smile's gaze\n"
           "  arrows                 move the cell cursor\n"
           "  Esc, Pause, Space      pause\n"
           "  F5 restart   F8 freeze the clock   F12 leave   F7 print the board\n"
           "Anywhere: Shift+F1 back, Alt+Enter full screen. A game controller plays too.\n";
}

std::string VersionText() {
    return "Gleamix " + VersionString() + "\n";
}
