// The one table of what keys and controller buttons mean: every key and button the game
// answers to is read here into a command, in the context of what is on the screen (a menu
// screen, or the game scene, where Escape pauses instead of going back). The game's key
// handling and the menus' focus act on commands, never on key codes.
#pragma once

#include <cstdint>

#include "platform/input.h"

namespace scenegraph {

enum class InputContext { Menu, Game };

enum class InputCommand {
    None,
    Move,          // direction: a step of the focus or the board cursor; or a turn
    Activate,      // Enter, keypad Enter, pad A
    Back,          // Escape outside the game, pad B: the screen's back key
    Pause,         // the game: Pause, Escape, Space, pad Start
    Restart,       // the game: F5
    DumpState,     // the game: F7
    Freeze,        // the game: F8
    Leave,         // the game: F12, pad Back
    PagePrevious,  // Page Up, the pad's left shoulder
    PageNext,      // Page Down, the pad's right shoulder
    Aim,           // the right stick: direction (0 back at the centre)
};

// Direction flags, the same values as the board's directions (diagonals combine two).
enum : uint8_t {
    kInputLeft = 1,
    kInputRight = 2,
    kInputUp = 4,
    kInputDown = 8,
};

struct InputAction {
    InputCommand command = InputCommand::None;
    uint8_t direction = 0;  // Move and Aim
    bool turning = false;   // Move: Shift or the pad's X is held, so the smile turns
    bool repeat = false;    // a held key or direction repeating
    bool fromPad = false;
};

// What an event means in a context; None for events that carry no command (key-ups, other
// keys, Alt+Enter, mouse and window events).
InputAction InputActionOf(const platform::Event& event, InputContext context);

// Direction flags of a pad direction (x, y in -1..1, y -1 up); 0 at the centre.
uint8_t InputDirectionOf(int x, int y);

}  // namespace scenegraph
