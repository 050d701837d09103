// 4x4 matrices and the two matrix stacks (projection and model-view) the node tree walks
// while drawing. Pure math: nothing here talks to OpenGL; shader programs read the current
// matrices with ccGLGetMatrix / ccGLGetMVPMatrix when they are used.
#pragma once

#include <vector>

#include "scene/CCAffineTransform.h"

namespace scenegraph {

// Column-major like OpenGL: element (row r, column c) is m[c * 4 + r].
struct CCMat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

CCMat4 ccMat4Identity();
// a * b: applies b first, then a.
CCMat4 ccMat4Multiply(const CCMat4& a, const CCMat4& b);
CCMat4 ccMat4Translation(float x, float y, float z);
CCMat4 ccMat4Scaling(float x, float y, float z);
// Orthographic projection as glOrtho builds it.
CCMat4 ccMat4Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
// A 2D affine transform lifted to 3D with the given z translation.
CCMat4 ccMat4FromAffine(const CCAffineTransform& t, float z);
// Transforms a point (w = 1).
void ccMat4TransformPoint(const CCMat4& m, float x, float y, float z, float* outX, float* outY,
                          float* outZ);

class CCMatrixStack {
public:
    CCMatrixStack() : m_stack(1) {}
    void push() { m_stack.push_back(m_stack.back()); }
    // Popping the last matrix is refused (logged): the stack always has a current matrix.
    void pop();
    void loadIdentity() { m_stack.back() = CCMat4(); }
    void load(const CCMat4& m) { m_stack.back() = m; }
    void multiply(const CCMat4& m) { m_stack.back() = ccMat4Multiply(m_stack.back(), m); }
    const CCMat4& top() const { return m_stack.back(); }
    unsigned int depth() const { return static_cast<unsigned int>(m_stack.size()); }
    void reset() { m_stack.assign(1, CCMat4()); }

private:
    std::vector<CCMat4> m_stack;
};

enum CCMatrixMode { kCCMatrixModeProjection = 0, kCCMatrixModeModelView = 1 };

// The process-wide stacks and the one the calls below work on (model-view by default).
CCMatrixStack& ccGLMatrixStack(CCMatrixMode mode);
void ccGLMatrixMode(CCMatrixMode mode);
CCMatrixMode ccGLGetMatrixMode();
void ccGLPushMatrix();
void ccGLPopMatrix();
void ccGLLoadIdentity();
void ccGLLoadMatrix(const CCMat4& m);
void ccGLMultMatrix(const CCMat4& m);
void ccGLTranslatef(float x, float y, float z);
const CCMat4& ccGLGetMatrix(CCMatrixMode mode);
// Projection times model-view.
CCMat4 ccGLGetMVPMatrix();
// Both stacks back to one identity matrix each, model-view mode.
void ccGLResetMatrixStacks();

}  // namespace scenegraph
