// The application configuration "config.zcd", loaded once for the whole run. Start-up loads
// it (asked for as "../config" in local mode: the working directory's file) and keeps it;
// the launch routine, the profile's location, the OpenAL player and the level loader read
// this one view instead of loading the file again, so a key means the same thing to all of
// them for the whole run. A program that never ran the start-up (a tool, a test) gets the
// view on first use, quietly empty when there is no file. The view is the player's own file
// laid over the game's, key by key (data/user_config.h). What each key means and its
// default: data/app_config_keys.h.
#pragma once

#include <string>

#include "data/user_config.h"
#include "data/zcd_file.h"

// Loads config.zcd as the view, replacing any earlier one. False when it is missing or
// malformed: the loader has logged why, and the view is empty until the next load.
bool LoadAppConfig();
// The view; null when there is no configuration (every reader then takes its default).
ZCD_File* AppConfig();
// The player's own file as the view was built from it.
const UserConfig& AppUserConfig();
// A setting the player changed: written into the player's file (only when its text changes)
// and seen by every later reader of the view. False when the file could not be written (the
// log says why); the game goes on with the change for this run.
bool SaveUserSetting(const char* name, const std::string& valueText);
// Forgets the view, so that the next AppConfig() loads the file again (tests).
void ResetAppConfigForTests();
