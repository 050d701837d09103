// A game controller's raw state read as the game's pad events: the sticks' dead zone and
// sectors with their hysteresis, the D-pad merged with the left stick, held directions
// repeating on the clock, the turn modifier, and the right stick aiming.
#include "platform/pad_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using platform::Event;
using platform::EventType;
using platform::PadAxis;
using platform::PadButton;
using platform::PadDPad;
using platform::PadInput;

namespace {

using Direction = PadInput::Direction;
constexpr Direction kCentre{0, 0};
constexpr Direction kRight{1, 0};
constexpr Direction kUpRight{1, -1};
constexpr Direction kUp{0, -1};
constexpr Direction kUpLeft{-1, -1};
constexpr Direction kLeft{-1, 0};
constexpr Direction kDownLeft{-1, 1};
constexpr Direction kDown{0, 1};
constexpr Direction kDownRight{1, 1};

std::string Name(Direction d) {
    return std::to_string(d.x) + "," + std::to_string(d.y);
}

// A stick at an angle (degrees counter-clockwise from the right) and a reach (0 to 1), in
// the stick's own axes (y down).
Direction At(double degrees, double reach, Direction held) {
    const double rad = degrees * 3.14159265358979323846 / 180;
    return PadInput::StickSector(reach * std::cos(rad), -reach * std::sin(rad), held);
}

// An event as a short text: "move 1,0", "move 1,0 repeat shift", "aim 0,0", "down A".
std::string Text(const std::optional<Event>& e) {
    if (!e) return "-";
    std::string s;
    switch (e->type) {
        case EventType::PadMove:
            s = "move " + std::to_string(e->padX) + "," + std::to_string(e->padY);
            break;
        case EventType::PadAim:
            s = "aim " + std::to_string(e->padX) + "," + std::to_string(e->padY);
            break;
        case EventType::PadButtonDown:
        case EventType::PadButtonUp:
            s = e->type == EventType::PadButtonDown ? "down " : "up ";
            s += e->padButton == PadButton::A ? "A" : e->padButton == PadButton::X ? "X" : "other";
            break;
        default:
            return "unexpected";
    }
    if (e->repeat) s += " repeat";
    if (e->shift) s += " shift";
    if (e->pad != 7) s += " wrong pad";
    return s;
}

// Full-travel axis values.
constexpr int kFull = 32767;
int Travel(double fraction) {
    return static_cast<int>(std::lround(fraction * kFull));
}

}  // namespace

TEST(PadStick, TheDeadZoneAndItsHysteresis) {
    const struct {
        const char* what;
        double reach;
        Direction held, expected;
    } cases[] = {
        {"resting inside the dead zone", 0.39, kCentre, kCentre},
        {"just out of it", 0.41, kCentre, kRight},
        {"full travel", 1.0, kCentre, kRight},
        {"beyond full travel (a square gate's corner)", 1.4, kCentre, kRight},
        {"held, falling back under the entry edge", 0.35, kRight, kRight},
        {"held, under the leaving edge", 0.31, kRight, kCentre},
        {"at rest", 0.0, kRight, kCentre},
    };
    for (const auto& c : cases) EXPECT_EQ(Name(At(0, c.reach, c.held)), Name(c.expected)) << c.what;
}

