// The operating-system services the game needs that have nothing to do with the window:
// time, files and folders, the terminal, the game's random numbers, and the hook through
// which notices reach the player. Only the os_*.cpp files include Linux headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Milliseconds from a monotonic clock, kept in 32 bits (wraps after about 49 days).
uint32_t TickCount();

// The local wall-clock time, as much of it as the game's random seed uses.
struct LocalTime {
    int seconds = 0, minutes = 0, hours = 0;
    int day = 1;    // of the month, 1 to 31
    int month = 0;  // 0 to 11
};
LocalTime CurrentLocalTime();

// The current working directory with a trailing "/", or "./" when it cannot be read.
std::string WorkingDirectory();

// True when a regular file exists at path (folders and devices do not count).
bool IsRegularFile(const std::string& path);
// True when a file or a folder exists at path.
bool PathExists(const std::string& path);

// Why path cannot be read as a regular file: "" when it is one, else "no such file",
// "is a folder", "not a regular file" or the system's reason.
std::string RegularFileProblem(const std::string& path);

enum class FileRead { Ok, Missing, Refused };
// Reads a whole regular file of at most maxBytes bytes into bytes. The file is opened without
// blocking and checked before a byte is read, so a FIFO or a device is refused, never waited
// on or read without end. Missing when nothing is there; Refused (with the reason: a folder,
// not a regular file, larger than maxBytes, or the system's reason) for everything else.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes,
                         std::string* reason);

// Renames from to to unless something already has that name. False when it did not move;
// *taken then tells whether the name was in use, reason says why otherwise.
bool RenameWithoutReplacing(const std::string& from, const std::string& to, bool* taken,
                            std::string* reason);
// Creates the folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

// Forces the file's written bytes to the disk (fflush, then fsync). False on failure.
bool SyncFile(std::FILE* file);
// Renames tempPath over finalPath and makes the rename itself durable (syncs the folder).
bool ReplaceFile(const std::string& tempPath, const std::string& finalPath);

// The user's home: $HOME, or the account's home from the password database when HOME is
// unset or empty ("." only when the account has none).
std::string HomeFolder();
// The per-user data folder of the game: $XDG_DATA_HOME/Gleamix, or ~/.local/share/Gleamix.
std::string UserDataFolder();

// Writes that fail (standard output closed by the program reading it, as in "gleamix | head";
// a file beyond the process's file-size limit) return an error instead of ending the game.
void IgnoreSignalsOfFailedWrites();

// True when standard output is a terminal (escape sequences would be understood there).
bool StdoutIsTerminal();

// The game's random generator: range 0 to 32767, the classic linear congruential one, so
// formulas that divide by 32768 and seeded replays behave the same everywhere.
constexpr int kRandomMax = 32767;
void SeedRandom(uint32_t seed);
int Random();
// The process-wide generator's state, to start a stream of one's own from it (a level's
// stars) and to hand the generator on past the draws that stream made.
uint32_t RandomState();
void SetRandomState(uint32_t state);
// The next draw of a stream of one's own, the same sequence as Random().
int NextRandom(uint32_t* state);

// Answers of a Retry/Cancel box.
enum class BoxAnswer { Retry, Cancel };

// How boxes are shown. Until the game opens its window, no box is ever shown: the text
// goes to the log and the answer is Cancel, so tools and tests never wait on a box.
using MessageBoxHandler = BoxAnswer (*)(const char* title, const char* text, bool retryCancel);
void SetMessageBoxHandler(MessageBoxHandler handler);

// Shows a notice with an OK button (or logs it without a window).
void ShowNotice(const char* title, const char* text);
// Shows an error box with Retry and Cancel (or logs it and answers Cancel without a window).
BoxAnswer ShowRetryCancel(const char* title, const char* text);

}  // namespace platform
