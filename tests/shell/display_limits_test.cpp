/*
 * Checks that screen size, frame rate and window scale are held within the display, the texture
 * size and fixed limits. The limiters return the value to use and print a warning to standard
 * output when they correct one, so the tests capture that output around the calls and check value
 * and text together. A capture has to start before the call and be collected before the next one
 * starts.
 */
#include "shell/display_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The display is smaller than the texture bound of 16384 here, so it decides both sides.
const WindowBounds kDesk{1920, 1080, 16384};

}  // namespace

TEST(DisplayLimits, ScreenSizesThatCannotWorkAreClamped) {
    struct Case {
        uint16_t width, height;
        WindowBounds bounds;
        uint16_t usedWidth, usedHeight;
    };
    // Width and height are limited separately, so the proportions may change: 4000x3000 on a
    // 5120x2880 display with a 4096 texture bound keeps its width, but its height drops to 2880. A
    // bound of 0 means unknown and is skipped. The lower limits are 320 and 192.
    const Case cases[] = {
        {800, 480, kDesk, 800, 480},                   // fine as it is: no line
        {32767, 32767, kDesk, 1920, 1080},             // beyond the display
        {34464, 34464, {0, 0, 8192}, 8192, 8192},      // no display known: the card's bound
        {4000, 3000, {5120, 2880, 4096}, 4000, 2880},  // the card's texture size bounds
        {0, 0, kDesk, 320, 192},                       // nothing to draw on
        {100, 1000, kDesk, 320, 1000},
        {2000, 100, {0, 0, 0}, 2000, 192},  // no bound known: only the smallest applies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CaptureStdout();
        const ScreenSize used = LimitScreenSize(ScreenSize{c.width, c.height}, c.bounds);
        const std::string log = GetCapturedStdout();
        EXPECT_EQ(used.width, c.usedWidth);
        EXPECT_EQ(used.height, c.usedHeight);
        // One line reports both sides, even if just one of them changed.
        const bool changed = used.width != c.width || used.height != c.height;
        const std::string line = "zorvane: Warning: ScreenSize " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + " can't be shown, using " +
                                 std::to_string(c.usedWidth) + "x" + std::to_string(c.usedHeight) +
                                 "\n";
        EXPECT_EQ(log, changed ? line : "");
    }
}

TEST(DisplayLimits, FrameRatesStayBetweenTenAndTwoHundredForty) {
    struct Case {
        float rate, used;
        const char* log;
    };
    // Both ends of the range are inclusive and pass silently. Infinity is clamped to 240 like any
    // other rate that is too high.
    const Case cases[] = {
        {60.0f, 60.0f, ""},
        {0.001f, 10.0f,
         "zorvane: Warning: MaxFrameRate 0.001 is outside 10.0 to 240.0, using 10.0\n"},
        {1000.0f, 240.0f,
         "zorvane: Warning: MaxFrameRate 1000 is outside 10.0 to 240.0, using 240.0\n"},
        {std::numeric_limits<float>::infinity(), 240.0f,
         "zorvane: Warning: MaxFrameRate inf is outside 10.0 to 240.0, using 240.0\n"},
        {10.0f, 10.0f, ""},
        {240.0f, 240.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        CaptureStdout();
        EXPECT_EQ(LimitFrameRate(c.rate), c.used);
        EXPECT_EQ(GetCapturedStdout(), c.log);
    }
}

TEST(DisplayLimits, ScalingNeedsPositiveFiniteDiagonalsAndFitsTheBounds) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        ScaleFactorSetting asked;
        bool kept;
        float monitorDiagonal;  // when kept
    };
    const Case cases[] = {
        {{4.0f, 1, 21.5f, 1.0f}, true, 21.5f},
        {{0.0f, 1, 21.5f, 1.0f}, false, 0},  // a design diagonal of nothing
        {{-4.0f, 1, 21.5f, 1.0f}, false, 0},
        {{inf, 1, 21.5f, 1.0f}, false, 0},
        {{4.0f, 1, 21.5f, nan}, false, 0},      // the extra factor too
        {{4.0f, 1, inf, 1.0f}, true, 0},        // measured instead
        {{4.0f, 1, -1.0f, 1.0f}, true, -1.0f},  // 0 or less: measured, as always
    };
    for (const Case& c : cases) {
        CaptureStdout();
        const std::optional<ScaleFactorSetting> used = LimitScaleFactor(c.asked);
        const std::string log = GetCapturedStdout();
        ASSERT_EQ(used.has_value(), c.kept) << c.asked.designDiagonal;
        if (used) {
            EXPECT_EQ(used->monitorDiagonal, c.monitorDiagonal);
        }
        // A warning is due when the setting is dropped or its monitor diagonal replaced, as when
        // infinity becomes 0. The diagonal of -1 is passed on unchanged, so it must stay silent.
        const bool corrected = !c.kept || c.monitorDiagonal != c.asked.monitorDiagonal;
        // An empty log gives npos, which is not 0 and so counts as uncorrected.
        EXPECT_EQ(log.find("zorvane: Warning: scalefactor") == 0, corrected) << log;
    }
    EXPECT_FALSE(LimitScaleFactor(std::nullopt));

    CaptureStdout();
    // 800x480 becomes 1200x720, which fits the desk.
    EXPECT_EQ(LimitScaledWindow(1.5f, ScreenSize{800, 480}, kDesk), 1.5f);
    EXPECT_EQ(GetCapturedStdout(), "");
    CaptureStdout();
    // The width would allow 1920 / 800 = 2.4 and the height 1080 / 480 = 2.25, so the smaller
    // factor wins.
    EXPECT_FLOAT_EQ(LimitScaledWindow(100.0f, ScreenSize{800, 480}, kDesk), 1080.0f / 480);
    // A factor that is not finite falls back to 1, not to the largest that fits.
    EXPECT_EQ(LimitScaledWindow(inf, ScreenSize{800, 480}, kDesk), 1.0f);
    EXPECT_EQ(LimitScaledWindow(nan, ScreenSize{800, 480}, kDesk), 1.0f);
    EXPECT_FLOAT_EQ(LimitScaledWindow(0.01f, ScreenSize{800, 480}, kDesk), 0.4f);  // 320 wide
    const std::string log = GetCapturedStdout();
    // This capture spans four calls, so the line is searched for instead of comparing the whole
    // log.
    EXPECT_NE(log.find("zorvane: Warning: scalefactor gives 100, using 2.25\n"), std::string::npos)
        << log;
}
