// Display, window and screen scaling: the window can show the 800 x 480 game at a chosen
// physical size (a device's diagonal in inches, measured on the user's monitor), keeps the
// configured position, and switches between windowed and full screen with Alt+Enter.
//
// Monitors are numbered from 1 in the windowing system's order. Physical sizes come from the
// monitors' EDID blocks under <sysfs root>/class/drm (connectors whose status is
// "connected"). The connectors' order is not the windowing system's, so a monitor's EDID is
// used only when it can be matched to the display: by the model name inside the EDID, or
// because there is exactly one of each. Otherwise the physical size is unknown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "data/app_config_keys.h"

// Where the display readers look for /sys (tests point it at fixture folders).
void SetDisplaySysfsRoot(const std::string& root);

// A connected monitor as the kernel reports it.
struct ConnectedMonitor {
    std::string connector;  // "card0-HDMI-A-1"
    std::vector<uint8_t> edid;
    std::string hardwareId;  // "MONITOR\\" + vendor code + product code, e.g. "MONITOR\\DEL40F5"
    std::string modelName;   // the EDID's monitor name descriptor, "" when it has none
};
std::vector<ConnectedMonitor> ListConnectedMonitors();

// Which connected monitor is display n (from 1) of displayCount, whose name the windowing
// system gives as displayName: the one whose EDID model name is that name, or the only one
// when there is exactly one of each; null when it cannot be told.
const ConnectedMonitor* MatchConnectedMonitor(const std::vector<ConnectedMonitor>& monitors, int n,
                                              int displayCount, const std::string& displayName);

// Image size in millimetres from an EDID block (first detailed timing descriptor); false
// when the block is too short.
bool EdidImageSize(const std::vector<uint8_t>& edid, uint16_t* width, uint16_t* height);

// 1 when monitor n (from 1) exists, with its pixel size written; n = 0 gives 0.
int GetMonitorPixelSize(int n, uint16_t* width, uint16_t* height);
// The hardware ID of monitor n into buffer (at most maxLength bytes with the terminating
// zero); *found stays 0 when the monitor cannot be matched to a connected EDID.
void GetMonitorHardwareId(int n, int* found, char* buffer, size_t maxLength);
// 1 when a connected monitor with that hardware ID has a readable EDID (a later match wins).
int ReadEdidImageSize(const char* hardwareId, uint16_t* width, uint16_t* height);
// The diagonal of monitor n in inches, or 0 when it cannot be determined.
float GetMonitorDiagonalInches(int n);

// The zoom of the window for the scalefactor setting (logged, 1.0 when absent or impossible).
float ComputeScaleFactor(const std::optional<ScaleFactorSetting>& setting, const ScreenSize& size);
// The formula itself: k x (monitor diagonal in pixels x Dd / Dm) / window diagonal in pixels.
float ScaleFactorFor(const ScreenSize& size, float designDiagonal, uint16_t monitorWidth,
                     uint16_t monitorHeight, float monitorDiagonal, float extraFactor);

// Moves the window to (left, top), keeping its size.
void SetWindowPosition(uint16_t left, uint16_t top);
// Windowed <-> full screen, keeping the game's aspect ratio; the window is resizable after
// its first return from full screen.
void ToggleFullscreen();
// The key hook start-up installs: Alt+Enter (not an auto-repeat) toggles full screen.
void KeyboardHookProc(const platform::Event& event);
// One log line per monitor: "zorvane: DISPLAY n \"monitor\" (\"adapter\")".
void LogDisplayDevices();
