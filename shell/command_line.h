// The start-up switches of the command line: "/s-" starts with music and sound off, /mN /lN
// /dN open mission N, level N, variant N directly (only when mission and level are both
// given). The process-wide values below are what the launch routine reads.
#pragma once

#include <cstdint>
#include <string>

extern int soundAllowed;      // 0 after "/s-" or "/S-"
extern uint8_t startMission;  // /mN, 0 to 255
extern uint16_t startLevel;   // /lN, 0 to 65535
extern uint8_t startVariant;  // /dN, 0 to 2

struct StartSwitches {
    int soundAllowed = 1;
    uint8_t mission = 0;
    uint16_t level = 0;
    uint8_t variant = 0;
    // The direct start happens only when both are non-zero.
    bool DirectStart() const { return mission != 0 && level != 0; }
};

// Reads a command line as the game always has: tokens split at every double quote, space
// and tab (quotes separate, they do not group); only tokens of two characters or more that
// start with "/" count, and later tokens win. A number outside what its switch selects (a
// mission above 255, a level above 65535, a variant above 2, anything negative) is refused
// with a log line and leaves the switch as it was.
StartSwitches ParseCommandLine(const std::string& commandLine);
// The program's own arguments (argv[1] on), joined with spaces, parsed as above.
StartSwitches ParseArguments(int argc, const char* const* argv);
// Resets the process-wide values, then sets them from the arguments.
void HandleCommandLine(int argc, const char* const* argv);

// What the arguments ask for before any window is made: the game itself, or a text on
// standard output for "--help" (or "-h") and "--version". The first of them counts; every
// other argument stays the switches' business.
enum class StartRequest { Play, Help, Version };
StartRequest FindStartRequest(int argc, const char* const* argv);
// The --help text: switches, files, keys in short, and where the profile lives (the folder
// given, which the caller finds from the environment).
std::string UsageText(const std::string& profileFolder);
// The --version line, "Gleamix 1.0.384.14341".
std::string VersionText();
