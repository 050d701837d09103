// The player's own settings: "config.zcd" in the per-user settings folder
// ($XDG_CONFIG_HOME/Gleamix, or ~/.config/Gleamix), in the language of the game's config.zcd.
// Its keys override the game's file key by key, so an installed game (whose config.zcd sits
// read-only in a system folder) still keeps what the player chose. The rules of the layering:
//   - a key the game's file holds in another shape or kind keeps the game's value, silently;
//   - a value outside its range is clamped, with a log line (volumes 0.0 to 100.0);
//   - Local_Saves is the game's file's alone (the profile's place is not the player's choice
//     to make per user: it decides where that very player's data lives);
//   - a key the game does not know is kept in the player's file and passed on as it stands.
// The game writes the file only when the player changes a setting: the whole text, with every
// key and comment it does not know, through a temporary file, synced and renamed over the old
// one. A file that cannot be read or does not parse is moved aside at start as
// "config.zcd.bad" (then ".bad1", ...), and the game's values are used.
#pragma once

#include <string>

#include "data/zcd_file.h"

constexpr const char* kUserConfigFileName = "config.zcd";

// The player's file as the last start or save left it.
struct UserConfig {
    std::string path;  // where it is read from and written to
    std::string text;  // its whole text ("" when there is none)
};

// Reads the player's file from the per-user settings folder (moving a bad one aside).
UserConfig ReadUserConfig();
UserConfig ReadUserConfigAt(const std::string& path);

// The text of the layered view: the player's accepted keys first (readers take the first key
// of a name), then the game's own text. `shipped` is the game's file, loaded; `shippedText`
// its bytes as stored.
std::string LayerUserConfig(ZCD_File* shipped, const std::string& shippedText,
                            const UserConfig& user);

// The text with top-section key `name` set to valueText: the first such key's value replaced
// where it stands, or a new line "$name: value" added to the top section. Everything else in
// the text is kept byte for byte.
std::string SetConfigKeyInText(const std::string& text, const char* name,
                               const std::string& valueText);

// Value texts as the language writes them: floats always with a dot ("30.0", "75.5").
std::string ConfigFloatText(float value);
std::string ConfigBoolText(bool value);
std::string ConfigIntPairText(int first, int second);

// Writes text as the player's file, atomically (temporary file, fsync, rename; no link inside
// the folder followed), creating the folder when missing. False, with a log line naming the
// file and the reason, when it could not be written: the old file is then left as it was.
bool WriteUserConfig(const UserConfig& user, const std::string& text);