TEST(PadStick, EightSectorsSplitAtTheirBoundaries) {
    const struct {
        double degrees;
        Direction expected;
    } cases[] = {
        {0, kRight},       {22, kRight},      {23, kUpRight},    {45, kUpRight}, {67, kUpRight},
        {68, kUp},         {90, kUp},         {112, kUp},        {113, kUpLeft}, {135, kUpLeft},
        {157, kUpLeft},    {158, kLeft},      {180, kLeft},      {-158, kLeft},  {-157, kDownLeft},
        {-135, kDownLeft}, {-113, kDownLeft}, {-112, kDown},     {-90, kDown},   {-68, kDown},
        {-67, kDownRight}, {-45, kDownRight}, {-23, kDownRight}, {-22, kRight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Name(At(c.degrees, 0.9, kCentre)), Name(c.expected)) << c.degrees << " degrees";
}

TEST(PadStick, ASectorHoldsAFewDegreesPastItsBoundary) {
    const struct {
        double degrees;
        Direction held, expected;
    } cases[] = {
        {27, kRight, kRight},      // past the boundary at 22.5, within the hold
        {30, kRight, kUpRight},    // beyond the hold
        {18, kUpRight, kUpRight},  // the same edge from the other side
        {15, kUpRight, kRight},   {160, kUpLeft, kUpLeft},
        {-155, kLeft, kLeft},                             // across the wrap at 180
        {-178, kUpLeft, kLeft},   {45, kLeft, kUpRight},  // a jump far away is taken at once
    };
    for (const auto& c : cases)
        EXPECT_EQ(Name(At(c.degrees, 0.9, c.held)), Name(c.expected))
            << c.degrees << " degrees held at " << Name(c.held);
}

namespace {

// One step of a script: an input at a time and the event it must give ("-" for none).
struct Step {
    enum Kind { Button, DPad, Axis, Tick } kind;
    int what;      // PadButton, PadDPad or PadAxis
    double value;  // down (1) or up (0); an axis as a fraction of full travel
    uint32_t ms;
    const char* expected;
};

void Play(const char* name, const std::vector<Step>& steps, uint32_t startMs = 0) {
    PadInput pad(7);
    int index = 0;
    for (const Step& s : steps) {
        const uint32_t now = startMs + s.ms;
        std::optional<Event> e;
        switch (s.kind) {
            case Step::Button:
                e = pad.Button(static_cast<PadButton>(s.what), s.value != 0, now);
                break;
            case Step::DPad:
                e = pad.DPad(static_cast<PadDPad>(s.what), s.value != 0, now);
                break;
            case Step::Axis:
                e = pad.Axis(static_cast<PadAxis>(s.what), Travel(s.value), now);
                break;
            case Step::Tick:
                e = pad.Tick(now);
                break;
        }
        EXPECT_EQ(Text(e), s.expected) << name << ", step " << index << " at " << s.ms << " ms";
        ++index;
    }
}

constexpr int kRightPad = static_cast<int>(PadDPad::Right);
constexpr int kDownPad = static_cast<int>(PadDPad::Down);
constexpr int kLeftPad = static_cast<int>(PadDPad::Left);
constexpr int kLeftX = static_cast<int>(PadAxis::LeftX);
constexpr int kLeftY = static_cast<int>(PadAxis::LeftY);
constexpr int kRightX = static_cast<int>(PadAxis::RightX);
constexpr int kRightY = static_cast<int>(PadAxis::RightY);
constexpr int kA = static_cast<int>(PadButton::A);
constexpr int kX = static_cast<int>(PadButton::X);

}  // namespace

TEST(PadInput, TheDPadGivesDirectionsAndDiagonals) {
    Play("D-pad", {
                      {Step::DPad, kRightPad, 1, 0, "move 1,0"},
                      {Step::DPad, kDownPad, 1, 10, "move 1,1"},   // two held: the diagonal
                      {Step::DPad, kRightPad, 0, 20, "move 0,1"},  // one let go
                      {Step::DPad, kLeftPad, 1, 30, "move -1,1"},
                      {Step::DPad, kDownPad, 0, 40, "move -1,0"},
                      {Step::DPad, kLeftPad, 0, 50, "move 0,0"},  // back to the centre
                      {Step::DPad, kLeftPad, 0, 60, "-"},         // no change, no event
                  });
}

TEST(PadInput, AHeldDirectionRepeatsOnTheClock) {
    const std::vector<Step> repeating = {
        {Step::DPad, kRightPad, 1, 0, "move 1,0"},
        {Step::Tick, 0, 0, 200, "-"},
        {Step::Tick, 0, 0, 399, "-"},
        {Step::Tick, 0, 0, 400, "move 1,0 repeat"},  // the first repeat
        {Step::Tick, 0, 0, 401, "-"},
        {Step::Tick, 0, 0, 529, "-"},
        {Step::Tick, 0, 0, 530, "move 1,0 repeat"},  // then every 130 ms
        {Step::Tick, 0, 0, 665, "move 1,0 repeat"},  // a late frame keeps the rhythm
        {Step::Tick, 0, 0, 790, "move 1,0 repeat"},
        {Step::Tick, 0, 0, 2000, "move 1,0 repeat"},  // a long stall: one, not a burst
        {Step::Tick, 0, 0, 2001, "-"},
        {Step::Tick, 0, 0, 2130, "move 1,0 repeat"},
        {Step::DPad, kDownPad, 1, 2140, "move 1,1"},  // a new direction waits again
        {Step::Tick, 0, 0, 2530, "-"},
        {Step::Tick, 0, 0, 2540, "move 1,1 repeat"},
        {Step::DPad, kDownPad, 0, 2550, "move 1,0"},
        {Step::DPad, kRightPad, 0, 2560, "move 0,0"},
        {Step::Tick, 0, 0, 5000, "-"},  // nothing held, nothing repeats
    };
    // the same script where the 32-bit ticks wrap in the middle of it
    for (uint32_t start : {0u, 0xFFFFFF00u}) Play("repeat", repeating, start);
}

TEST(PadInput, TheLeftStickMovesLikeTheDPadWhichWinsWhileHeld) {
    Play("stick and D-pad",
         {
             {Step::Axis, kLeftX, 0.3, 0, "-"},  // in the dead zone
             {Step::Axis, kLeftX, 0.8, 10, "move 1,0"},
             {Step::Axis, kLeftY, 0.8, 20, "move 1,1"},  // a diagonal sector
             {Step::Tick, 0, 0, 420, "move 1,1 repeat"},
             {Step::DPad, kLeftPad, 1, 430, "move -1,0"},  // the D-pad wins
             {Step::Axis, kLeftY, 0.0, 440, "-"},          // the stick's change is hidden
             {Step::DPad, kLeftPad, 0, 450, "move 1,0"},   // the stick shows again
             {Step::Axis, kLeftX, 0.35, 460, "-"},         // held out of the dead zone
             {Step::Axis, kLeftX, 0.1, 470, "move 0,0"},   // released to the centre
             {Step::Tick, 0, 0, 2000, "-"},
         });
}

TEST(PadInput, ButtonsAndTheTurnModifier) {
    Play("buttons", {
                        {Step::Button, kA, 1, 0, "down A"},
                        {Step::Button, kA, 1, 5, "-"},  // still down
                        {Step::Button, kA, 0, 10, "up A"},
                        {Step::Button, kX, 1, 20, "down X"},
                        {Step::DPad, kRightPad, 1, 30, "move 1,0 shift"},  // X held: a turn
                        {Step::Tick, 0, 0, 430, "move 1,0 repeat shift"},
                        {Step::Button, kX, 0, 440, "up X"},
                        {Step::Tick, 0, 0, 560, "move 1,0 repeat"},
                        {Step::Button, static_cast<int>(PadButton::None), 1, 570, "-"},
                    });
}

TEST(PadInput, TheRightStickAimsAndComesBackToTheCentre) {
    Play("aim", {
                    {Step::Axis, kRightX, -0.9, 0, "aim -1,0"},
                    {Step::Axis, kRightY, -0.9, 10, "aim -1,-1"},
                    {Step::Axis, kRightX, 0.0, 20, "aim 0,-1"},
                    {Step::Tick, 0, 0, 1000, "-"},            // an aim never repeats
                    {Step::Axis, kRightY, -0.35, 1010, "-"},  // held out of the dead zone
                    {Step::Axis, kRightY, 0.0, 1020, "aim 0,0"},
                    {Step::Axis, kLeftX, 1.0, 1030, "move 1,0"},  // the sticks are apart
                });
}
