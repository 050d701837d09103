/*
 * Keeps the game's one window, maps a design area onto it and turns window events into touches,
 * keys and application calls. Later changes of frame size, design size or policy end in
 * updateDesignResolution(), which stores the viewport that drawing and pointer input both read.
 * pollEvents() hands each event to handleEvent(), which passes it to the mouse, finger or key code
 * and then to the message hook. Frames leave through swapBuffers(), which copies the pixels first
 * when capture is on. The view and the finger table are shared without a lock, so calls belong on
 * one thread.
 */
#include "scene/CCEGLView.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/window.h"
#include "scene/CCApplication.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/ccGLStateCache.h"
#include "scene/ccMacros.h"
#include "scene/ccRenderFrame.h"

namespace scenegraph {

namespace {

CCEGLView* g_sharedView = nullptr;

// The window the engine opens before start-up sizes it.
constexpr int kInitialWindowSide = 1000;

// Fingers get touch ids from 1 up (0 is the mouse).
std::map<int64_t, int>& FingerIds() {
    static std::map<int64_t, int> ids;
    return ids;
}

// Gives -1 for an unknown finger when create is false. A new finger gets one more than the highest
// id in use, so two fingers held down cannot share an id. With 1 and 2 down, lifting 1 and
// pressing another finger gives 3; once all are lifted, numbering starts at 1 again.
int TouchIdForFinger(int64_t finger, bool create) {
    auto& ids = FingerIds();
    auto it = ids.find(finger);
    if (it != ids.end()) return it->second;
    if (!create) return -1;
    int next = 1;
    for (const auto& entry : ids) next = std::max(next, entry.second + 1);
    ids[finger] = next;
    return next;
}

}  // namespace

// Needs no window or view. A 1200 x 600 frame and a 400 x 300 design give ratios 3 and 2. Exact
// fit keeps both and fills the frame; show-all takes 2, for an 800 x 600 viewport at (200, 0);
// no-border takes 3, for 1200 x 900 at (0, -150).
CCDesignFit ccComputeDesignFit(const CCSize& frame, const CCSize& design, ResolutionPolicy policy) {
    CCDesignFit fit;
    fit.visibleSize = design;
    // A zero size would lead to a division by zero, so the scales stay at 1 and the viewport is
    // the frame as given.
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0) {
        fit.viewPort = CCRect(0, 0, frame.width, frame.height);
        return fit;
    }
    float sx = frame.width / design.width;
    float sy = frame.height / design.height;
    if (policy == kResolutionNoBorder) {
        sx = sy = std::max(sx, sy);
    } else if (policy == kResolutionShowAll) {
        sx = sy = std::min(sx, sy);
    }
    fit.scaleX = sx;
    fit.scaleY = sy;
    float viewW = design.width * sx, viewH = design.height * sy;
    // Half of the leftover space goes on each side; the origin turns negative where the scaled
    // design is larger than the frame.
    fit.viewPort = CCRect((frame.width - viewW) / 2, (frame.height - viewH) / 2, viewW, viewH);
    if (policy == kResolutionNoBorder) {
        // Only the part of the design area inside the frame is visible.
        fit.visibleSize = CCSize(frame.width / sx, frame.height / sy);
        // For the 1200 x 600 frame, 400 x 200 points are visible, and (300 - 200) / 2 puts their
        // lower edge at y = 50.
        fit.visibleOrigin = CCPoint((design.width - fit.visibleSize.width) / 2,
                                    (design.height - fit.visibleSize.height) / 2);
    }
    return fit;
}

CCEGLView* CCEGLView::sharedOpenGLView() {
    if (!g_sharedView) g_sharedView = new CCEGLView();
    return g_sharedView;
}

void CCEGLView::purgeSharedOpenGLView() {
    if (!g_sharedView) return;
    platform::DestroyGameWindow();
    CC_SAFE_RELEASE_NULL(g_sharedView->m_capturedFrame);
    delete g_sharedView;
    g_sharedView = nullptr;
    // The ids live outside the view, so without this a later view would inherit fingers from the
    // old one.
    FingerIds().clear();
}

