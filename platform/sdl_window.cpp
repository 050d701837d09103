// The game window on SDL2 with an OpenGL 2.1 compatibility context and GLEW.
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/os.h"
#include "platform/sdl_internal.h"
#include "platform/window.h"

namespace platform {

namespace {

// The window, context and glReady are reset together by DestroyGameWindow. The videoStarted flag
// outlives them, so a later window reuses the running video subsystem.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool glReady = false;
    bool videoStarted = false;
    SDL_Rect windowed{0, 0, 0, 0};  // placement before going full screen
};

WindowState& State() {
    static WindowState state;
    return state;
}

constexpr char kWindowClass[] = "io.gleamix.Gleamix";

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Debian's GLEW loads through GLX, so the x11 driver is asked for first (XWayland serves
// Wayland desktops); whatever SDL would choose itself comes second. Game controllers start
// with the video.
bool StartVideo() {
    WindowState& s = State();
    if (s.videoStarted) return true;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        LogPrint("zorvane: Error: SDL events unavailable: %s", SDL_GetError());
        return false;
    }
    // Docks and task bars match a window to its launcher by the window's class: it is the
    // desktop entry's name (unless the user chose another).
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if ((forced || SDL_VideoInit("x11") != 0) && SDL_VideoInit(nullptr) != 0) {
        LogPrint("zorvane: Error: no video display: %s", SDL_GetError());
        return false;
    }
    s.videoStarted = true;
    StartGamepads();
    return true;
}

// GLEW answers GLEW_ERROR_NO_GLX_DISPLAY when the context is an EGL one, after it has loaded
// the core entry points; those are all the engine uses.
bool LoadGlEntryPoints() {
    // Makes GLEW look up entry points even for extensions the driver does not advertise. It has to
    // be set before glewInit.
    glewExperimental = GL_TRUE;
    GLenum result = glewInit();
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    if (result == GLEW_ERROR_NO_GLX_DISPLAY) result = GLEW_OK;
#endif
    if (result != GLEW_OK) {
        LogPrint("zorvane: Error: GLEW: %s",
                 reinterpret_cast<const char*>(glewGetErrorString(result)));
        return false;
    }
    glGetError();  // GLEW may leave an error behind on some drivers
    // GLEW's success result does not prove that each function was found. These names are function
    // pointers, and calling a null one would crash.
    if (!glCreateShader || !glUseProgram || !glVertexAttribPointer || !glGenBuffers) {
        LogPrint("zorvane: Error: OpenGL 2.1 entry points missing");
        return false;
    }
    return true;
}

}  // namespace

bool HasGraphicalSession() {
    if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) return false;
    if (!StartVideo()) return false;
    // SDL falls back to drivers that draw into memory: a game there would play to nobody.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy") ||
                   !std::strcmp(driver, "evdev"))) {
        LogPrint("zorvane: Error: no video display: only SDL's %s driver is left", driver);
        SDL_VideoQuit();
        State().videoStarted = false;
        return false;
    }
    return true;
}

SDL_Window* SdlWindow() {
    return State().window;
}

bool CreateGameWindow(const char* title, int width, int height, bool visible) {
    WindowState& s = State();
    if (s.window) return s.glReady;
    if (!StartVideo()) return false;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // Resizable and maximisable: the game is letterboxed into whatever size the player picks.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (width <= 0 || height <= 0) width = 800, height = 480;
    s.window = SDL_CreateWindow(title ? title : "", 0, 0, width, height, flags);
    if (!s.window) {
        LogPrint("zorvane: Error: cannot create the window: %s", SDL_GetError());
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        LogPrint("zorvane: Error: cannot create the OpenGL context: %s", SDL_GetError());
        InstallWindowMessageBoxes();
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    SDL_GL_SetSwapInterval(0);  // the run loop paces frames itself
    s.glReady = LoadGlEntryPoints();
    InstallWindowMessageBoxes();
    return s.glReady;
}

void DestroyGameWindow() {
    WindowState& s = State();
    // The handler goes first because its boxes use the window as their parent. The context is then
    // deleted before the window it was made for.
    SetMessageBoxHandler(nullptr);
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    s.glReady = false;
}

// Can be true while IsOpenGLReady() is false, when the window was made but its context or entry
// points failed.
bool HasGameWindow() {
    return State().window != nullptr;
}
bool IsOpenGLReady() {
    return State().glReady;
}

void ShowGameWindow() {
    if (SDL_Window* w = SdlWindow()) SDL_ShowWindow(w);
}
void HideGameWindow() {
    if (SDL_Window* w = SdlWindow()) SDL_HideWindow(w);
}
void SetGameWindowTitle(const char* title) {
    if (SDL_Window* w = SdlWindow()) SDL_SetWindowTitle(w, title ? title : "");
}

void SetGameWindowIcon(const uint8_t* rgba, int width, int height) {
    SDL_Window* w = SdlWindow();
    if (!w || !rgba || width <= 0 || height <= 0) return;
    // The surface borrows the caller's pixels without copying them, with width * 4 bytes a row
    // (128 for a 32-pixel icon). RGBA32 means that byte order in memory on any endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(w, surface);
    // SDL has taken its own copy for the icon by now. Freeing the surface leaves the borrowed
    // pixels alone.
    SDL_FreeSurface(surface);
}

// Without a window the outputs are left untouched, so callers must check the result.
bool GetGameWindowSize(int* width, int* height) {
    SDL_Window* w = SdlWindow();
    if (!w) return false;
    SDL_GetWindowSize(w, width, height);
    return true;
}

IntSize FitToWorkArea(int width, int height, int workWidth, int workHeight) {
    if (width <= 0 || height <= 0 || workWidth <= 0 || workHeight <= 0) return {width, height};
    const double scale = std::min({1.0, double(workWidth) / width, double(workHeight) / height});
    return {std::max(1, int(width * scale)), std::max(1, int(height * scale))};
}

void SetGameWindowSize(int width, int height) {
    SDL_Window* w = SdlWindow();
    if (!w || width <= 0 || height <= 0) return;
    // The whole window, title bar and borders too, stays inside the work area of its screen
    // (the screen less its panels); a size that does not fit shrinks, keeping its shape.
    SDL_Rect work;
    const int display = SDL_GetWindowDisplayIndex(w);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &work) == 0) {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right);
        const IntSize fitted =
            FitToWorkArea(width, height, work.w - left - right, work.h - top - bottom);
        if (fitted.width != width || fitted.height != height)
            LogPrint(kWorkAreaFitLine, width, height, fitted.width, fitted.height, work.w, work.h);
        width = fitted.width, height = fitted.height;
    }
    SDL_SetWindowSize(w, width, height);
}

