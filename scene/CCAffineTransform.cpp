/*
 * Builds, combines, inverts and applies 2D affine transforms as plain values, with no shared
 * state. Translate, rotate and scale each make an elementary transform and pass it to
 * CCAffineTransformConcat as the one applied first, so the argument order there decides what local
 * space means for all three.
 */
#include "scene/CCAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace scenegraph {

// Its values come from the default member initialisers, as do those of
// CCAffineTransformMakeIdentity and the singular result of CCAffineTransformInvert.
const CCAffineTransform CCAffineTransformIdentity;

CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    CCAffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

CCAffineTransform CCAffineTransformMakeIdentity() {
    return CCAffineTransform();
}

CCPoint CCPointApplyAffineTransform(const CCPoint& p, const CCAffineTransform& t) {
    return CCPoint(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

// Components can turn negative: a quarter turn (0, 1, -1, 0) makes 4 x 2 into -2 x 4. Use the rect
// version for a box.
CCSize CCSizeApplyAffineTransform(const CCSize& s, const CCAffineTransform& t) {
    return CCSize(t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height);
}

// All four corners are needed, since rotation or mirroring can make any of them the extreme one.
// The same quarter turn takes the rect at 0, 0 sized 4 x 2 to the one at -2, 0 sized 2 x 4.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t) {
    const float left = rect.getMinX(), right = rect.getMaxX();
    const float bottom = rect.getMinY(), top = rect.getMaxY();
    const CCPoint corners[4] = {
        CCPointApplyAffineTransform(CCPoint(left, bottom), t),
        CCPointApplyAffineTransform(CCPoint(right, bottom), t),
        CCPointApplyAffineTransform(CCPoint(left, top), t),
        CCPointApplyAffineTransform(CCPoint(right, top), t),
    };
    // Starts from a real corner; starting from 0 would stretch the box to the origin.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CCPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CCRect(minX, minY, maxX - minX, maxY - minY);
}

// The offset is measured in t's units: if t scales by 2, translating by (3, 0) adds 6 to tx.
CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty) {
    return CCAffineTransformConcat(CCAffineTransformMake(1, 0, 0, 1, tx, ty), t);
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    return CCAffineTransformConcat(CCAffineTransformMake(c, s, -s, c, 0, 0), t);
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy) {
    return CCAffineTransformConcat(CCAffineTransformMake(sx, 0, 0, sy, 0, 0), t);
}

// Order matters: scaling by 2 and then translating by 3 gives tx = 3, the reverse gives tx = 6.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1,
                                          const CCAffineTransform& t2) {
    // Column form: result = t2 * t1.
    return CCAffineTransformMake(t2.a * t1.a + t2.c * t1.b, t2.b * t1.a + t2.d * t1.b,
                                 t2.a * t1.c + t2.c * t1.d, t2.b * t1.c + t2.d * t1.d,
                                 t2.a * t1.tx + t2.c * t1.ty + t2.tx,
                                 t2.b * t1.tx + t2.d * t1.ty + t2.ty);
}

// Compares exactly, so transforms that differ only by rounding are unequal, and a NaN is unequal
// even to itself.
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2) {
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
           t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    if (det == 0.f || !std::isfinite(det)) return CCAffineTransform();
    const float inv = 1.f / det;
    // For (2, 0, 0, 4, 6, 8), det is 8 and the result is (0.5, 0, 0, 0.25, -3, -2), which takes
    // (6, 8) back to the origin.
    return CCAffineTransformMake(t.d * inv, -t.b * inv, -t.c * inv, t.a * inv,
                                 (t.c * t.ty - t.d * t.tx) * inv, (t.b * t.tx - t.a * t.ty) * inv);
}

}  // namespace scenegraph
