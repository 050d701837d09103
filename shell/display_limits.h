// Settings of config.zcd kept to what the window and the frame loop can work with: a window
// too small to show the game or too large for the display and the graphics card, a frame
// rate that would stall the loop (one frame in 1000 s ignores the close button) or burn a
// core, a physical-size scaling that divides by zero. Each correction logs the key and the
// value used instead.
#pragma once

#include <optional>

#include "data/app_config_keys.h"

constexpr int kSmallestWindowWidth = 320;
constexpr int kSmallestWindowHeight = 192;
constexpr float kSlowestFrameRate = 10.0f;
constexpr float kFastestFrameRate = 240.0f;

// The largest window: the largest display, within what the graphics card can draw (its
// texture size); a bound that is unknown (0) is not applied.
struct WindowBounds {
    int displayWidth = 0, displayHeight = 0;
    int textureSize = 0;
    int MaxWidth() const;
    int MaxHeight() const;
};

ScreenSize LimitScreenSize(const ScreenSize& asked, const WindowBounds& bounds);
float LimitFrameRate(float rate);
// The design diagonal and the extra factor must be positive and finite, else no scaling; a
// monitor diagonal that is not finite is measured instead.
std::optional<ScaleFactorSetting> LimitScaleFactor(const std::optional<ScaleFactorSetting>& asked);
// A computed scale factor that keeps the scaled window within the bounds (and positive and
// finite; 1.0 otherwise).
float LimitScaledWindow(float factor, const ScreenSize& size, const WindowBounds& bounds);
