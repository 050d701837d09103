// 2D affine transforms: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once

#include "scene/CCGeometry.h"

namespace scenegraph {

struct CCAffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;
};

CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
CCAffineTransform CCAffineTransformMakeIdentity();
extern const CCAffineTransform CCAffineTransformIdentity;

CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
// Applies the linear part only (sizes are vectors).
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
// The axis-aligned box around the transformed corners.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t);

// These return t followed by the given operation applied in t's local space first
// (t * op): translating, rotating (radians, counter-clockwise) or scaling the local frame.
CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty);
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle);
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
// The transform that applies t1 first, then t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
// The inverse; a singular transform (zero scale) gives the identity, never NaNs.
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

}  // namespace scenegraph
