/*
 * Prepares the shared window and director for each render test, runs scenes frame by frame and
 * turns the captured image into colours that tests can compare. SetUp has to turn frame capture on
 * before runScene and nextFrame can return an image, and TearDown ends whatever scene is left so
 * that the next test starts without one. designPixel converts design points into window pixels
 * through the view's current viewport and scale, then reads them with pixel.
 */
#include "render/render_support.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "data/zpk_container.h"
#include "platform/os.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCScene.h"
#include "scene/CCTexture2D.h"

using namespace scenegraph;

namespace render_test {

void RenderTest::SetUp() {
    view = CCEGLView::sharedOpenGLView();
    // Nothing in a test may wait on a box.
    platform::SetMessageBoxHandler(nullptr);
    // Without a window the test is skipped, unless the environment variable is set to any value,
    // which turns the skip into a failure. Both macros return from SetUp, and GoogleTest then
    // leaves out the test body but still calls TearDown.
    if (!view->isOpenGLReady()) {
        if (std::getenv("GLEAMIX_REQUIRE_DISPLAY"))
            FAIL() << "no OpenGL window although GLEAMIX_REQUIRE_DISPLAY is set";
        GTEST_SKIP() << "no display for an OpenGL window";
    }
    view->setFrameCapture(true);
    CCDirector::sharedDirector()->setOpenGLView(view);
    // Keys pressed in an earlier test would draw the menus' focus ring over this one's frames.
    CCDirector::sharedDirector()->getMenuFocus()->hide();
    // The view is shared, so a size set by an earlier test would otherwise remain.
    setFrame(800, 480);
}

void RenderTest::TearDown() {
    CCDirector* director = CCDirector::sharedDirector();
    // A scene that was handed over but never drawn counts too.
    if (director->getRunningScene() || director->getNextScene()) {
        director->end();
        director->runFrame(0);  // cleans every scene up
    }
}

void RenderTest::setFrame(float width, float height, ResolutionPolicy policy, float designWidth,
                          float designHeight) {
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(designWidth, designHeight, policy);
    view->pollEvents();  // let the window system settle the new size
}

// Returns the image of the last frame only, or null when frames is 0, in which case the scene is
// handed over but not drawn.
CCImage* RenderTest::runScene(CCScene* scene, int frames, float dt) {
    CCDirector::sharedDirector()->runWithScene(scene);
    CCImage* image = nullptr;
    for (int i = 0; i < frames; ++i) image = nextFrame(dt);
    return image;
}

CCImage* RenderTest::nextFrame(float dt) {
    CCDirector::sharedDirector()->runFrame(dt);
    return view->getCapturedFrame();
}

Rgba RenderTest::pixel(CCImage* frame, int x, int y) {
    // A null frame or a point outside it gives -1 in every channel, which no real byte can hold.
    if (!frame || x < 0 || y < 0 || x >= frame->getWidth() || y >= frame->getHeight())
        return Rgba{-1, -1, -1, -1};
    const unsigned char* p = frame->getData() + (size_t(y) * frame->getWidth() + x) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

Rgba RenderTest::designPixel(CCImage* frame, float x, float y) const {
    CCRect vp = view->getViewPortRect();
    float wx = vp.origin.x + x * view->getScaleX();
    // GL counts rows from the bottom and the image from the top, hence the flip below. In a 400 x
    // 400 window with scale 0.5 and an 80-pixel bar, design point (100, 100) becomes column 50 and
    // GL row 130, which is image row 400 - 1 - 130 = 269.
    float glY = vp.origin.y + y * view->getScaleY();
    int height = frame ? frame->getHeight() : 0;
    return pixel(frame, int(std::floor(wx)), height - 1 - int(std::floor(glY)));
}

CCTexture2D* RenderTest::solidTexture(unsigned int w, unsigned int h, ccColor4B c) {
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Colours are stored multiplied by their alpha and rounded down: 200 at alpha 128 becomes
        // 100. At alpha 255 they stay as given.
        pixels[i] = (unsigned char)(c.r * c.a / 255);
        pixels[i + 1] = (unsigned char)(c.g * c.a / 255);
        pixels[i + 2] = (unsigned char)(c.b * c.a / 255);
        pixels[i + 3] = c.a;
    }
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), w, h, true);
    texture->autorelease();
    return texture;
}

::testing::AssertionResult OpenBuiltContainer() {
    // The working folder stays changed for the rest of the process, even if opening the container
    // then fails.
    if (chdir(GLEAMIX_BUILD_DIR) != 0) return ::testing::AssertionFailure() << "no build folder";
    if (ZPK_Open() != 1) return ::testing::AssertionFailure() << "assets.zpk must be built";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ColourNear(const Rgba& a, int r, int g, int b, int tolerance) {
    // Each channel is compared on its own with the limit included, so 124 passes for 128 at
    // tolerance 4. Alpha is not compared.
    if (std::abs(a.r - r) <= tolerance && std::abs(a.g - g) <= tolerance &&
        std::abs(a.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << a.r << ", " << a.g << ", " << a.b
                                         << ") expected (" << r << ", " << g << ", " << b << ")";
}

}  // namespace render_test
