/*
 * Builds column-major matrices and keeps two process-wide stacks, projection and model-view. A
 * shared mode picks the stack that the push, pop, load and multiply calls change, so code that
 * switches the mode has to switch it back before other code relies on it. Reading a matrix names
 * its stack and does not depend on the mode. Nothing here locks, so the stacks belong to one
 * thread at a time.
 */
#include "scene/CCMatrixStack.h"

#include "scene/ccMacros.h"

namespace scenegraph {

CCMat4 ccMat4Identity() {
    return CCMat4();
}

CCMat4 ccMat4Multiply(const CCMat4& a, const CCMat4& b) {
    CCMat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.f;
            // Row of a times column of b. With a moving x by 10 and b doubling it, x = 3 becomes
            // 16; with the two swapped it becomes 26.
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

CCMat4 ccMat4Translation(float x, float y, float z) {
    CCMat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

CCMat4 ccMat4Scaling(float x, float y, float z) {
    CCMat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// Maps each range onto -1 to 1. With left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x =
// 400 lands on 0 and x = 800 on 1. Opposite bounds must differ, since their difference is a
// divisor.
CCMat4 ccMat4Ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
    CCMat4 r;
    r.m[0] = 2.f / (right - left);
    r.m[5] = 2.f / (top - bottom);
    r.m[10] = -2.f / (farZ - nearZ);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return r;
}

CCMat4 ccMat4FromAffine(const CCAffineTransform& t, float z) {
    CCMat4 r;
    // Gives x' = a*x + c*y + tx and y' = b*x + d*y + ty; z is only shifted.
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    r.m[14] = z;
    return r;
}

void ccMat4TransformPoint(const CCMat4& m, float x, float y, float z, float* outX, float* outY,
                          float* outZ) {
    // The bottom row is ignored and nothing is divided by w, so results hold for affine and
    // orthographic matrices, not for perspective ones. Null outputs are skipped.
    const float rx = m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12];
    const float ry = m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13];
    const float rz = m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14];
    if (outX) *outX = rx;
    if (outY) *outY = ry;
    if (outZ) *outZ = rz;
}

void CCMatrixStack::pop() {
    // The last matrix stays because top and multiply read the back of the vector, which must not
    // be empty.
    if (m_stack.size() <= 1) {
        CCLOG("zorvane: Warning: matrix stack underflow ignored");
        return;
    }
    m_stack.pop_back();
}

namespace {

struct MatrixStacks {
    CCMatrixStack projection;
    CCMatrixStack modelView;
    CCMatrixMode mode = kCCMatrixModeModelView;
};

MatrixStacks& stacks() {
    // Created on first use and never destroyed, so code that runs during program exit can still
    // reach it.
    static MatrixStacks* s = new MatrixStacks();
    return *s;
}

CCMatrixStack& current() {
    return ccGLMatrixStack(stacks().mode);
}

}  // namespace

CCMatrixStack& ccGLMatrixStack(CCMatrixMode mode) {
    return mode == kCCMatrixModeProjection ? stacks().projection : stacks().modelView;
}

void ccGLMatrixMode(CCMatrixMode mode) {
    stacks().mode = mode;
}
CCMatrixMode ccGLGetMatrixMode() {
    return stacks().mode;
}
void ccGLPushMatrix() {
    current().push();
}
void ccGLPopMatrix() {
    current().pop();
}
void ccGLLoadIdentity() {
    current().loadIdentity();
}
void ccGLLoadMatrix(const CCMat4& m) {
    current().load(m);
}
void ccGLMultMatrix(const CCMat4& m) {
    current().multiply(m);
}
void ccGLTranslatef(float x, float y, float z) {
    current().multiply(ccMat4Translation(x, y, z));
}
// The reference points into the stack's storage; a later push can move that storage, so copy the
// matrix to keep it.
const CCMat4& ccGLGetMatrix(CCMatrixMode mode) {
    return ccGLMatrixStack(mode).top();
}

CCMat4 ccGLGetMVPMatrix() {
    return ccMat4Multiply(stacks().projection.top(), stacks().modelView.top());
}

void ccGLResetMatrixStacks() {
    stacks().projection.reset();
    stacks().modelView.reset();
    stacks().mode = kCCMatrixModeModelView;
}

}  // namespace scenegraph
