// The game's pad events from a controller SDL sees as real: the virtual pad is attached as
// a joystick described as a game controller, its state set button by button, and the events
// read through PollEvent as the game reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/pad_input.h"
#include "platform/window.h"
#include "platform/log.h"

using platform::Event;
using platform::EventType;
using platform::PadButton;

namespace {

// Attaches a virtual controller for each test, changes its state and checks the pad events that
// PollEvent then returns. Until is the link between the two: it polls, drops other events and
// stops at the first match, so each test waits for one change before making the next. The log
// lines live in one vector shared by the whole program because the observer is a plain function
// with no test object to write to. SetUp empties that vector and installs the observer before
// attaching, so the line for the new pad is caught.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Stores a copy, so the text passed in need not outlive the call.
void KeepLine(const char* line) {
    LogLines().push_back(line);
}

// The format must take exactly one string, the pad's name, and the result must match the logged
// line in full because the tests count equal lines.
std::string PadLog(const char* format) {
    char line[256];
    std::snprintf(line, sizeof line, format, "Gleamix virtual pad");
    return line;
}

// Keeps window and other events out of the collected list, so a size of 1 means that no other pad
// event came before the awaited one.
bool IsPadEvent(const Event& e) {
    switch (e.type) {
        case EventType::PadAdded:
        case EventType::PadRemoved:
        case EventType::PadButtonDown:
        case EventType::PadButtonUp:
        case EventType::PadMove:
        case EventType::PadAim:
            return true;
        default:
            return false;
    }
}

// Leaves repeat and shift out of the match; tests that care check them on the event returned.
bool IsMove(const Event& e, int x, int y) {
    return e.type == EventType::PadMove && e.padX == x && e.padY == y;
}

bool IsAim(const Event& e, int x, int y) {
    return e.type == EventType::PadAim && e.padX == x && e.padY == y;
}

class VirtualPad : public testing::Test {
protected:
    void SetUp() override {
        // Without a window the test is skipped, unless the environment variable demands a display,
        // in which case it fails. Both leave SetUp at once, before a pad is attached.
        if (!platform::CreateGameWindow("pad", 320, 240, false)) {
            if (std::getenv("GLEAMIX_REQUIRE_DISPLAY")) FAIL() << "no window";
            GTEST_SKIP() << "no display";
        }
        LogLines().clear();
        SetLogObserver(KeepLine);
        ASSERT_TRUE(platform::AttachVirtualPad());
        const std::vector<Event> seen =
            Until([](const Event& e) { return e.type == EventType::PadAdded; });
        ASSERT_EQ(seen.size(), 1u);
        // The id from the added event, against which later events are compared.
        pad = seen.back().pad;
        EXPECT_GE(pad, 0);
    }
    void TearDown() override {
        platform::DetachVirtualPad();
        // Reads the removal out of the queue, so the next test's first pad event is its own
        // PadAdded and the size check in SetUp holds.
        Until([](const Event& e) { return e.type == EventType::PadRemoved; });
        SetLogObserver(nullptr);
    }

    // The pad events read up to and including the first that matches (all of them, with a
    // failure, when none does within two seconds).
    std::vector<Event> Until(const std::function<bool(const Event&)>& match) {
        std::vector<Event> seen;
        // 400 rounds of 5 ms make the two seconds, and each round empties the queue before it
        // sleeps.
        for (int wait = 0; wait < 400; ++wait) {
            Event e;
            while (platform::PollEvent(&e)) {
                if (!IsPadEvent(e)) continue;
                seen.push_back(e);
                // Events behind the match stay queued for the next call, so nothing is lost
                // between two waits.
                if (match(e)) return seen;
            }
            platform::SleepMilliseconds(5);
        }
        ADD_FAILURE() << "the awaited pad event did not come";
        return seen;
    }

    int pad = -1;
};

}  // namespace

