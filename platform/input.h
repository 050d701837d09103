// Window, keyboard, mouse, touch and game controller events, translated from the windowing
// system into the game's own terms: key numbers are the virtual-key codes the game's key
// tables use, controller buttons the PadButton names below.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Virtual-key codes of the keys the game names.
enum VirtualKey : int {
    kVkNone = 0,
    kVkBack = 8,
    kVkTab = 9,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,  // Alt
    kVkPause = 19,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPrior = 33,
    kVkNext = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkInsert = 45,
    kVkDelete = 46,
    kVk0 = 48,  // '0'..'9' are 48..57
    kVkA = 65,  // 'A'..'Z' are 65..90
    kVkF1 = 112,
    kVkF12 = 123,
};

enum class EventType {
    None,
    Quit,  // the window was closed, or the process was asked to end
    Minimized,
    Restored,
    FocusLost,  // another window took the keyboard
    Resized,    // width, height: new client size
    Exposed,    // the window was exposed, shown or given the focus: its picture must be drawn
    KeyDown,
    KeyUp,
    Character,  // character: one Unicode code point typed
    MouseDown,  // button 1 is the left button
    MouseUp,
    MouseMove,
    FingerDown,
    FingerUp,
    FingerMove,
    PadAdded,       // a game controller was connected (at start too)
    PadRemoved,     // a game controller was disconnected
    PadButtonDown,  // padButton: which; repeat: never (directions repeat as PadMove)
    PadButtonUp,
    PadMove,  // D-pad or left stick: padX, padY in -1, 0, 1 (padY -1 is up), 0, 0 at the
              // centre; repeat while held; shift: the turn button (X) is held
    PadAim,   // right stick: padX, padY as for PadMove, in eight sectors; 0, 0 back at centre
};

// Buttons of a game controller, named by their place on the usual layout (A at the bottom of
// the face buttons, B on the right).
enum class PadButton {
    None,
    A,
    B,
    X,
    Y,
    Back,  // Back / Select / View
    Start,
    LeftShoulder,
    RightShoulder,
};

struct Event {
    EventType type = EventType::None;
    int key = kVkNone;    // key events: virtual-key code (0 for keys the game does not know)
    bool repeat = false;  // key events: auto-repeat
    bool shift = false, alt = false, control = false;  // modifier state at the event
    int button = 0;             // mouse events: 1 left, 2 middle, 3 right; 0 for moves
    bool buttonHeld = false;    // mouse moves: whether the left button is held
    float x = 0, y = 0;         // mouse and finger: client pixels, origin top-left
    int64_t finger = 0;         // finger events: identifier of the finger
    int width = 0, height = 0;  // resize
    uint32_t character = 0;     // character events
    PadButton padButton = PadButton::None;  // pad button events
    int padX = 0, padY = 0;                 // PadMove and PadAim: -1, 0 or 1 each
    int pad = -1;                           // pad events: which controller (instance id)
};

// Takes the next pending event; false when there is none. Without a window, reports nothing.
bool PollEvent(Event* event);

// Sleeps until an event is pending or timeoutMs have passed (negative: no limit); true when
// one is pending. A held controller direction keeps the wait short, so that its repeats come
// on time. Without a window it only sleeps.
bool WaitForEvent(int timeoutMs);

// Called for every key event before PollEvent hands it out (the Alt+Enter switch lives here).
using KeyHook = void (*)(const Event& event);
void SetKeyHook(KeyHook hook);

// The virtual-key code of a key, given by the name the windowing system uses for it
// ("Return", "F5", "A", "Escape"); 0 when the game has no code for it.
int VirtualKeyForKeyName(const char* keyName);

// Mouse capture: while captured, button-up and moves are reported even outside the window.
void CaptureMouse(bool capture);

// Puts synthetic events in the queue as if the user had made them (used by tests).
void PushMouseEvent(EventType type, float x, float y, int button);
void PushKeyEvent(EventType type, int virtualKey);
void PushQuitEvent();
// Typed text (UTF-8, at most 31 bytes) as the window system delivers it.
void PushTextInput(const char* utf8);

// Adds the controller mappings of a file in SDL's "gamecontrollerdb.txt" format (at start the
// game reads the one in its folder). False, with a log line, when the file is missing, cannot
// be read, or holds no mapping for this system; false and silent before the window exists.
bool AddPadMappings(const std::string& path);

// A virtual game controller for tests: attached through SDL's virtual joystick, so it is
// seen exactly as a real one (added event, mapping, state). Returns false (logged) when SDL
// cannot make one. Its buttons and axes are then set by name; the change shows as events at
// the next PollEvent.
bool AttachVirtualPad();
void DetachVirtualPad();
void SetVirtualPadButton(PadButton button, bool down);
// D-pad directions of the virtual pad (x, y in -1, 0, 1; y -1 is up).
void SetVirtualPadDPad(int x, int y);
// Sticks of the virtual pad: values from -1 to 1 (y -1 is up).
void SetVirtualPadStick(bool right, float x, float y);

}  // namespace platform
