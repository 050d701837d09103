/*
 * Turns one platform event into an InputAction by searching two fixed tables, one for keys and one
 * for pad buttons. InputActionOf picks the reader by event type; FromKey and FromPad walk their
 * table from the top and take the first row whose code matches and whose context fits. Stick
 * events bypass the tables and get their direction flags from InputDirectionOf. Nothing is kept
 * between calls, so repeats and modifiers come from the event itself.
 */
#include "scene/CCInputBindings.h"

namespace scenegraph {

namespace {

using platform::EventType;
using platform::PadButton;

// A key may have several rows as long as their contexts differ, as Escape does. The field "only"
// is compared just when anyContext is false, so the Menu value in rows marked true has no effect.
struct KeyRow {
    int key;
    InputCommand command;
    uint8_t direction;
    InputContext only;  // the context the key means this in
    bool anyContext;
};

// Every key the game answers to. Escape is the pause key in a game and the back key elsewhere.
const KeyRow kKeys[] = {
    {platform::kVkUp, InputCommand::Move, kInputUp, InputContext::Menu, true},
    {platform::kVkDown, InputCommand::Move, kInputDown, InputContext::Menu, true},
    {platform::kVkLeft, InputCommand::Move, kInputLeft, InputContext::Menu, true},
    {platform::kVkRight, InputCommand::Move, kInputRight, InputContext::Menu, true},
    {platform::kVkReturn, InputCommand::Activate, 0, InputContext::Menu, true},
    {platform::kVkPrior, InputCommand::PagePrevious, 0, InputContext::Menu, true},
    {platform::kVkNext, InputCommand::PageNext, 0, InputContext::Menu, true},
    {platform::kVkEscape, InputCommand::Back, 0, InputContext::Menu, false},
    {platform::kVkEscape, InputCommand::Pause, 0, InputContext::Game, false},
    {platform::kVkPause, InputCommand::Pause, 0, InputContext::Game, false},
    {platform::kVkSpace, InputCommand::Pause, 0, InputContext::Game, false},
    {platform::kVkF1 + 4, InputCommand::Restart, 0, InputContext::Game, false},    // F5
    {platform::kVkF1 + 6, InputCommand::DumpState, 0, InputContext::Game, false},  // F7
    {platform::kVkF1 + 7, InputCommand::Freeze, 0, InputContext::Game, false},     // F8
    {platform::kVkF12, InputCommand::Leave, 0, InputContext::Game, false},
};

struct ButtonRow {
    PadButton button;
    InputCommand command;
    InputContext only;
    bool anyContext;
};

// Every controller button the game answers to (X is the turn modifier, read with moves).
const ButtonRow kButtons[] = {
    {PadButton::A, InputCommand::Activate, InputContext::Menu, true},
    {PadButton::B, InputCommand::Back, InputContext::Menu, true},
    {PadButton::LeftShoulder, InputCommand::PagePrevious, InputContext::Menu, true},
    {PadButton::RightShoulder, InputCommand::PageNext, InputContext::Menu, true},
    {PadButton::Start, InputCommand::Pause, InputContext::Game, false},
    {PadButton::Back, InputCommand::Leave, InputContext::Game, false},
};

InputAction FromKey(const platform::Event& event, InputContext context) {
    InputAction action;
    if (event.type != EventType::KeyDown) return action;
    // Alt+Enter switches full screen.
    if (event.key == platform::kVkReturn && event.alt) return action;
    // Escape in the Game context fails the Back row on its context and goes on to the Pause row;
    // in the Menu context it stops at Back.
    for (const KeyRow& row : kKeys) {
        if (row.key != event.key || (!row.anyContext && row.only != context)) continue;
        action.command = row.command;
        action.direction = row.direction;
        // Shift matters for moves alone: Shift+Enter still reads as a plain Activate.
        action.turning = row.command == InputCommand::Move && event.shift;
        action.repeat = event.repeat;
        return action;
    }
    return action;
}

InputAction FromPad(const platform::Event& event, InputContext context) {
    InputAction action;
    // Set before any test, so even an action that ends up as None says it came from the pad.
    action.fromPad = true;
    if (event.type == EventType::PadMove || event.type == EventType::PadAim) {
        action.direction = InputDirectionOf(event.padX, event.padY);
        // Aim is reported with direction 0 too, so the receiver learns that the stick was let go;
        // a PadMove at the centre stays None.
        if (event.type == EventType::PadAim) {
            action.command = InputCommand::Aim;
        } else if (action.direction) {
            action.command = InputCommand::Move;
            action.turning = event.shift;
            action.repeat = event.repeat;
        }
        return action;
    }
    if (event.type != EventType::PadButtonDown) return action;
    for (const ButtonRow& row : kButtons) {
        if (row.button != event.padButton || (!row.anyContext && row.only != context)) continue;
        action.command = row.command;
        return action;
    }
    return action;
}

}  // namespace

// The axes are tested separately, so a diagonal sets two flags: (1, -1) gives kInputRight |
// kInputUp, 2 + 4 = 6.
uint8_t InputDirectionOf(int x, int y) {
    uint8_t flags = 0;
    if (x < 0) flags |= kInputLeft;
    if (x > 0) flags |= kInputRight;
    if (y < 0) flags |= kInputUp;
    if (y > 0) flags |= kInputDown;
    return flags;
}

InputAction InputActionOf(const platform::Event& event, InputContext context) {
    switch (event.type) {
        case EventType::KeyDown:
            return FromKey(event, context);
        case EventType::PadButtonDown:
        case EventType::PadMove:
        case EventType::PadAim:
            return FromPad(event, context);
        default:
            return InputAction();
    }
}

}  // namespace scenegraph
