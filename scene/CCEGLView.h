// The game's view: the one window with its OpenGL context, the design resolution and how it
// maps onto the window (policies and a centred viewport), and the window's events turned
// into the engine's touches, keys and application hooks.
#pragma once

#include "platform/input.h"
#include "scene/CCGeometry.h"

namespace scenegraph {

class CCImage;

enum ResolutionPolicy {
    kResolutionExactFit = 0,  // each axis scaled on its own
    kResolutionNoBorder = 1,  // uniform scale by the larger ratio, the overflow is cut
    kResolutionShowAll = 2,   // uniform scale by the smaller ratio, borders as needed
    kResolutionUnKnown,
};

// Receives the window's touches in design points (origin bottom-left). The mouse is touch 0.
class CCEGLTouchListener {
public:
    virtual ~CCEGLTouchListener() = default;
    virtual void onTouchBegan(int id, const CCPoint& point) = 0;
    virtual void onTouchMoved(int id, const CCPoint& point) = 0;
    virtual void onTouchEnded(int id, const CCPoint& point) = 0;
    virtual void onTouchCancelled(int id, const CCPoint& point) = 0;
};

// Receives Shift+F1 (back) and Shift+F2 (menu).
class CCEGLKeypadListener {
public:
    virtual ~CCEGLKeypadListener() = default;
    virtual void onKeyBackClicked() = 0;
    virtual void onKeyMenuClicked() = 0;
};

// Offered every window event after the view's own handling; setting *handled tells the view
// the hook has dealt with it.
using CCWindowMessageHook = void (*)(const platform::Event& event, bool* handled);
// Called for every key, character and game controller event; true when it dealt with the
// event (the game's key table), which then goes no further.
using CCKeyCallback = bool (*)(const platform::Event& event);
// Offered the key and controller events the key callback left, and every mouse move (which
// hides a keyboard focus): the menus' focus. True when it dealt with the event.
using CCMenuInputHandler = bool (*)(const platform::Event& event);

class CCEGLView {
public:
    // Creates the window (hidden, 1000 x 1000 at 0,0) and its context on first use. The view
    // exists even when that failed; isOpenGLReady() then says false.
    static CCEGLView* sharedOpenGLView();
    // Closes the window and forgets the view (tests; the game ends through end()).
    static void purgeSharedOpenGLView();

    bool isOpenGLReady() const;

    CCSize getFrameSize() const { return m_frameSize; }
    // Resizes the window's client area and recomputes the viewport.
    void setFrameSize(float width, float height);
    // Takes a new frame size without resizing the window (the window already has it).
    void updateFrameSize(float width, float height);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    CCSize getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    CCSize getVisibleSize() const;
    CCPoint getVisibleOrigin() const;
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The viewport of the design area in window pixels (origin bottom-left, as GL counts).
    CCRect getViewPortRect() const { return m_viewPort; }

    // Whether the next drawn frame must clear the whole window: the first frames of a new
    // window or a new size (both buffers of the swap chain) hold nothing sane to draw over.
    bool takeFullClear();

    // Design points to the GL viewport (and scissor box).
    void setViewPortInPoints(float x, float y, float w, float h);
    void setScissorInPoints(float x, float y, float w, float h);

    // A window point (pixels, origin top-left) in design points (origin bottom-left); false
    // when the point lies outside the viewport.
    bool windowToDesign(float windowX, float windowY, CCPoint* design) const;

    // Pumps the window's events (every one but the close and the minimise marks the frame
    // for drawing): closing ends the director, minimise and restore call the
    // application's hooks, mouse and fingers become touches, Shift+F1/F2 the keypad events,
    // keys and controllers go to the key callback and then to the menus' focus.
    void pollEvents();
    void swapBuffers();
    // Closes the window and posts the quit with exit code 0 (the director calls it when it
    // ends).
    void end();

    void setWindowTitle(const char* title);
    void setWndProc(CCWindowMessageHook hook) { m_wndProc = hook; }
    CCWindowMessageHook getWndProc() const { return m_wndProc; }
    void setKeyCallback(CCKeyCallback callback) { m_keyCallback = callback; }
    CCKeyCallback getKeyCallback() const { return m_keyCallback; }
    void setMenuInputHandler(CCMenuInputHandler handler) { m_menuInput = handler; }
    void setTouchListener(CCEGLTouchListener* listener) { m_touchListener = listener; }
    void setKeypadListener(CCEGLKeypadListener* listener) { m_keypadListener = listener; }

    // Handles one event as pollEvents does (tests feed events through it).
    void handleEvent(const platform::Event& event);

    // The pixels drawn so far in the frame being drawn (before it is presented), as an
    // autoreleased RGBA image with rows top to bottom; null without OpenGL.
    CCImage* readFramePixels();
    // With capture on, every frame's pixels are kept just before it is presented (tests and
    // screenshots read them with getCapturedFrame; null before the first frame).
    void setFrameCapture(bool enabled);
    CCImage* getCapturedFrame() const { return m_capturedFrame; }

private:
    CCEGLView();
    void updateDesignResolution();
    void handleMouse(const platform::Event& event);
    void handleFinger(const platform::Event& event);
    void handleKey(const platform::Event& event);

    CCSize m_frameSize;
    CCSize m_designSize;
    ResolutionPolicy m_policy = kResolutionUnKnown;
    float m_scaleX = 1, m_scaleY = 1;
    CCRect m_viewPort;
    bool m_mouseTouching = false;
    int m_fullClears = 2;  // drawn frames left that clear the whole window
    CCWindowMessageHook m_wndProc = nullptr;
    CCKeyCallback m_keyCallback = nullptr;
    CCMenuInputHandler m_menuInput = nullptr;
    CCEGLTouchListener* m_touchListener = nullptr;
    CCEGLKeypadListener* m_keypadListener = nullptr;
    bool m_captureFrames = false;
    CCImage* m_capturedFrame = nullptr;  // retained
};

// Computes scale and viewport for a frame, a design size and a policy, without a window.
struct CCDesignFit {
    float scaleX = 1, scaleY = 1;
    CCRect viewPort;     // window pixels, origin bottom-left
    CCSize visibleSize;  // design points
    CCPoint visibleOrigin;
};
CCDesignFit ccComputeDesignFit(const CCSize& frame, const CCSize& design, ResolutionPolicy policy);

}  // namespace scenegraph
