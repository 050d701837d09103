// Small helpers used all over the engine: safe reference handling, unit conversions, the
// draw-call counter and the content scale factor.
#pragma once

#include <cfloat>

#include "platform/log.h"

namespace scenegraph {

// Adds n draw calls to the frame being drawn (the director reports the total of the last
// finished frame).
void ccAddDrawCalls(unsigned int n);
// Texture pixels per design point (the director's content scale factor).
float ccContentScaleFactor();

}  // namespace scenegraph

#define CC_SAFE_DELETE(p) \
    do {                  \
        delete (p);       \
        (p) = nullptr;    \
    } while (0)
#define CC_SAFE_DELETE_ARRAY(p) \
    do {                        \
        delete[](p);            \
        (p) = nullptr;          \
    } while (0)
#define CC_SAFE_RELEASE(p)     \
    do {                       \
        if (p) (p)->release(); \
    } while (0)
#define CC_SAFE_RELEASE_NULL(p) \
    do {                        \
        if (p) {                \
            (p)->release();     \
            (p) = nullptr;      \
        }                       \
    } while (0)
#define CC_SAFE_RETAIN(p)     \
    do {                      \
        if (p) (p)->retain(); \
    } while (0)

#define CC_UNUSED_PARAM(unusedparam) (void)(unusedparam)

#define CC_DEGREES_TO_RADIANS(angle) ((angle)*0.01745329252f)
#define CC_RADIANS_TO_DEGREES(angle) ((angle)*57.29577951f)

#define CC_INCREMENT_GL_DRAWS(n) ::scenegraph::ccAddDrawCalls(n)
#define CC_CONTENT_SCALE_FACTOR() ::scenegraph::ccContentScaleFactor()

#define CC_POINT_PIXELS_TO_POINTS(p) \
    ::scenegraph::CCPoint((p).x / CC_CONTENT_SCALE_FACTOR(), (p).y / CC_CONTENT_SCALE_FACTOR())
#define CC_POINT_POINTS_TO_PIXELS(p) \
    ::scenegraph::CCPoint((p).x* CC_CONTENT_SCALE_FACTOR(), (p).y* CC_CONTENT_SCALE_FACTOR())
#define CC_SIZE_PIXELS_TO_POINTS(s) \
    ::scenegraph::CCSize((s).width / CC_CONTENT_SCALE_FACTOR(), (s).height / CC_CONTENT_SCALE_FACTOR())
#define CC_SIZE_POINTS_TO_PIXELS(s) \
    ::scenegraph::CCSize((s).width* CC_CONTENT_SCALE_FACTOR(), (s).height* CC_CONTENT_SCALE_FACTOR())
#define CC_RECT_PIXELS_TO_POINTS(r)                                                         \
    ::scenegraph::CCRect(                                                                      \
        (r).origin.x / CC_CONTENT_SCALE_FACTOR(), (r).origin.y / CC_CONTENT_SCALE_FACTOR(), \
        (r).size.width / CC_CONTENT_SCALE_FACTOR(), (r).size.height / CC_CONTENT_SCALE_FACTOR())
#define CC_RECT_POINTS_TO_PIXELS(r)                                                       \
    ::scenegraph::CCRect(                                                                    \
        (r).origin.x* CC_CONTENT_SCALE_FACTOR(), (r).origin.y* CC_CONTENT_SCALE_FACTOR(), \
        (r).size.width* CC_CONTENT_SCALE_FACTOR(), (r).size.height* CC_CONTENT_SCALE_FACTOR())

// Engine log lines go through the game's log; they carry their own "zorvane: " prefix.
#define CCLOG(...) LogPrint(__VA_ARGS__)
// A broken engine precondition is logged, never fatal: the caller then takes its safe path.
#define CCAssert(cond, msg)                                                             \
    do {                                                                                \
        if (!(cond)) LogPrint("zorvane: Error: %s (%s:%d)", (msg), __FILE__, __LINE__); \
    } while (0)

// The usual static factory of a screen or node: new, init, autorelease; null when init fails.
#define CREATE_FUNC(__TYPE__)            \
    static __TYPE__* create() {          \
        __TYPE__* pRet = new __TYPE__(); \
        if (pRet->init()) {              \
            pRet->autorelease();         \
            return pRet;                 \
        }                                \
        delete pRet;                     \
        return nullptr;                  \
    }
