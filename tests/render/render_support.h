// A real window for drawing tests: the shared view at a given frame size and design
// resolution, the director drawing into it, and the drawn pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/CCEGLView.h"
#include "scene/ccTypes.h"

namespace scenegraph {
class CCImage;
class CCScene;
class CCTexture2D;
}  // namespace scenegraph

namespace render_test {

struct Rgba {
    int r, g, b, a;
};

// Opens the view (skipping when no display can be had and GLEAMIX_REQUIRE_DISPLAY is not
// set, failing when it is), sizes it and points the director at it with frame capture on.
class RenderTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Frame size in pixels and design resolution (800 x 480 unless given).
    void setFrame(float width, float height,
                  scenegraph::ResolutionPolicy policy = scenegraph::kResolutionShowAll,
                  float designWidth = 800, float designHeight = 480);
    // Runs the scene for the given frames, each advancing dt seconds; returns the last
    // frame's pixels.
    scenegraph::CCImage* runScene(scenegraph::CCScene* scene, int frames = 1, float dt = 1.f / 60);
    // Another frame of the running scene.
    scenegraph::CCImage* nextFrame(float dt = 1.f / 60);
    // A pixel of a frame image, window coordinates (origin top-left).
    static Rgba pixel(scenegraph::CCImage* frame, int x, int y);
    // A pixel at a design point (origin bottom-left) through the view's viewport.
    Rgba designPixel(scenegraph::CCImage* frame, float x, float y) const;
    // A texture of one colour, premultiplied.
    static scenegraph::CCTexture2D* solidTexture(unsigned int w, unsigned int h, scenegraph::ccColor4B c);

    scenegraph::CCEGLView* view = nullptr;
};

// Makes the build folder current and opens its assets.zpk, as the game finds them.
::testing::AssertionResult OpenBuiltContainer();

// Colour comparison with a small tolerance for software rasterisers.
::testing::AssertionResult ColourNear(const Rgba& actual, int r, int g, int b, int tolerance = 3);

}  // namespace render_test