CCEGLView::CCEGLView() {
    if (platform::CreateGameWindow("", kInitialWindowSide, kInitialWindowSide, false)) {
        // A new context starts from GL's default state, so anything the cache remembers from
        // before no longer holds.
        ccGLInvalidateStateCache();
        ccResetRenderFrameClock();
    }
    // The requested side stays as the size if the call below writes nothing.
    int w = kInitialWindowSide, h = kInitialWindowSide;
    platform::GetDrawableSize(&w, &h);
    m_frameSize = CCSize(float(w), float(h));
    m_designSize = m_frameSize;
    m_viewPort = CCRect(0, 0, m_frameSize.width, m_frameSize.height);
}

bool CCEGLView::isOpenGLReady() const {
    return platform::IsOpenGLReady();
}

void CCEGLView::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    platform::SetGameWindowSize(int(std::lround(width)), int(std::lround(height)));
    // The window may have come out smaller (it keeps to the screen's work area).
    int shownWidth = 0, shownHeight = 0;
    // The half pixel allows for the rounding above: 800.4 asks for 800, which is not below 799.9,
    // so 800.4 is kept. A side of 700 is below it, and then both sides are taken from the window.
    if (platform::GetGameWindowSize(&shownWidth, &shownHeight) && shownWidth > 0 &&
        shownHeight > 0 && (shownWidth < width - 0.5f || shownHeight < height - 0.5f))
        width = float(shownWidth), height = float(shownHeight);
    updateFrameSize(width, height);
}

void CCEGLView::updateFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    m_frameSize = CCSize(width, height);
    updateDesignResolution();
}

void CCEGLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A refused size leaves the earlier design size and policy in force.
    if (width <= 0 || height <= 0) {
        CCLOG("zorvane: Error: design resolution %.0fx%.0f refused", width, height);
        return;
    }
    m_designSize = CCSize(width, height);
    m_policy = policy;
    updateDesignResolution();
}

// Each call uses up one pending clear, so it should be asked once per drawn frame.
bool CCEGLView::takeFullClear() {
    if (m_fullClears <= 0) return false;
    --m_fullClears;
    return true;
}

void CCEGLView::updateDesignResolution() {
    ccMarkFrameDirty();
    // Set, not added to: several resizes before the next frame still ask for two clears.
    m_fullClears = 2;
    if (m_policy == kResolutionUnKnown) {
        m_viewPort = CCRect(0, 0, m_frameSize.width, m_frameSize.height);
        return;
    }
    CCDesignFit fit = ccComputeDesignFit(m_frameSize, m_designSize, m_policy);
    m_scaleX = fit.scaleX;
    m_scaleY = fit.scaleY;
    m_viewPort = fit.viewPort;
}

// Worked out on each call from the stored sizes, so there is no second copy to keep in step.
CCSize CCEGLView::getVisibleSize() const {
    return m_policy == kResolutionUnKnown
               ? m_designSize
               : ccComputeDesignFit(m_frameSize, m_designSize, m_policy).visibleSize;
}

CCPoint CCEGLView::getVisibleOrigin() const {
    return m_policy == kResolutionUnKnown
               ? CCPoint()
               : ccComputeDesignFit(m_frameSize, m_designSize, m_policy).visibleOrigin;
}

// Scales first, then adds the viewport's origin, which is already in pixels. With scale 2 and a
// viewport at (200, 0), x = 10 becomes 220 and w = 100 becomes 200; sizes take no offset.
void CCEGLView::setViewPortInPoints(float x, float y, float w, float h) {
    if (!isOpenGLReady()) return;
    glViewport(GLint(std::lround(x * m_scaleX + m_viewPort.origin.x)),
               GLint(std::lround(y * m_scaleY + m_viewPort.origin.y)),
               GLsizei(std::lround(w * m_scaleX)), GLsizei(std::lround(h * m_scaleY)));
}

// Uses the same mapping as setViewPortInPoints(); change both together or clipping drifts from the
// drawing. The box has an effect only while GL's scissor test is enabled, which is left to the
// caller.
void CCEGLView::setScissorInPoints(float x, float y, float w, float h) {
    if (!isOpenGLReady()) return;
    glScissor(GLint(std::lround(x * m_scaleX + m_viewPort.origin.x)),
              GLint(std::lround(y * m_scaleY + m_viewPort.origin.y)),
              GLsizei(std::lround(w * m_scaleX)), GLsizei(std::lround(h * m_scaleY)));
}

