/*
 * Measures the connected monitors, works out the window's zoom from their physical size, and
 * switches the game between windowed and full screen. Monitor data is read afresh from the DRM
 * folders of sysfs on each request and then matched to the windowing system's numbered displays,
 * since the two orders are unrelated. The zoom follows the chain from display number to hardware
 * ID, to EDID image size, to diagonal in inches, and any break in it ends in a factor of 1. The
 * full-screen switch keeps the windowed sizes in a static record for the way back.
 */
#include "shell/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/app_config.h"
#include "data/user_config.h"
#include "platform/window.h"
#include "scene/CCEGLView.h"
#include "shell/log_console.h"

using scenegraph::CCEGLView;
using scenegraph::CCSize;

namespace {

constexpr size_t kEdidMaxBytes = 1024;  // the most of an EDID value ever read
constexpr size_t kEdidBaseBlock = 128;

// Returned by reference so that SetDisplaySysfsRoot can replace it; the next listing already uses
// the new root.
std::string& SysfsRoot() {
    static std::string root = "/sys";
    return root;
}

// Gives the first line without its line break, or an empty string when the file cannot be opened.
std::string ReadSmallTextFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// A file shorter than the buffer makes the read fail, but gcount still tells how many bytes
// arrived. A file that cannot be opened gives an empty vector, which the EDID readers reject by
// its length.
std::vector<uint8_t> ReadEdidFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    char buffer[kEdidMaxBytes];
    in.read(buffer, sizeof buffer);
    bytes.assign(buffer, buffer + in.gcount());
    return bytes;
}

// "MONITOR\" + the three-letter PNP vendor code (bytes 8-9, five bits a letter) + the product
// code (bytes 10-11, little-endian) in four hex digits.
std::string HardwareIdOf(const std::vector<uint8_t>& edid) {
    if (edid.size() < kEdidBaseBlock) return std::string();
    // The vendor code is stored high byte first, unlike the product code. Bytes 0x10 0xAC make
    // 0x10AC, whose five-bit groups 4, 5 and 12 give "DEL"; product bytes 0xF5 0x40 then give
    // "40F5".
    const unsigned vendor = (unsigned(edid[8]) << 8) | edid[9];
    char letters[4] = {char('@' + ((vendor >> 10) & 31)), char('@' + ((vendor >> 5) & 31)),
                       char('@' + (vendor & 31)), 0};
    char id[32];
    std::snprintf(id, sizeof id, "MONITOR\\%s%04X", letters, unsigned(edid[10] | (edid[11] << 8)));
    return id;
}

// The text of the monitor name descriptor (tag 0xFC) among the four 18-byte descriptors.
std::string ModelNameOf(const std::vector<uint8_t>& edid) {
    if (edid.size() < kEdidBaseBlock) return std::string();
    // The descriptors start at 54, 72, 90 and 108. One that begins with two zero bytes is not a
    // timing, and only then does its fourth byte hold a tag. The text takes up to 13 bytes from
    // offset 5, ended early by a line feed and padded with spaces, which are removed so that the
    // name can be compared.
    for (size_t at = 54; at + 18 <= 126; at += 18) {
        if (edid[at] != 0 || edid[at + 1] != 0 || edid[at + 3] != 0xFC) continue;
        std::string name;
        for (size_t i = at + 5; i < at + 18 && edid[i] != 0x0A && edid[i] != 0; ++i)
            name += char(edid[i]);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }
    return std::string();
}

// The connected monitor shown as display n (from 1) of the windowing system.
const ConnectedMonitor* MatchMonitor(const std::vector<ConnectedMonitor>& monitors, int n) {
    // The result points into the caller's vector, so that vector must outlive it.
    const int displays = platform::MonitorCount();
    if (n < 1 || n > displays) return nullptr;
    return MatchConnectedMonitor(monitors, n, displays, platform::MonitorName(n - 1));
}

// What the window looked like before full screen. It is valid only once ToggleFullscreen has
// entered full screen successfully.
struct FullscreenMemory {
    bool valid = false;
    CCSize designSize;
    CCSize frameSize;
};
FullscreenMemory& Memory() {
    static FullscreenMemory memory;
    return memory;
}

}  // namespace

void SetDisplaySysfsRoot(const std::string& root) {
    SysfsRoot() = root;
}