TEST_F(VirtualPad, ItIsAddedAndRemovedWithALogLineEach) {
    // Exactly one line: both a missing log call and a doubled one fail.
    EXPECT_EQ(std::count(LogLines().begin(), LogLines().end(), PadLog(platform::kPadAddedLog)), 1);
    platform::DetachVirtualPad();
    const std::vector<Event> seen =
        Until([](const Event& e) { return e.type == EventType::PadRemoved; });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back().pad, pad);
    EXPECT_EQ(std::count(LogLines().begin(), LogLines().end(), PadLog(platform::kPadRemovedLog)),
              1);
    // attached again: a new controller
    ASSERT_TRUE(platform::AttachVirtualPad());
    // Attaching again also gives TearDown a pad to detach; without it the wait for a removal there
    // would time out.
    const std::vector<Event> again =
        Until([](const Event& e) { return e.type == EventType::PadAdded; });
    ASSERT_EQ(again.size(), 1u);
    // A reattached pad gets a fresh id, so an id kept from before the removal must not be used for
    // it.
    EXPECT_NE(again.back().pad, pad);
}

TEST_F(VirtualPad, ButtonsComeDownAndUp) {
    for (PadButton button :
         {PadButton::A, PadButton::B, PadButton::X, PadButton::Y, PadButton::Back, PadButton::Start,
          PadButton::LeftShoulder, PadButton::RightShoulder}) {
        const int which = static_cast<int>(button);
        platform::SetVirtualPadButton(button, true);
        std::vector<Event> seen =
            Until([](const Event& e) { return e.type == EventType::PadButtonDown; });
        ASSERT_EQ(seen.size(), 1u) << which;
        EXPECT_EQ(seen.back().padButton, button) << which;
        EXPECT_EQ(seen.back().pad, pad) << which;
        platform::SetVirtualPadButton(button, false);
        // The release is awaited before the next button goes down; otherwise it would be counted
        // in that button's wait and break the size of 1.
        seen = Until([](const Event& e) { return e.type == EventType::PadButtonUp; });
        ASSERT_EQ(seen.size(), 1u) << which;
        EXPECT_EQ(seen.back().padButton, button) << which;
    }
}

TEST_F(VirtualPad, TheDPadMovesStraightAndDiagonallyAndRepeatsWhileHeld) {
    platform::SetVirtualPadDPad(1, 0);
    std::vector<Event> seen = Until([](const Event& e) { return e.type == EventType::PadMove; });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(IsMove(seen.back(), 1, 0));
    EXPECT_FALSE(seen.back().repeat);
    // Right is already held, so only down changes and a single event carries the diagonal.
    platform::SetVirtualPadDPad(1, 1);
    seen = Until([](const Event& e) { return e.type == EventType::PadMove; });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(IsMove(seen.back(), 1, 1));
    EXPECT_FALSE(seen.back().repeat);
    // held: the same direction again, flagged as repeats
    for (int repeat = 0; repeat < 2; ++repeat) {
        // No input is set here: the repeats come from the clock while Until keeps polling.
        seen = Until([](const Event& e) { return e.type == EventType::PadMove; });
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(IsMove(seen.back(), 1, 1));
        EXPECT_TRUE(seen.back().repeat);
    }
    platform::SetVirtualPadDPad(0, 0);
    // Two directions are let go, so a straight move or a last repeat may come before the centre.
    // The wait is therefore for 0,0 and not for the first move.
    seen = Until([](const Event& e) { return IsMove(e, 0, 0); });
    for (const Event& e : seen) EXPECT_EQ(e.type, EventType::PadMove);
    EXPECT_FALSE(seen.back().repeat);
}

TEST_F(VirtualPad, XHeldMarksTheMovesAsTurns) {
    platform::SetVirtualPadButton(PadButton::X, true);
    // Takes the button event out of the queue, so the move that follows is the only pad event in
    // its wait.
    Until([](const Event& e) { return e.type == EventType::PadButtonDown; });
    platform::SetVirtualPadStick(false, -1, 0);  // the left stick moves as the D-pad does
    std::vector<Event> seen = Until([](const Event& e) { return e.type == EventType::PadMove; });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(IsMove(seen.back(), -1, 0));
    EXPECT_TRUE(seen.back().shift);
    // X goes up while the stick is still held, so the return to the centre must come without the
    // turn flag. Repeats may arrive before it, which is why the wait below names 0,0.
    platform::SetVirtualPadButton(PadButton::X, false);
    Until([](const Event& e) { return e.type == EventType::PadButtonUp; });
    platform::SetVirtualPadStick(false, 0, 0);
    seen = Until([](const Event& e) { return IsMove(e, 0, 0); });
    EXPECT_FALSE(seen.back().shift);
}