bool GetDrawableSize(int* width, int* height) {
    SDL_Window* w = SdlWindow();
    if (!w) return false;
    SDL_GL_GetDrawableSize(w, width, height);
    return true;
}

bool GetGameWindowPosition(int* x, int* y) {
    SDL_Window* w = SdlWindow();
    if (!w) return false;
    SDL_GetWindowPosition(w, x, y);
    return true;
}

void SetGameWindowPosition(int x, int y) {
    if (SDL_Window* w = SdlWindow()) SDL_SetWindowPosition(w, x, y);
}

bool IsGameWindowFullscreen() {
    SDL_Window* w = SdlWindow();
    // The desktop flag contains the SDL_WINDOW_FULLSCREEN bit, so this nonzero test matches either
    // kind of full screen.
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SetGameWindowFullscreen(bool fullscreen) {
    WindowState& s = State();
    SDL_Window* w = s.window;
    if (!w) return false;
    // Besides saving work, this protects the saved placement: a repeated request for full screen
    // would otherwise record the monitor-sized window as the windowed one.
    if (fullscreen == IsGameWindowFullscreen()) return true;
    // Without a window manager SDL does not give the old size back: keep it ourselves.
    if (fullscreen) {
        SDL_GetWindowPosition(w, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(w, &s.windowed.w, &s.windowed.h);
    }
    if (SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogPrint("zorvane: Warning: full screen switch failed: %s", SDL_GetError());
        return false;
    }
    // A zero size means no placement was ever saved. Otherwise a window that was 800 by 480 at
    // (40, 30) gets those values back, after the switch so that they apply to the windowed state.
    if (!fullscreen && s.windowed.w > 0 && s.windowed.h > 0) {
        SDL_SetWindowSize(w, s.windowed.w, s.windowed.h);
        SDL_SetWindowPosition(w, s.windowed.x, s.windowed.y);
    }
    return true;
}

void SetGameWindowResizable(bool resizable) {
    if (SDL_Window* w = SdlWindow()) SDL_SetWindowResizable(w, resizable ? SDL_TRUE : SDL_FALSE);
}

// Starts the video if needed, so monitors can be listed before a window exists. Failure counts as
// no monitors.
int MonitorCount() {
    if (!StartVideo()) return 0;
    int n = SDL_GetNumVideoDisplays();
    return n > 0 ? n : 0;
}

bool MonitorBounds(int index, IntRect* bounds) {
    // MonitorCount() also ensures the video runs before SDL is asked. With two monitors, indexes 0
    // and 1 pass and 2 is refused.
    if (!bounds || index < 0 || index >= MonitorCount()) return false;
    SDL_Rect r;
    if (SDL_GetDisplayBounds(index, &r) != 0) return false;
    *bounds = IntRect{r.x, r.y, r.w, r.h};
    return true;
}

std::string MonitorName(int index) {
    if (index < 0 || index >= MonitorCount()) return std::string();
    const char* name = SDL_GetDisplayName(index);
    // Building a std::string from a null pointer is undefined, so an unknown name becomes empty
    // here.
    return name ? std::string(name) : std::string();
}

int GameWindowMonitor() {
    SDL_Window* w = SdlWindow();
    if (!w) return 0;
    int index = SDL_GetWindowDisplayIndex(w);
    // SDL reports failure as a negative index, which falls back to the first monitor.
    return index >= 0 ? index : 0;
}

void SwapGameWindow() {
    if (SDL_Window* w = SdlWindow()) SDL_GL_SwapWindow(w);
}

void SleepMilliseconds(uint32_t ms) {
    SDL_Delay(ms);
}

}  // namespace platform
