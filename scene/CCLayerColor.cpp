/*
 * Draws a rectangle of one colour as a four-vertex strip from arrays held in the layer itself.
 * Size changes end in setContentSize, which rewrites the corner positions; colour and opacity
 * changes end in updateColor, which rewrites the corner colours; draw only reads both arrays. A
 * fully opaque layer is drawn without blending and, while a clear is pending, tells the director
 * when it covers the whole design area.
 */
#include "scene/CCLayerColor.h"

#include <GL/glew.h>

#include "platform/window.h"
#include "scene/CCDirector.h"
#include "scene/CCGLProgram.h"
#include "scene/CCShaderCache.h"
#include "scene/ccGLStateCache.h"
#include "scene/ccRenderFrame.h"

namespace scenegraph {

CCLayerColor* CCLayerColor::create() {
    CCLayerColor* layer = new CCLayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color) {
    CCLayerColor* layer = new CCLayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, float width, float height) {
    CCLayerColor* layer = new CCLayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CCLayerColor::init() {
    return initWithColor(ccc4(0, 0, 0, 0));
}

bool CCLayerColor::initWithColor(const ccColor4B& color) {
    CCSize size = CCDirector::sharedDirector()->getVisibleSize();
    return initWithColor(color, size.width, size.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, float width, float height) {
    if (!CCLayer::init()) return false;
    m_tBlendFunc = ccBlendFuncMake(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_tColor = ccc3(color.r, color.g, color.b);
    m_cOpacity = color.a;
    // Needs m_tColor and m_cOpacity set first, since the corner colours are computed from them.
    updateColor();
    // CCLayer::init has already run this class's setContentSize with the window size; this call
    // replaces those corners with the requested ones.
    setContentSize(CCSize(width, height));
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    return true;
}

void CCLayerColor::setContentSize(const CCSize& size) {
    CCLayer::setContentSize(size);
    const CCSize& s = getContentSize();  // sanitised by the node
    // The order bottom-left, bottom-right, top-left, top-right suits a triangle strip: corners
    // 0-1-2 and 1-2-3 form two triangles that fill the rectangle. A 200 by 100 layer gets (0,0),
    // (200,0), (0,100), (200,100).
    m_pSquareVertices[0] = vertex2(0, 0);
    m_pSquareVertices[1] = vertex2(s.width, 0);
    m_pSquareVertices[2] = vertex2(0, s.height);
    m_pSquareVertices[3] = vertex2(s.width, s.height);
}

void CCLayerColor::changeWidth(float width) {
    setContentSize(CCSize(width, m_obContentSize.height));
}
void CCLayerColor::changeHeight(float height) {
    setContentSize(CCSize(m_obContentSize.width, height));
}
void CCLayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(CCSize(width, height));
}

void CCLayerColor::setColor(const ccColor3B& color) {
    m_tColor = color;
    updateColor();
    ccMarkFrameDirty();
}

void CCLayerColor::setOpacity(unsigned char opacity) {
    m_cOpacity = opacity;
    updateColor();
    ccMarkFrameDirty();
}

void CCLayerColor::updateColor() {
    // Bytes become floats from 0 to 1, so 51 gives 0.2. The colour is not multiplied by the
    // opacity, which fits the source-alpha blending set in initWithColor.
    ccColor4F c =
        ccc4F(m_tColor.r / 255.f, m_tColor.g / 255.f, m_tColor.b / 255.f, m_cOpacity / 255.f);
    for (ccColor4F& corner : m_pSquareColors) corner = c;
}

void CCLayerColor::draw() {
    if (!platform::IsOpenGLReady()) return;
    // A full colour hides what lies under it whatever the blending: none is cheaper.
    const bool opaque = m_cOpacity == 255 && ccBlendFuncIsOver(m_tBlendFunc);
    if (!beginDraw(kCCShader_PositionColor, opaque ? ccBlendFuncMake(GL_ONE, GL_ZERO) : m_tBlendFunc))
        return;
    CCDirector* director = CCDirector::sharedDirector();
    // Only an opaque fill can stand in for the clear, as a translucent one would let the old
    // contents show through. The quad repeats the corner order of m_pSquareVertices.
    if (opaque && director->isClearPending()) {
        ccV3F_C4B_T2F_Quad quad;
        quad.bl.vertices = vertex3(m_pSquareVertices[0].x, m_pSquareVertices[0].y, 0);
        quad.br.vertices = vertex3(m_pSquareVertices[1].x, m_pSquareVertices[1].y, 0);
        quad.tl.vertices = vertex3(m_pSquareVertices[2].x, m_pSquareVertices[2].y, 0);
        quad.tr.vertices = vertex3(m_pSquareVertices[3].x, m_pSquareVertices[3].y, 0);
        if (ccQuadCoversDesignArea(quad)) director->coverWithOpaqueDraw();
    }
    // Attribute state and the draw count are updated in a dry run too; only the raw GL calls below
    // are left out.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);
    CC_INCREMENT_GL_DRAWS(1);
    if (ccGLIsDryRun()) return;
    // The pointers below are addresses in this object. With a buffer still bound, OpenGL would
    // take them as offsets into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace scenegraph