// The edges count as inside, and design may be null and is written only on success. In a frame 600
// high with scale 2 and a viewport at (200, 0), window point (600, 150) has GL y 450 and becomes
// (200, 225).
bool CCEGLView::windowToDesign(float windowX, float windowY, CCPoint* design) const {
    // Window y grows downwards; the viewport is kept with GL's upward y.
    float glY = m_frameSize.height - windowY;
    const CCRect& vp = m_viewPort;
    if (windowX < vp.origin.x || windowX > vp.origin.x + vp.size.width || glY < vp.origin.y ||
        glY > vp.origin.y + vp.size.height)
        return false;
    if (design)
        *design = CCPoint((windowX - vp.origin.x) / m_scaleX, (glY - vp.origin.y) / m_scaleY);
    return true;
}

void CCEGLView::pollEvents() {
    platform::Event event;
    while (platform::PollEvent(&event)) handleEvent(event);
}

void CCEGLView::handleEvent(const platform::Event& event) {
    using platform::EventType;
    // Whatever the window or the player did may show: the next frame is drawn. (A window
    // exposed, shown or focused needs its picture again; a key or a touch answers at once.)
    if (event.type != EventType::Quit && event.type != EventType::Minimized) ccMarkFrameDirty();
    switch (event.type) {
        case EventType::Quit:
            CCDirector::sharedDirector()->end();
            break;
        case EventType::Minimized:
            if (CCApplication* app = CCApplication::sharedApplication())
                app->applicationDidEnterBackground();
            break;
        case EventType::Restored:
            if (CCApplication* app = CCApplication::sharedApplication())
                app->applicationWillEnterForeground();
            break;
        case EventType::FocusLost:
            if (CCApplication* app = CCApplication::sharedApplication())
                app->applicationDidLoseFocus();
            break;
        case EventType::Resized: {
            int w = event.width, h = event.height;
            platform::GetDrawableSize(&w, &h);
            // A repeat of the current size is dropped, which spares a new fit and two full clears.
            if (w > 0 && h > 0 && (float(w) != m_frameSize.width || float(h) != m_frameSize.height))
                updateFrameSize(float(w), float(h));
            break;
        }
        case EventType::KeyDown:
        case EventType::KeyUp:
        case EventType::Character:
        case EventType::PadAdded:
        case EventType::PadRemoved:
        case EventType::PadButtonDown:
        case EventType::PadButtonUp:
        case EventType::PadMove:
        case EventType::PadAim:
            handleKey(event);
            break;
        case EventType::MouseDown:
        case EventType::MouseUp:
        case EventType::MouseMove:
            // Mouse moves do not pass through handleKey(), so the menus hear of them here. The
            // answer is ignored: the touch moves either way.
            if (event.type == EventType::MouseMove && m_menuInput) m_menuInput(event);
            handleMouse(event);
            break;
        case EventType::FingerDown:
        case EventType::FingerUp:
        case EventType::FingerMove:
            handleFinger(event);
            break;
        default:
            break;
    }
    bool handled = false;
    if (m_wndProc) m_wndProc(event, &handled);
}

// One left press runs from began to ended as touch 0. m_mouseTouching marks it, and moves or
// releases without it are dropped.
void CCEGLView::handleMouse(const platform::Event& event) {
    using platform::EventType;
    CCPoint point;
    bool inside = windowToDesign(event.x, event.y, &point);
    if (event.type == EventType::MouseDown) {
        // A press outside the viewport is ignored; inside it starts touch 0 and captures.
        if (event.button != 1 || !inside || m_mouseTouching) return;
        m_mouseTouching = true;
        platform::CaptureMouse(true);
        if (m_touchListener) m_touchListener->onTouchBegan(0, point);
        return;
    }
    if (!m_mouseTouching) return;
    if (!inside) {
        // Captured: report the point relative to the viewport even outside it.
        const CCRect& vp = m_viewPort;
        // With scale 2 and a viewport at (200, 0), window x = 0 gives -100, so listeners must
        // accept points outside the design area.
        point = CCPoint((event.x - vp.origin.x) / m_scaleX,
                        (m_frameSize.height - event.y - vp.origin.y) / m_scaleY);
    }
    if (event.type == EventType::MouseMove) {
        if (m_touchListener) m_touchListener->onTouchMoved(0, point);
    } else if (event.button == 1) {
        // Flag and capture are cleared first, so the listener already finds the touch finished.
        m_mouseTouching = false;
        platform::CaptureMouse(false);
        if (m_touchListener) m_touchListener->onTouchEnded(0, point);
    }
}