std::vector<ConnectedMonitor> ListConnectedMonitors() {
    namespace fs = std::filesystem;
    std::vector<ConnectedMonitor> monitors;
    // With the error code, a missing or unreadable folder ends the loop and gives an empty or
    // shorter list instead of an exception.
    std::error_code error;
    const fs::path drm = fs::path(SysfsRoot()) / "class" / "drm";
    for (fs::directory_iterator it(drm, error), end; !error && it != end; it.increment(error)) {
        const std::string connector = it->path().filename().string();
        // Connectors are "cardN-<type>-<index>"; "cardN" alone is the adapter.
        if (connector.rfind("card", 0) != 0 || connector.find('-') == std::string::npos) continue;
        // The whole line has to match, as "disconnected" contains the same word.
        if (ReadSmallTextFile(it->path() / "status") != "connected") continue;
        ConnectedMonitor monitor;
        monitor.connector = connector;
        monitor.edid = ReadEdidFile(it->path() / "edid");
        monitor.hardwareId = HardwareIdOf(monitor.edid);
        monitor.modelName = ModelNameOf(monitor.edid);
        monitors.push_back(std::move(monitor));
    }
    // Directory order is unspecified; sorting gives a stable list, on which the choice among equal
    // hardware IDs in ReadEdidImageSize depends.
    std::sort(monitors.begin(), monitors.end(),
              [](const ConnectedMonitor& a, const ConnectedMonitor& b) {
                  return a.connector < b.connector;
              });
    return monitors;
}

const ConnectedMonitor* MatchConnectedMonitor(const std::vector<ConnectedMonitor>& monitors, int n,
                                              int displayCount, const std::string& displayName) {
    if (n < 1 || n > displayCount) return nullptr;
    // Two monitors of the same model cannot be told apart by name, so a count of 2 or more gives
    // null instead of a guess. The one-display fallback applies only when no name matched at all,
    // for instance when the EDID carries no name.
    const ConnectedMonitor* byName = nullptr;
    int sameName = 0;
    for (const ConnectedMonitor& monitor : monitors)
        if (!displayName.empty() && monitor.modelName == displayName) {
            byName = &monitor;
            ++sameName;
        }
    if (sameName == 1) return byName;
    if (sameName == 0 && displayCount == 1 && monitors.size() == 1) return &monitors.front();
    return nullptr;
}

// Each size has 12 bits: the low eight in bytes 66 and 67, the high four in the two halves of byte
// 68. With 0x09, 0x25 and 0x21 the width is 0x209 = 521 mm and the height 0x125 = 293 mm. The
// outputs are untouched on failure.
bool EdidImageSize(const std::vector<uint8_t>& edid, uint16_t* width, uint16_t* height) {
    if (edid.size() < 69) return false;
    *width = uint16_t(((edid[68] & 0xF0) << 4) + edid[66]);
    *height = uint16_t(((edid[68] & 0x0F) << 8) + edid[67]);
    return true;
}

int GetMonitorPixelSize(int n, uint16_t* width, uint16_t* height) {
    if (n <= 0) return 0;
    platform::IntRect bounds;
    if (!platform::MonitorBounds(n - 1, &bounds)) return 0;
    *width = uint16_t(bounds.width);
    *height = uint16_t(bounds.height);
    return 1;
}

// Writes nothing at all when there is no match, so the caller must set *found to 0 beforehand. An
// ID that is too long is cut to leave room for the terminating zero.
void GetMonitorHardwareId(int n, int* found, char* buffer, size_t maxLength) {
    const std::vector<ConnectedMonitor> monitors = ListConnectedMonitors();
    const ConnectedMonitor* monitor = MatchMonitor(monitors, n);
    if (!monitor || monitor->hardwareId.empty() || maxLength == 0) return;
    *found = 1;
    const size_t length = std::min(monitor->hardwareId.size(), maxLength - 1);
    std::memcpy(buffer, monitor->hardwareId.data(), length);
    buffer[length] = 0;
}

int ReadEdidImageSize(const char* hardwareId, uint16_t* width, uint16_t* height) {
    int result = 0;
    // The list is read again here, and the loop does not stop at a match, so among monitors with
    // the same ID the last connector in name order decides.
    for (const ConnectedMonitor& monitor : ListConnectedMonitors()) {
        if (!hardwareId || monitor.hardwareId != hardwareId) continue;
        uint16_t w = 0, h = 0;
        result = EdidImageSize(monitor.edid, &w, &h) ? 1 : 0;
        if (result) *width = w, *height = h;
    }
    return result;
}

float GetMonitorDiagonalInches(int n) {
    char id[129] = {};
    int found = 0;
    GetMonitorHardwareId(n, &found, id, 128);
    if (!found) {
        LogPrint("Couldn't find hardware ID");
        return 0.0f;
    }
    uint16_t width = 0, height = 0;
    if (!ReadEdidImageSize(id, &width, &height)) return 0.0f;
    // The sizes are in millimetres: 521 by 293 has a diagonal of about 598, or 23.5 inches. An
    // EDID that states a size of 0 by 0 gives 0, which callers take as unknown.
    return float(std::sqrt(float(width) * width + float(height) * height) / 25.4f);
}

