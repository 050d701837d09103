// SDL events translated into the game's events: virtual-key codes, the left mouse button,
// fingers in client pixels, window state changes, typed characters, and game controllers
// (through sdl_gamepad.cpp, whose held directions repeat once SDL's queue is drained).
#include <SDL.h>

#include <cstring>
#include <deque>

#include "platform/input.h"
#include "platform/sdl_internal.h"

namespace platform {

namespace {

// Hears the key events PollEvent takes from SDL, including those made by PushKeyEvent.
KeyHook g_keyHook = nullptr;
std::deque<Event> g_pending;  // characters of one text event beyond the first; pad events

int VirtualKeyForKeycode(SDL_Keycode code) {
    // SDL numbers letters, digits and F1 to F12 consecutively, so the distance from the first
    // carries over: SDLK_c becomes kVkA + 2.
    if (code >= SDLK_a && code <= SDLK_z) return kVkA + (code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return kVk0 + (code - SDLK_0);
    if (code >= SDLK_F1 && code <= SDLK_F12) return kVkF1 + (code - SDLK_F1);
    switch (code) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return kVkReturn;
        case SDLK_PAUSE:
            return kVkPause;
        case SDLK_ESCAPE:
            return kVkEscape;
        case SDLK_SPACE:
            return kVkSpace;
        case SDLK_BACKSPACE:
            return kVkBack;
        case SDLK_TAB:
            return kVkTab;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return kVkShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return kVkControl;
        case SDLK_LALT:
        case SDLK_RALT:
            return kVkMenu;
        case SDLK_PAGEUP:
            return kVkPrior;
        case SDLK_PAGEDOWN:
            return kVkNext;
        case SDLK_END:
            return kVkEnd;
        case SDLK_HOME:
            return kVkHome;
        case SDLK_LEFT:
            return kVkLeft;
        case SDLK_UP:
            return kVkUp;
        case SDLK_RIGHT:
            return kVkRight;
        case SDLK_DOWN:
            return kVkDown;
        case SDLK_INSERT:
            return kVkInsert;
        case SDLK_DELETE:
            return kVkDelete;
        default:
            return kVkNone;
    }
}

// The reverse of VirtualKeyForKeycode, which it calls for the named keys so that the two agree.
// Where several keys share a code the listed one wins: kVkShift gives the left shift key. A named
// key added there must join this list as well, or it comes back as SDLK_UNKNOWN.
SDL_Keycode KeycodeForVirtualKey(int vk) {
    if (vk >= kVkA && vk <= kVkA + 25) return SDLK_a + (vk - kVkA);
    if (vk >= kVk0 && vk <= kVk0 + 9) return SDLK_0 + (vk - kVk0);
    if (vk >= kVkF1 && vk <= kVkF12) return SDLK_F1 + (vk - kVkF1);
    for (SDL_Keycode c :
         {SDLK_RETURN, SDLK_PAUSE, SDLK_ESCAPE, SDLK_SPACE, SDLK_BACKSPACE, SDLK_TAB, SDLK_LSHIFT,
          SDLK_LCTRL, SDLK_LALT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_END, SDLK_HOME, SDLK_LEFT,
          SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_INSERT, SDLK_DELETE})
        if (VirtualKeyForKeycode(c) == vk) return c;
    return SDLK_UNKNOWN;
}

void SetModifiers(Event* e, Uint16 mod) {
    e->shift = (mod & KMOD_SHIFT) != 0;
    e->alt = (mod & KMOD_ALT) != 0;
    e->control = (mod & KMOD_CTRL) != 0;
}

// Decodes the UTF-8 text of a text-input event into one event per code point.
void QueueCharacters(const char* text) {
    // Unsigned bytes, so that values from 0x80 up compare as such below.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t cp = *p;
        int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        // The mask strips the length bits of the first byte. For C3 A9, extra is 1, C3 & 1F leaves
        // 3, and 3 shifted by six bits joined with 29 gives E9, the letter é.
        if (extra) cp &= (0x3F >> extra);
        ++p;
        // Stops at a byte that does not continue the sequence. The closing zero is one, so a cut
        // sequence does not run past the end of the text.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
        Event e;
        e.type = EventType::Character;
        e.character = cp;
        // Text events carry no modifiers of their own, so the current keyboard state stands in.
        SetModifiers(&e, SDL_GetModState());
        g_pending.push_back(e);
    }
}

void FingerToClient(const SDL_TouchFingerEvent& f, Event* e) {
    int w = 0, h = 0;
    if (SDL_Window* win = SdlWindow()) SDL_GetWindowSize(win, &w, &h);
    // SDL gives finger positions as fractions of the window: 0.25 in a window 800 wide is 200.
    // Without a window the size stays 0 and so does the position.
    e->x = f.x * w;
    e->y = f.y * h;
    e->finger = static_cast<int64_t>(f.fingerId);
}

// Fills *out from one SDL event; false for events the game does not see.
bool Translate(const SDL_Event& in, Event* out) {
    Event e;
    switch (in.type) {
        case SDL_QUIT:
            e.type = EventType::Quit;
            break;
        case SDL_WINDOWEVENT:
            switch (in.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    e.type = EventType::Minimized;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    e.type = EventType::Restored;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    e.type = EventType::FocusLost;
                    break;
                // SDL sends this for changes by the user and by the program alike, whereas its
                // RESIZED event leaves out the latter.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    e.type = EventType::Resized;
                    e.width = in.window.data1;
                    e.height = in.window.data2;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Regained focus has no event type of its own here; it reaches the game as
                    // Exposed.
                    e.type = EventType::Exposed;
                    break;
                default:
                    return false;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.type = in.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            // A key without a virtual code is still reported, with kVkNone.
            e.key = VirtualKeyForKeycode(in.key.keysym.sym);
            e.repeat = in.key.repeat != 0;
            SetModifiers(&e, in.key.keysym.mod);
            break;
        case SDL_TEXTINPUT:
            // The characters go into the queue, so nothing is returned directly; PollEvent finds
            // them on its next round.
            QueueCharacters(in.text.text);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (in.button.which == SDL_TOUCH_MOUSEID) return false;  // fingers come on their own
            e.type = in.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
            e.button = in.button.button;
            e.x = float(in.button.x);
            e.y = float(in.button.y);
            SetModifiers(&e, SDL_GetModState());
            break;
        case SDL_MOUSEMOTION:
            // SDL also imitates mouse motion from touch, which would deliver each finger movement
            // twice.
            if (in.motion.which == SDL_TOUCH_MOUSEID) return false;
            e.type = EventType::MouseMove;
            e.buttonHeld = (in.motion.state & SDL_BUTTON_LMASK) != 0;
            e.x = float(in.motion.x);
            e.y = float(in.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            e.type = in.type == SDL_FINGERDOWN ? EventType::FingerDown
                     : in.type == SDL_FINGERUP ? EventType::FingerUp
                                               : EventType::FingerMove;
            FingerToClient(in.tfinger, &e);
            break;
        default:
            // Whatever the controller code makes of the event goes into the queue, as typed
            // characters do.
            TranslatePadEvent(in, &g_pending);
            return false;
    }
    *out = e;
    return true;
}

}  // namespace

// Serves the queue before asking SDL, so the characters of one text event arrive together and
// ahead of later input. Each round either returns an event, finds both sources empty, or goes on
// after an event that gave no direct result.
bool PollEvent(Event* event) {
    if (!event) return false;
    for (;;) {
        if (!g_pending.empty()) {
            *event = g_pending.front();
            g_pending.pop_front();
            return true;
        }
        // Tested after the queue, so events already waiting are still delivered once SDL's event
        // system is down.
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
        SDL_Event in;
        if (!SDL_PollEvent(&in)) {
            // repeats come after every change SDL has queued, so a released direction
            // never repeats once more
            QueuePadRepeats(SDL_GetTicks(), &g_pending);
            if (g_pending.empty()) return false;
            continue;
        }
        Event e;
        // False can also mean that events were queued, so the loop starts over and looks there
        // first.
        if (!Translate(in, &e)) continue;
        // The hook runs before the caller receives the event. Queued events do not pass through
        // here, but they are characters and controller input, not keys.
        if ((e.type == EventType::KeyDown || e.type == EventType::KeyUp) && g_keyHook) g_keyHook(e);
        *event = e;
        return true;
    }
}

// Tells whether something is waiting without removing it. True is no promise of an event from
// PollEvent, since SDL may hold one that the game does not see.
bool WaitForEvent(int timeoutMs) {
    if (!g_pending.empty()) return true;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        // Sleeping keeps a caller's loop from spinning when there are no events to wait for.
        if (timeoutMs > 0) SDL_Delay(Uint32(timeoutMs));
        return false;
    }
    // held controller directions repeat from PollEvent, which must be called in time
    constexpr int kPadRepeatCheckMs = 10;
    // A negative timeout waits without end, so it is shortened too. With a controller attached,
    // 500 becomes 10 while 5 stays, and callers must expect false earlier than they asked.
    if (SDL_NumJoysticks() > 0 && (timeoutMs < 0 || timeoutMs > kPadRepeatCheckMs))
        timeoutMs = kPadRepeatCheckMs;
    return SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
}

void SetKeyHook(KeyHook hook) {
    g_keyHook = hook;
}

int VirtualKeyForKeyName(const char* keyName) {
    if (!keyName) return kVkNone;
    // SDL answers an unknown name with SDLK_UNKNOWN, which maps to kVkNone.
    return VirtualKeyForKeycode(SDL_GetKeyFromName(keyName));
}

// While captured, the mouse keeps reporting outside the window, so a drag that leaves it is still
// followed to its release.
void CaptureMouse(bool capture) {
    if (SdlWindow()) SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

// Puts a made-up mouse event into SDL's own queue, so it passes through Translate like a real one.
// The zeroed event does not carry the touch id and is therefore not filtered out.
void PushMouseEvent(EventType type, float x, float y, int button) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e{};
    SDL_Window* w = SdlWindow();
    Uint32 windowId = w ? SDL_GetWindowID(w) : 0;
    if (type == EventType::MouseMove) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId;
        // Fractions are cut off: 10.9 arrives as 10.
        e.motion.x = int(x);
        e.motion.y = int(y);
        // For a move, button 1 means that the left button is held; other numbers give a move
        // without it.
        e.motion.state = button == 1 ? SDL_BUTTON_LMASK : 0;
    } else if (type == EventType::MouseDown || type == EventType::MouseUp) {
        e.type = type == EventType::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId;
        e.button.button = Uint8(button);
        e.button.state = type == EventType::MouseDown ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(x);
        e.button.y = int(y);
    } else {
        return;
    }
    SDL_PushEvent(&e);
}

void PushKeyEvent(EventType type, int virtualKey) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    if (type != EventType::KeyDown && type != EventType::KeyUp) return;
    SDL_Event e{};
    e.type = type == EventType::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = type == EventType::KeyDown ? SDL_PRESSED : SDL_RELEASED;
    // A code without a keycode is pushed all the same and arrives as kVkNone.
    e.key.keysym.sym = KeycodeForVirtualKey(virtualKey);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    // Pushed events do not change SDL's keyboard state, so pushing a shift key does not mark the
    // keys pushed after it as shifted.
    e.key.keysym.mod = SDL_GetModState();
    if (SDL_Window* w = SdlWindow()) e.key.windowID = SDL_GetWindowID(w);
    SDL_PushEvent(&e);
}

// Quit takes its place behind the events already queued, so PollEvent delivers those first.
void PushQuitEvent() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace platform

namespace platform {

void PushTextInput(const char* utf8) {
    if (!utf8 || SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Longer text is cut to the event's fixed buffer. The copy leaves the last byte alone, and it
    // is zero from the initialisation, so the text stays terminated.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    if (SDL_Window* w = SdlWindow()) e.text.windowID = SDL_GetWindowID(w);
    SDL_PushEvent(&e);
}

}  // namespace platform