void CCEGLView::handleFinger(const platform::Event& event) {
    using platform::EventType;
    CCPoint point;
    bool inside = windowToDesign(event.x, event.y, &point);
    if (event.type == EventType::FingerDown) {
        // No id is made here, so this finger's later moves and release find none and are dropped
        // too.
        if (!inside) return;
        int id = TouchIdForFinger(event.finger, true);
        if (m_touchListener) m_touchListener->onTouchBegan(id, point);
        return;
    }
    int id = TouchIdForFinger(event.finger, false);
    if (id < 0) return;
    if (!inside) {
        const CCRect& vp = m_viewPort;
        point = CCPoint((event.x - vp.origin.x) / m_scaleX,
                        (m_frameSize.height - event.y - vp.origin.y) / m_scaleY);
    }
    if (event.type == EventType::FingerMove) {
        if (m_touchListener) m_touchListener->onTouchMoved(id, point);
    } else {
        // The table entry goes before the callback; the local id still names the touch that ended.
        FingerIds().erase(event.finger);
        if (m_touchListener) m_touchListener->onTouchEnded(id, point);
    }
}

// The key callback has first claim, then the two Shift keys, then the menus. On key release, or
// without a keypad listener, Shift+F1 and Shift+F2 reach the menus like other keys.
void CCEGLView::handleKey(const platform::Event& event) {
    if (m_keyCallback && m_keyCallback(event)) return;
    if (event.type == platform::EventType::KeyDown && event.shift && m_keypadListener) {
        if (event.key == platform::kVkF1) {
            m_keypadListener->onKeyBackClicked();
            return;
        }
        // Virtual key codes of the function keys are consecutive, so this is F2.
        if (event.key == platform::kVkF1 + 1) {
            m_keypadListener->onKeyMenuClicked();
            return;
        }
    }
    if (m_menuInput) m_menuInput(event);
}

CCImage* CCEGLView::readFramePixels() {
    int w = 0, h = 0;
    if (!isOpenGLReady() || !platform::GetDrawableSize(&w, &h) || w <= 0 || h <= 0) return nullptr;
    // The cast comes first so that the whole product is computed in size_t, not int.
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    // With four bytes per pixel each row is a multiple of 4, so GL adds no padding and the stride
    // below holds.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom to top.
    const size_t stride = size_t(w) * 4;
    std::vector<unsigned char> row(stride);
    // Swaps rows from the outside in. With h = 5, rows 0 and 4 and then 1 and 3 change places, and
    // row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* top = pixels.data() + stride * y;
        unsigned char* bottom = pixels.data() + stride * (h - 1 - y);
        std::copy(top, top + stride, row.data());
        std::copy(bottom, bottom + stride, top);
        std::copy(row.data(), row.data() + stride, bottom);
    }
    CCImage* image = new CCImage();
    if (!image->initWithImageData(pixels.data(), int(pixels.size()), CCImage::kFmtRawData, w, h)) {
        // The image is not in the autorelease pool yet, so its first reference is dropped by hand.
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

void CCEGLView::setFrameCapture(bool enabled) {
    m_captureFrames = enabled;
    // a capture starts with a drawn frame
    if (enabled) ccMarkFrameDirty();
    if (!enabled) CC_SAFE_RELEASE_NULL(m_capturedFrame);
}

void CCEGLView::swapBuffers() {
    if (!isOpenGLReady()) return;
    if (m_captureFrames) {
        CCImage* frame = readFramePixels();
        // The pool would free the autoreleased image later, so the view takes its own reference. A
        // failed read replaces the old picture with null.
        CC_SAFE_RETAIN(frame);
        CC_SAFE_RELEASE(m_capturedFrame);
        m_capturedFrame = frame;
    }
    platform::SwapGameWindow();
}

// Only the window goes; the view object stays until purgeSharedOpenGLView().
void CCEGLView::end() {
    platform::DestroyGameWindow();
    CCApplication::postQuit(0);
}

void CCEGLView::setWindowTitle(const char* title) {
    platform::SetGameWindowTitle(title);
}

}  // namespace scenegraph
