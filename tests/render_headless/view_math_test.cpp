/*
 * Checks calculations that need neither a window nor a GL context: fitting a design size into a
 * frame, turning key names into game key codes, and the time values and common header given to
 * shaders. The functions are called directly and their results compared with values worked out by
 * hand, mostly from tables.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input.h"
#include "scene/CCEGLView.h"
#include "scene/CCGLProgram.h"

using namespace scenegraph;

TEST(DesignFit, PoliciesScaleAndCentre) {
    // Frame and viewport are in frame pixels; the visible size and origin are in design units.
    struct Case {
        ResolutionPolicy policy;
        float frameW, frameH;
        float scaleX, scaleY;
        float vpX, vpY, vpW, vpH;
        float visW, visH, visX, visY;
    } cases[] = {
        // 800 x 480 design.
        {kResolutionShowAll, 1000, 480, 1, 1, 100, 0, 800, 480, 800, 480, 0, 0},
        {kResolutionShowAll, 1600, 1200, 2, 2, 0, 120, 1600, 960, 800, 480, 0, 0},
        {kResolutionShowAll, 400, 400, 0.5f, 0.5f, 0, 80, 400, 240, 800, 480, 0, 0},
        {kResolutionNoBorder, 1600, 1200, 2.5f, 2.5f, -200, 0, 2000, 1200, 640, 480, 80, 0},
        {kResolutionExactFit, 1600, 1200, 2, 2.5f, 0, 0, 1600, 1200, 800, 480, 0, 0},
    };
    // ShowAll takes the smaller ratio: a 1000 x 480 frame gives min(1.25, 1) = 1, and the 800 wide
    // viewport is centred at (1000 - 800) / 2 = 100. NoBorder takes the larger: 1600 x 1200 gives
    // 2.5, so the viewport is 2000 wide and starts at -200. Of the design, 1600 / 2.5 = 640 units
    // stay visible, starting at 200 / 2.5 = 80. ExactFit scales each axis by its own ratio.
    for (const Case& c : cases) {
        CCDesignFit fit =
            ccComputeDesignFit(CCSize(c.frameW, c.frameH), CCSize(800, 480), c.policy);
        SCOPED_TRACE(testing::Message()
                     << "policy " << c.policy << " frame " << c.frameW << "x" << c.frameH);
        EXPECT_FLOAT_EQ(fit.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(fit.scaleY, c.scaleY);
        EXPECT_FLOAT_EQ(fit.viewPort.origin.x, c.vpX);
        EXPECT_FLOAT_EQ(fit.viewPort.origin.y, c.vpY);
        EXPECT_FLOAT_EQ(fit.viewPort.size.width, c.vpW);
        EXPECT_FLOAT_EQ(fit.viewPort.size.height, c.vpH);
        EXPECT_FLOAT_EQ(fit.visibleSize.width, c.visW);
        EXPECT_FLOAT_EQ(fit.visibleSize.height, c.visH);
        EXPECT_FLOAT_EQ(fit.visibleOrigin.x, c.visX);
        EXPECT_FLOAT_EQ(fit.visibleOrigin.y, c.visY);
    }
}

TEST(DesignFit, DegenerateSizesDoNotDivideByZero) {
    CCDesignFit fit = ccComputeDesignFit(CCSize(0, 0), CCSize(800, 480), kResolutionShowAll);
    EXPECT_TRUE(std::isfinite(fit.scaleX));
    // A design width of 0 would make the horizontal ratio 640 / 0.
    fit = ccComputeDesignFit(CCSize(640, 480), CCSize(0, 480), kResolutionShowAll);
    EXPECT_TRUE(std::isfinite(fit.scaleY));
}

TEST(VirtualKeys, GameCodesFromKeyNames) {
    struct Case {
        const char* name;
        int vk;
    } cases[] = {
        {"Return", 13},     {"Pause", 19},      {"Escape", 27},    {"Space", 32},
        {"F1", 112},        {"F5", 116},        {"F7", 118},       {"F8", 119},
        {"F12", 123},       {"A", 65},          {"Z", 90},         {"0", 48},
        {"9", 57},          {"Left Shift", 16}, {"Right Alt", 18}, {"Keypad Enter", 13},
        {"Backspace", 8},   {"Left", 37},       {"Down", 40},      {"F13", 0},
        {"no such key", 0},
    };
    // Letters and digits use their ASCII codes, and F1 to F12 count up from 112, so F5 is 116.
    // Left and right modifiers share a code, as do Return and Keypad Enter. Names without a code,
    // F13 among them, give 0, and so does null.
    for (const Case& c : cases) EXPECT_EQ(platform::VirtualKeyForKeyName(c.name), c.vk) << c.name;
    EXPECT_EQ(platform::VirtualKeyForKeyName(nullptr), 0);
}

TEST(ShaderTime, UniformValuesFromNominalTime) {
    float time[4], sinTime[4], cosTime[4];
    // With t = 8 the time values are t/10, t, 2t and 4t, and the sine and cosine angles are t/8,
    // t/4, t/2 and t. No two entries of a set are equal, so a swapped pair would show.
    const double t = 8.0;
    CCGLProgram::timeUniforms(t, time, sinTime, cosTime);
    const float expectedTime[4] = {0.8f, 8.f, 16.f, 32.f};
    const double angles[4] = {1.0, 2.0, 4.0, 8.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(time[i], expectedTime[i]);
        EXPECT_FLOAT_EQ(sinTime[i], float(std::sin(angles[i])));
        EXPECT_FLOAT_EQ(cosTime[i], float(std::cos(angles[i])));
    }
}

TEST(ShaderHeader, DeclaresTheStandardUniformsAndEndsWithTheMarker) {
    std::string header = CCGLProgram::shaderHeader();
    // Searching backwards from position 0 can match only at the start, and GLSL wants the version
    // line before any other code.
    EXPECT_EQ(header.rfind("#version 120\n", 0), 0u);
    // The space before and the semicolon after make the search match a whole declared name, not
    // part of a longer one.
    for (const char* name : {"CC_PMatrix", "CC_MVMatrix", "CC_MVPMatrix", "CC_Time", "CC_SinTime",
                             "CC_CosTime", "CC_Random01"})
        EXPECT_NE(header.find(std::string(" ") + name + ";"), std::string::npos) << name;
    size_t end = header.find("//CC INCLUDES END\n");
    ASSERT_NE(end, std::string::npos);
    // The marker is 18 characters long with its newline; after it only blank lines may follow.
    EXPECT_EQ(header.find_first_not_of('\n', end + 18), std::string::npos);
    // Only one version line: shader texts must not bring their own.
    EXPECT_EQ(header.find("#version", 1), std::string::npos);
}
