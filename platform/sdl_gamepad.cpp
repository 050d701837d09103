// Game controllers on SDL2's game controller interface: every controller SDL has a mapping
// for (its built-in database, plus a "gamecontrollerdb.txt" beside the game when there is
// one) is opened when it is added, at start too, and closed when it goes. What its buttons
// and sticks mean is decided by PadInput (platform/pad_input.h); this file only carries SDL's
// events there and back. Also the virtual pad through which tests play: a virtual joystick
// described as a game controller, so SDL maps it and reports it like a real one.
// Limits: no rumble, no triggers, no touchpad; events arrive only while the window has the
// keyboard focus (SDL's default), except while the virtual pad is attached.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/os.h"
#include "platform/pad_input.h"
#include "platform/sdl_internal.h"
#include "platform/log.h"

namespace platform {

namespace {

constexpr const char kMappingFile[] = "gamecontrollerdb.txt";
constexpr size_t kMappingFileLimit = 8u << 20;  // the community database is about 0.5 MB

// The controller's buttons and axes the game reads, by SDL's name. The virtual pad reads the
// same rows backwards.
constexpr struct {
    SDL_GameControllerButton sdl;
    PadButton button;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
};

constexpr struct {
    SDL_GameControllerButton sdl;
    PadDPad dpad;
} kDPad[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadDPad::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDPad::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadDPad::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadDPad::Right},
};

constexpr struct {
    SDL_GameControllerAxis sdl;
    PadAxis axis;
} kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, PadAxis::LeftX},
    {SDL_CONTROLLER_AXIS_LEFTY, PadAxis::LeftY},
    {SDL_CONTROLLER_AXIS_RIGHTX, PadAxis::RightX},
    {SDL_CONTROLLER_AXIS_RIGHTY, PadAxis::RightY},
};

struct ControllerCloser {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};

struct OpenPad {
    std::unique_ptr<SDL_GameController, ControllerCloser> controller;
    SDL_JoystickID id;
    std::string name;  // kept for the removal line: SDL forgets it once the device is gone
    PadInput input;
};

struct PadState {
    std::vector<OpenPad> pads;
    SDL_Joystick* virtualPad = nullptr;  // the tests' pad, opened to set its state
};

PadState& State() {
    static PadState state;
    return state;
}

OpenPad* FindPad(SDL_JoystickID id) {
    for (OpenPad& pad : State().pads)
        if (pad.id == id) return &pad;
    return nullptr;
}

Event PadEvent(EventType type, SDL_JoystickID id) {
    Event e;
    e.type = type;
    e.pad = int(id);
    return e;
}

bool OpenController(int deviceIndex, std::deque<Event>* out) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        LogPrint("zorvane: Warning: a game controller cannot be opened: %s", SDL_GetError());
        return false;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (FindPad(id)) {  // the add events of start-up may repeat a controller already open
        SDL_GameControllerClose(controller);
        return false;
    }
    const char* name = SDL_GameControllerName(controller);
    State().pads.push_back(
        OpenPad{std::unique_ptr<SDL_GameController, ControllerCloser>(controller), id,
                name ? name : "unnamed", PadInput(int(id))});
    LogPrint(kPadAddedLog, State().pads.back().name.c_str());
    out->push_back(PadEvent(EventType::PadAdded, id));
    return true;
}

bool CloseController(SDL_JoystickID id, std::deque<Event>* out) {
    std::vector<OpenPad>& pads = State().pads;
    for (auto it = pads.begin(); it != pads.end(); ++it) {
        if (it->id != id) continue;
        LogPrint(kPadRemovedLog, it->name.c_str());
        pads.erase(it);
        out->push_back(PadEvent(EventType::PadRemoved, id));
        return true;
    }
    return false;
}

// A button or axis of an open controller through its PadInput.
bool TranslateControl(const SDL_Event& in, std::deque<Event>* out) {
    const bool isButton = in.type != SDL_CONTROLLERAXISMOTION;
    OpenPad* pad = FindPad(isButton ? in.cbutton.which : in.caxis.which);
    if (!pad) return false;
    const uint32_t now = SDL_GetTicks();
    std::optional<Event> e;
    if (isButton) {
        const bool down = in.type == SDL_CONTROLLERBUTTONDOWN;
        for (const auto& row : kButtons)
            if (row.sdl == in.cbutton.button) e = pad->input.Button(row.button, down, now);
        for (const auto& row : kDPad)
            if (row.sdl == in.cbutton.button) e = pad->input.DPad(row.dpad, down, now);
    } else {
        for (const auto& row : kAxes)
            if (row.sdl == in.caxis.axis) e = pad->input.Axis(row.axis, in.caxis.value, now);
    }
    if (e) out->push_back(*e);
    return true;
}

}  // namespace

