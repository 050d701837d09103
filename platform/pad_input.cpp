/*
 * Compares each button, D-pad or stick reading with the state kept from before and answers an
 * event only on a change. D-pad and left-stick input both end in MoveChanged, which merges them
 * into one direction and restarts the repeat delay; Tick then repeats that direction. The right
 * stick uses the same sector logic but reports its sector directly. Inputs and Tick must be given
 * the same millisecond clock.
 */
#include "platform/pad_input.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSectorDegrees = 45;

// The eight sectors counter-clockwise from the right, as the game's directions (y -1 up);
// sector k is centred on k * 45 degrees.
constexpr struct {
    int x, y;
} kSectors[8] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Degrees counter-clockwise from the right, with screen y (down) turned upwards.
double AngleOf(double x, double y) {
    return std::atan2(-y, x) * 180 / kPi;
}

// The difference of two angles, folded into -180..180.
double AngleBetween(double a, double b) {
    // fmod leaves a value between -360 and 360: 170 and -170 differ by 340, which folds to -20.
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

uint32_t ButtonBit(PadButton button) {
    return 1u << static_cast<unsigned>(button);
}

// True when the clock has reached the moment (the ticks may have wrapped in between).
bool Reached(uint32_t nowMs, uint32_t momentMs) {
    // The signed difference survives the wrap as long as the two times are less than 2^31 ms
    // apart: now 0xFFFFFFFE and moment 5 give -7, not yet reached.
    return static_cast<int32_t>(nowMs - momentMs) >= 0;
}

}  // namespace

PadInput::Direction PadInput::StickSector(double x, double y, Direction held) {
    const bool active = held != Direction();
    // A reach of 0.35 keeps a stick that already points somewhere but does not start a centred
    // one.
    if (std::hypot(x, y) < (active ? kDeadZoneLeave : kDeadZoneEnter)) return Direction();
    const double angle = AngleOf(x, y);
    if (active) {
        const double heldAngle = AngleOf(held.x, held.y);
        // The held sector reaches 22.5 + 6 = 28.5 degrees to each side, so a stick held right
        // stays right at 27 degrees.
        if (std::fabs(AngleBetween(angle, heldAngle)) <= kSectorDegrees / 2 + kSectorHoldDegrees)
            return held;
    }
    const double turns = std::floor((angle + kSectorDegrees / 2) / kSectorDegrees);
    // Angles below the right are negative: -45 gives floor(-0.5) = -1, which wraps to sector 7,
    // down and right.
    const int index = ((static_cast<int>(turns) % 8) + 8) % 8;
    return Direction{kSectors[index].x, kSectors[index].y};
}

PadInput::Direction PadInput::DPadDirection() const {
    // Opposite buttons held together cancel to 0.
    const auto held = [this](PadDPad b) { return dpad_[static_cast<int>(b)] ? 1 : 0; };
    return Direction{held(PadDPad::Right) - held(PadDPad::Left),
                     held(PadDPad::Down) - held(PadDPad::Up)};
}

PadInput::Direction PadInput::MoveDirection() const {
    const Direction dpad = DPadDirection();
    // One source is used whole, not axis by axis; when the D-pad buttons cancel out, the stick
    // shows through.
    return dpad != Direction() ? dpad : left_.sector;
}

Event PadInput::MoveEvent(bool repeat) const {
    Event e;
    e.type = EventType::PadMove;
    e.pad = pad_;
    e.padX = move_.x;
    e.padY = move_.y;
    e.repeat = repeat;
    e.shift = (buttonsHeld_ & ButtonBit(PadButton::X)) != 0;
    return e;
}

std::optional<Event> PadInput::MoveChanged(uint32_t nowMs) {
    const Direction now = MoveDirection();
    // A return to the centre is a change too and is reported as 0, 0.
    if (now == move_) return std::nullopt;
    move_ = now;
    nextRepeatMs_ = nowMs + kFirstRepeatMs;
    return MoveEvent(false);
}

std::optional<Event> PadInput::Button(PadButton button, bool down, uint32_t nowMs) {
    (void)nowMs;
    if (button == PadButton::None) return std::nullopt;
    const uint32_t bit = ButtonBit(button);
    if (((buttonsHeld_ & bit) != 0) == down) return std::nullopt;
    buttonsHeld_ = down ? buttonsHeld_ | bit : buttonsHeld_ & ~bit;
    Event e;
    e.type = down ? EventType::PadButtonDown : EventType::PadButtonUp;
    e.pad = pad_;
    e.padButton = button;
    return e;
}

std::optional<Event> PadInput::DPad(PadDPad button, bool down, uint32_t nowMs) {
    dpad_[static_cast<int>(button)] = down;
    return MoveChanged(nowMs);
}

std::optional<Event> PadInput::Axis(PadAxis axis, int value, uint32_t nowMs) {
    // -32768 / 32767 falls just below -1, hence the clamp.
    const double unit = std::clamp(value / 32767.0, -1.0, 1.0);
    Stick& stick = axis == PadAxis::LeftX || axis == PadAxis::LeftY ? left_ : right_;
    if (axis == PadAxis::LeftX || axis == PadAxis::RightX)
        stick.x = unit;
    else
        stick.y = unit;
    const Direction sector = StickSector(stick.x, stick.y, stick.sector);
    if (&stick == &left_) {
        // Stored before MoveChanged, which reads it through MoveDirection.
        left_.sector = sector;
        return MoveChanged(nowMs);
    }
    if (sector == right_.sector) return std::nullopt;
    right_.sector = sector;
    Event e;
    e.type = EventType::PadAim;
    e.pad = pad_;
    e.padX = sector.x;
    e.padY = sector.y;
    return e;
}

std::optional<Event> PadInput::Tick(uint32_t nowMs) {
    if (move_ == Direction() || !Reached(nowMs, nextRepeatMs_)) return std::nullopt;
    // a long frame gives one repeat, not a burst of them
    nextRepeatMs_ += kRepeatMs;
    // Due at 1000 and called at 1010, the next repeat is at 1130. Called at 1500, 1130 has already
    // passed, so it moves to 1630.
    if (Reached(nowMs, nextRepeatMs_)) nextRepeatMs_ = nowMs + kRepeatMs;
    return MoveEvent(true);
}

}  // namespace platform
