/*
 * Brings configured window sizes, frame rates and scale factors into a range that can be used, and
 * logs a warning when it has to change one. The window limits come from WindowBounds, which
 * combines the display size with the largest texture size; 0 stands for an unknown limit.
 */
#include "shell/display_limits.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

// The smaller known limit counts: a display 1920 wide with textures up to 1024 gives 1024. Raising
// the result to the smallest window keeps the upper limit from falling below the lower one; 0
// means that neither is known.
int WindowBounds::MaxWidth() const {
    int bound = displayWidth > 0 ? displayWidth : textureSize;
    if (textureSize > 0) bound = std::min(bound, textureSize);
    return bound > 0 ? std::max(bound, kSmallestWindowWidth) : 0;
}

int WindowBounds::MaxHeight() const {
    int bound = displayHeight > 0 ? displayHeight : textureSize;
    if (textureSize > 0) bound = std::min(bound, textureSize);
    return bound > 0 ? std::max(bound, kSmallestWindowHeight) : 0;
}

ScreenSize LimitScreenSize(const ScreenSize& asked, const WindowBounds& bounds) {
    // The lower limit is applied first; a largest value of 0 leaves the upper side open.
    auto limit = [](int value, int smallest, int largest) {
        value = std::max(value, smallest);
        return largest > 0 ? std::min(value, largest) : value;
    };
    ScreenSize used;
    used.width = uint16_t(limit(asked.width, kSmallestWindowWidth, bounds.MaxWidth()));
    used.height = uint16_t(limit(asked.height, kSmallestWindowHeight, bounds.MaxHeight()));
    if (used.width != asked.width || used.height != asked.height)
        LogPrint("zorvane: Warning: ScreenSize %dx%d can't be shown, using %dx%d", int(asked.width),
                 int(asked.height), int(used.width), int(used.height));
    return used;
}

float LimitFrameRate(float rate) {
    // NaN needs its own case because clamp would hand it back unchanged. It also compares unequal
    // to everything, so the warning below is still logged.
    const float used =
        std::isnan(rate) ? 60.0f : std::clamp(rate, kSlowestFrameRate, kFastestFrameRate);
    if (used != rate)
        LogPrint("zorvane: Warning: MaxFrameRate %g is outside %.1f to %.1f, using %.1f",
                 double(rate), double(kSlowestFrameRate), double(kFastestFrameRate), double(used));
    return used;
}

std::optional<ScaleFactorSetting> LimitScaleFactor(const std::optional<ScaleFactorSetting>& asked) {
    if (!asked) return asked;
    ScaleFactorSetting used = *asked;
    auto usable = [](float v) { return std::isfinite(v) && v > 0; };
    if (!usable(used.designDiagonal) || !usable(used.extraFactor)) {
        LogPrint(
            "zorvane: Warning: scalefactor design diagonal %g and factor %g must be positive, "
            "using no scaling",
            double(used.designDiagonal), double(used.extraFactor));
        return std::nullopt;
    }
    if (!std::isfinite(used.monitorDiagonal)) {
        LogPrint(
            "zorvane: Warning: scalefactor monitor diagonal %g is not a number of inches, "
            "using the measured one",
            double(used.monitorDiagonal));
        // Zero makes ComputeScaleFactor measure the monitor through its EDID, so the rest of the
        // setting stays in use.
        used.monitorDiagonal = 0;
    }
    return used;
}

float LimitScaledWindow(float factor, const ScreenSize& size, const WindowBounds& bounds) {
    float used = std::isfinite(factor) && factor > 0 ? factor : 1.0f;
    const int maxWidth = bounds.MaxWidth(), maxHeight = bounds.MaxHeight();
    // Width is fitted first, then height with the factor already reduced, so the tighter limit
    // wins. An 800x480 window at factor 3 with limits of 1920 and 1080 goes to 2.4 and then to
    // 2.25. The smallest window is applied last and therefore overrides both limits.
    if (maxWidth > 0 && size.width * used > maxWidth) used = float(maxWidth) / size.width;
    if (maxHeight > 0 && size.height * used > maxHeight) used = float(maxHeight) / size.height;
    // Never smaller than the smallest window.
    used = std::max({used, float(kSmallestWindowWidth) / std::max<int>(size.width, 1),
                     float(kSmallestWindowHeight) / std::max<int>(size.height, 1)});
    if (used != factor)
        LogPrint("zorvane: Warning: scalefactor gives %g, using %g", double(factor), double(used));
    return used;
}
