// The application configuration "config.zcd", loaded once for the whole run. Start-up loads
// it (asked for as "../config" in local mode: the working directory's file) and keeps it;
// the launch routine, the profile's location, the OpenAL player and the level loader read
// this one view instead of loading the file again, so a key means the same thing to all of
// them for the whole run. A program that never ran the start-up (a tool, a test) gets the
// view on first use, quietly empty when there is no file. What each key means and its
// default: data/app_config_keys.h.
#pragma once

#include "data/zcd_file.h"

// Loads config.zcd as the view, replacing any earlier one. False when it is missing or
// malformed: the loader has logged why, and the view is empty until the next load.
bool LoadAppConfig();
// The view; null when there is no configuration (every reader then takes its default).
ZCD_File* AppConfig();
// Forgets the view, so that the next AppConfig() loads the file again (tests).
void ResetAppConfigForTests();