// The design diagonal's share of the monitor's diagonal tells how many pixels the window should
// span. On a 1600x1200 monitor of 20 inches, a 10-inch design needs 1000 of the 2000 diagonal
// pixels; an 800x600 window already spans 1000, so the factor is 1 times extraFactor. The monitor
// diagonal and window size must not be zero.
float ScaleFactorFor(const ScreenSize& size, float designDiagonal, uint16_t monitorWidth,
                     uint16_t monitorHeight, float monitorDiagonal, float extraFactor) {
    const double monitorPixels =
        std::sqrt(double(monitorWidth) * monitorWidth + double(monitorHeight) * monitorHeight);
    const double windowPixels =
        std::sqrt(double(size.width) * size.width + double(size.height) * size.height);
    return float(extraFactor * (monitorPixels * (designDiagonal / monitorDiagonal)) / windowPixels);
}

float ComputeScaleFactor(const std::optional<ScaleFactorSetting>& setting, const ScreenSize& size) {
    if (!setting) {
        LogPrint("Creating common %dx%d screen.", size.width, size.height);
        return 1.0f;
    }
    const int n = setting->monitor;
    float monitorDiagonal = setting->monitorDiagonal;
    uint16_t monitorWidth = 0, monitorHeight = 0;
    // The order matters: GetMonitorPixelSize fills the monitor size used below, and the EDID is
    // consulted only when the setting gives no positive diagonal of its own.
    const bool possible =
        n != 0 && n <= platform::MonitorCount() && setting->designDiagonal > 0 &&
        setting->extraFactor > 0 && GetMonitorPixelSize(n, &monitorWidth, &monitorHeight) &&
        (monitorDiagonal > 0 || (monitorDiagonal = GetMonitorDiagonalInches(n)) > 0);
    if (!possible) {
        LogPrint("Scaling impossible. Creating common %dx%d screen.", size.width, size.height);
        return 1.0f;
    }
    LogPrint(
        "Scaling %.4dx%.4d screen with diagonal of %5.2f inches\n    to monitor %.4dx%.4d "
        "witn diagonal of %5.2f inches.",
        size.width, size.height, setting->designDiagonal, monitorWidth, monitorHeight,
        monitorDiagonal);
    return ScaleFactorFor(size, setting->designDiagonal, monitorWidth, monitorHeight,
                          monitorDiagonal, setting->extraFactor);
}

void SetWindowPosition(int left, int top) {
    platform::SetGameWindowPosition(left, top);
}

void ToggleFullscreen() {
    LogPrint("zorvane: Switching fullscreen  windowed mode.");
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    FullscreenMemory& memory = Memory();
    if (!platform::IsGameWindowFullscreen()) {
        // Both sizes are taken before the switch, while they still describe the window, and stored
        // only after it succeeds, so a refused switch leaves the record as it was.
        const CCSize design = view->getDesignResolutionSize();
        const CCSize frame = view->getFrameSize();
        if (!platform::SetGameWindowFullscreen(true)) return;
        memory = FullscreenMemory{true, design, frame};
        int width = 0, height = 0;
        if (platform::GetGameWindowSize(&width, &height))
            view->updateFrameSize(float(width), float(height));
        // The design size stays the same but is set again after the frame size, so that the
        // show-all scaling is fitted to the new frame.
        view->setDesignResolutionSize(design.width, design.height, scenegraph::kResolutionShowAll);
        return;
    }
    // Without a remembered window there is no size to return to, so the call leaves full screen as
    // it is.
    if (!memory.valid || !platform::SetGameWindowFullscreen(false)) return;
    platform::SetGameWindowResizable(true);
    view->updateFrameSize(memory.frameSize.width, memory.frameSize.height);
    view->setDesignResolutionSize(memory.designSize.width, memory.designSize.height,
                                  scenegraph::kResolutionShowAll);
}

void KeyboardHookProc(const platform::Event& event) {
    if (event.type == platform::EventType::KeyDown && event.key == platform::kVkReturn &&
        event.alt && !event.repeat) {
        // The state saved afterwards is asked from the window, not assumed, so a switch that was
        // refused is not recorded as done.
        ToggleFullscreen();
        // The player's choice: the next start opens the same way.
        SaveUserSetting("Fullscreen", ConfigBoolText(platform::IsGameWindowFullscreen()));
    }
}

// The model name from the EDID is preferred; a display that cannot be matched, or whose EDID has
// no name, is logged under the windowing system's name.
void LogDisplayDevices() {
    const std::vector<ConnectedMonitor> monitors = ListConnectedMonitors();
    for (int i = 0; i < platform::MonitorCount(); ++i) {
        const ConnectedMonitor* monitor = MatchMonitor(monitors, i + 1);
        const std::string name = platform::MonitorName(i);
        const std::string adapter = monitor ? monitor->connector : std::string("display");
        LogPrint("zorvane: DISPLAY %d \"%s\" (\"%s\")", i + 1,
                 monitor && !monitor->modelName.empty() ? monitor->modelName.c_str() : name.c_str(),
                 adapter.c_str());
    }
}