bool AddPadMappings(const std::string& path) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    // read within a size limit, so a device or a huge file is refused, and handed over in memory
    std::vector<uint8_t> bytes;
    std::string reason;
    switch (ReadRegularFile(path, kMappingFileLimit, &bytes, &reason)) {
        case FileRead::Missing:
            LogPrint("zorvane: no %s: SDL's own controller mappings only", path.c_str());
            return false;
        case FileRead::Refused:
            LogPrint("zorvane: Warning: %s not read: %s", path.c_str(), reason.c_str());
            return false;
        case FileRead::Ok:
            break;
    }
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    const int added = memory ? SDL_GameControllerAddMappingsFromRW(memory, 1) : -1;
    if (added < 0) {
        LogPrint("zorvane: Warning: %s not read: %s", path.c_str(), SDL_GetError());
        return false;
    }
    if (added == 0) {
        LogPrint("zorvane: Warning: no controller mappings for this system in %s", path.c_str());
        return false;
    }
    LogPrint(kPadMappingsLog, added, path.c_str());
    return true;
}

void StartGamepads() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        LogPrint("zorvane: Warning: game controllers unavailable: %s", SDL_GetError());
        return;
    }
    // controllers present now are announced by SDL as added, the first time events are read
    AddPadMappings(WorkingDirectory() + kMappingFile);
}

bool TranslatePadEvent(const SDL_Event& in, std::deque<Event>* out) {
    switch (in.type) {
        case SDL_CONTROLLERDEVICEADDED:
            return OpenController(in.cdevice.which, out);
        case SDL_CONTROLLERDEVICEREMOVED:
            return CloseController(in.cdevice.which, out);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            return TranslateControl(in, out);
        default:
            return false;
    }
}

void QueuePadRepeats(uint32_t nowMs, std::deque<Event>* out) {
    for (OpenPad& pad : State().pads)
        if (std::optional<Event> e = pad.input.Tick(nowMs)) out->push_back(*e);
}

bool AttachVirtualPad() {
    PadState& s = State();
    if (s.virtualPad) return true;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        LogPrint("zorvane: Warning: no virtual pad: game controllers are not started");
        return false;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // every standard button and axis, so the virtual ones are numbered as SDL's names
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Gleamix virtual pad";
    const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex < 0) {
        LogPrint("zorvane: Warning: no virtual pad: %s", SDL_GetError());
        return false;
    }
    s.virtualPad = SDL_JoystickOpen(deviceIndex);
    if (!s.virtualPad) {
        LogPrint("zorvane: Warning: the virtual pad cannot be opened: %s", SDL_GetError());
        SDL_JoystickDetachVirtual(deviceIndex);
        return false;
    }
    // tests drive the game with the window in the background
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return true;
}

void DetachVirtualPad() {
    PadState& s = State();
    if (!s.virtualPad) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(s.virtualPad);
    SDL_JoystickClose(s.virtualPad);
    s.virtualPad = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

void SetVirtualPadButton(PadButton button, bool down) {
    SDL_Joystick* pad = State().virtualPad;
    if (!pad) return;
    for (const auto& row : kButtons)
        if (row.button == button) SDL_JoystickSetVirtualButton(pad, row.sdl, down ? 1 : 0);
}

void SetVirtualPadDPad(int x, int y) {
    SDL_Joystick* pad = State().virtualPad;
    if (!pad) return;
    for (const auto& row : kDPad) {
        const bool down =
            (row.dpad == PadDPad::Up && y < 0) || (row.dpad == PadDPad::Down && y > 0) ||
            (row.dpad == PadDPad::Left && x < 0) || (row.dpad == PadDPad::Right && x > 0);
        SDL_JoystickSetVirtualButton(pad, row.sdl, down ? 1 : 0);
    }
}

void SetVirtualPadStick(bool right, float x, float y) {
    SDL_Joystick* pad = State().virtualPad;
    if (!pad) return;
    const auto axisValue = [](float v) {
        return std::isnan(v) ? Sint16(0) : Sint16(std::clamp(v, -1.f, 1.f) * 32767.f);
    };
    const PadAxis xAxis = right ? PadAxis::RightX : PadAxis::LeftX;
    const PadAxis yAxis = right ? PadAxis::RightY : PadAxis::LeftY;
    for (const auto& row : kAxes) {
        if (row.axis == xAxis) SDL_JoystickSetVirtualAxis(pad, row.sdl, axisValue(x));
        if (row.axis == yAxis) SDL_JoystickSetVirtualAxis(pad, row.sdl, axisValue(y));
    }
}

}  // namespace platform
