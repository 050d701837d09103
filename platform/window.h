// The game window and its OpenGL context, as the engine and the shell see them. One window
// per process. Implemented on SDL2 in the sdl_*.cpp files; nothing here names SDL.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Whether the game can be seen: DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts on
// a driver that shows windows (not its off-screen or dummy ones). Starts the video when true.
bool HasGraphicalSession();

// Opens the window (hidden or shown) with an OpenGL 2.1 compatibility context and loads the
// GL entry points. Width and height are the client area in pixels. Returns false, with a
// log line, when no window or context can be made (no display, no GL); then
// IsOpenGLReady() stays false. Once the window exists, message boxes are shown on it.
bool CreateGameWindow(const char* title, int width, int height, bool visible);
void DestroyGameWindow();
bool HasGameWindow();
// True when the context is current and the GL entry points the engine needs are loaded.
bool IsOpenGLReady();

void ShowGameWindow();
void HideGameWindow();
void SetGameWindowTitle(const char* title);
// An RGBA image (4 bytes a pixel, rows top to bottom) as the window icon.
void SetGameWindowIcon(const uint8_t* rgba, int width, int height);

// Client area size in pixels; setting it resizes the window.
bool GetGameWindowSize(int* width, int* height);
void SetGameWindowSize(int width, int height);
// The size of the GL drawable in pixels (equal to the client size without HiDPI scaling).
bool GetDrawableSize(int* width, int* height);
// Outer position of the window on the desktop.
bool GetGameWindowPosition(int* x, int* y);
void SetGameWindowPosition(int x, int y);

// Full screen is a borderless window covering the monitor that holds the window; leaving it
// restores the windowed placement it had before.
bool IsGameWindowFullscreen();
bool SetGameWindowFullscreen(bool fullscreen);
// The largest size of the same shape as width x height that fits a work area (never larger
// than asked for); sizes of 0 or less come back unchanged.
struct IntSize {
    int width = 0, height = 0;
};
IntSize FitToWorkArea(int width, int height, int workWidth, int workHeight);
constexpr const char* kWorkAreaFitLine =
    "zorvane: The window of %dx%d is made %dx%d to fit the screen's work area of %dx%d.";
// Whether the user may resize the window with its border.
void SetGameWindowResizable(bool resizable);

// Monitors, counted from 0 in the order the windowing system reports them.
int MonitorCount();
bool MonitorBounds(int index, IntRect* bounds);
// The name the windowing system gives the monitor (often the model name from its EDID);
// empty when unknown.
std::string MonitorName(int index);
// The monitor that holds most of the window (0 without a window).
int GameWindowMonitor();

void SwapGameWindow();
// Sleeps the calling thread.
void SleepMilliseconds(uint32_t ms);

}  // namespace platform
