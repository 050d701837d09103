// What one game controller's raw state means to the game, without SDL: buttons, the D-pad,
// the sticks and a millisecond clock go in, the game's pad events (platform/input.h) come out.
// - The D-pad and the left stick are one direction (PadMove); a held D-pad button wins over
//   the stick. A held direction repeats: first after kFirstRepeatMs, then every kRepeatMs.
// - The right stick aims (PadAim) in eight sectors and never repeats.
// - A stick counts once it leaves the dead zone (kDeadZoneEnter of full travel) and stays
//   counted until it falls back under kDeadZoneLeave; its sector likewise holds a few degrees
//   past the boundary, so a stick resting on an edge does not flicker.
// - X held is the turn modifier: it rides along as `shift` on every PadMove.
// Each input call answers at most one event. Times are 32-bit ticks that may wrap.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input.h"

namespace platform {

// Log lines of the controllers (printf formats: the controller's name).
constexpr const char kPadAddedLog[] = "zorvane: game controller added: %s";
constexpr const char kPadRemovedLog[] = "zorvane: game controller removed: %s";
// The mappings file: how many mappings, the path.
constexpr const char kPadMappingsLog[] = "zorvane: %d controller mappings from %s";

enum class PadAxis { LeftX, LeftY, RightX, RightY };
enum class PadDPad { Up, Down, Left, Right };

class PadInput {
public:
    static constexpr uint32_t kFirstRepeatMs = 400;
    static constexpr uint32_t kRepeatMs = 130;
    static constexpr double kDeadZoneEnter = 0.40;
    static constexpr double kDeadZoneLeave = 0.32;
    static constexpr double kSectorHoldDegrees = 6;

    // pad: the controller's instance id, copied into every event.
    explicit PadInput(int pad) : pad_(pad) {}

    // A face, shoulder, Back or Start button; an unchanged state answers nothing.
    std::optional<Event> Button(PadButton button, bool down, uint32_t nowMs);
    std::optional<Event> DPad(PadDPad button, bool down, uint32_t nowMs);
    // An axis in SDL's range, -32768 to 32767 (y grows downwards).
    std::optional<Event> Axis(PadAxis axis, int value, uint32_t nowMs);
    // The repeat of a held direction, when one is due.
    std::optional<Event> Tick(uint32_t nowMs);

    // A direction of the game: x, y in -1, 0, 1, y -1 up; 0, 0 is the centre.
    struct Direction {
        int x = 0, y = 0;
        bool operator==(const Direction& o) const { return x == o.x && y == o.y; }
        bool operator!=(const Direction& o) const { return !(*this == o); }
    };
    // Where a stick at x, y (each -1 to 1, y down) points, given the direction it pointed at
    // before (held): the dead zone and the sectors, each with its hysteresis.
    static Direction StickSector(double x, double y, Direction held);

private:
    struct Stick {
        double x = 0, y = 0;  // -1 to 1
        Direction sector;     // 0, 0 inside the dead zone
    };

    Direction DPadDirection() const;
    Direction MoveDirection() const;
    // A PadMove for the merged direction when it changed since the last one.
    std::optional<Event> MoveChanged(uint32_t nowMs);
    Event MoveEvent(bool repeat) const;

    int pad_;
    uint32_t buttonsHeld_ = 0;  // a bit per PadButton
    bool dpad_[4] = {false, false, false, false};
    Stick left_, right_;
    Direction move_;  // the direction last reported by PadMove
    uint32_t nextRepeatMs_ = 0;
};

}  // namespace platform