TEST_F(VirtualPad, TheRightStickAimsInSectorsAndBackToTheCentre) {
    // Negative y is up. The first case lies about 72 degrees above the right, past the 67.5 degree
    // edge between up-right and up, so it reads as up; the last lies about 51 degrees below the
    // left, inside the down-left sector.
    const struct {
        float x, y;
        int aimX, aimY;
    } cases[] = {
        {0.3f, -0.9f, 0, -1},   // up, a little to the right
        {0.7f, -0.7f, 1, -1},   // up and right
        {-0.9f, 0.2f, -1, 0},   // left
        {-0.6f, 0.75f, -1, 1},  // down and left
    };
    for (const auto& c : cases) {
        platform::SetVirtualPadStick(true, c.x, c.y);
        const std::vector<Event> seen =
            Until([&](const Event& e) { return IsAim(e, c.aimX, c.aimY); });
        // The two axes may arrive one by one: 0.7, -0.7 can show as 1,0 before it becomes 1,-1.
        // Aims on the way are accepted, other kinds of pad event are not.
        for (const Event& e : seen) EXPECT_EQ(e.type, EventType::PadAim) << c.x << "," << c.y;
        // let go: the axes come back one after the other, so a sector may pass on the way
        platform::SetVirtualPadStick(true, 0, 0);
        const std::vector<Event> back = Until([](const Event& e) { return IsAim(e, 0, 0); });
        for (const Event& e : back) EXPECT_EQ(e.type, EventType::PadAim) << c.x << "," << c.y;
    }
}

namespace {

// A mapping line in SDL's format for a made-up controller of this system or another.
std::string MappingLine(const char* guid, const char* platform) {
    // The id comes first and the platform field last, which decides whether the line counts for
    // this system. The closing newline lets several lines be joined into one file.
    return std::string(guid) +
           ",Made-up pad,a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,leftshoulder:b4,"
           "rightshoulder:b5,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,"
           "rightx:a3,righty:a4,platform:" +
           platform + ",\n";
}

}  // namespace

TEST_F(VirtualPad, AMappingsFileAddsWhatItHoldsForThisSystem) {
    char pattern[] = "/tmp/gleamix-pad-XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and is
    // copied to folder only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // Lines marked Linux are the ones expected to count, so the table holds for a run on Linux. In
    // the last case the three ids differ, and leaving out the Mac OS X line gives the 2 in the
    // log.
    const struct {
        const char* what;
        const char* name;     // in the folder
        std::string content;  // none for a missing file
        bool added;
        std::string line;  // the start of the line logged
    } cases[] = {
        {"missing", "none.txt", "", false, "zorvane: no " + folder + "/none.txt"},
        {"a folder", "sub", "", false, "zorvane: Warning: " + folder + "/sub not read: "},
        {"not mappings", "junk.txt", "\x01\x02 not a mapping\n,,,\n", false,
         "zorvane: Warning: no controller mappings for this system in " + folder + "/junk.txt"},
        {"only another system's", "windows.txt",
         MappingLine("03000000de0a0000ad0b000000000000", "Windows"), false,
         "zorvane: Warning: no controller mappings for this system in "},
        {"two of this system among others", "db.txt",
         "# comment\n" + MappingLine("03000000de0a0000ad0b000001000000", "Linux") +
             MappingLine("03000000de0a0000ad0b000002000000", "Mac OS X") +
             MappingLine("03000000de0a0000ad0b000003000000", "Linux"),
         true, "zorvane: 2 controller mappings from " + folder + "/db.txt"},
    };
    // Made before the loop because the folder case has no content and so writes nothing itself.
    std::system(("mkdir '" + folder + "/sub'").c_str());
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read.
        if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
        // Drops the line from attaching the pad and those of earlier cases, so each call must
        // account for exactly one line.
        LogLines().clear();
        EXPECT_EQ(platform::AddPadMappings(path), c.added) << c.what;
        ASSERT_EQ(LogLines().size(), 1u) << c.what;
        // A search limited to position 0 tests for a prefix, which leaves the rest of the message,
        // such as the reason a folder is not read, free to vary.
        EXPECT_EQ(LogLines()[0].rfind(c.line, 0), 0u) << c.what << ": " << LogLines()[0];
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}
