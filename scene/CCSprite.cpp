/*
 * Keeps one textured quad in step with a sprite's rectangle, flips, colour and opacity, and draws
 * it. The initialisers meet in the three-argument initWithTexture, which sets the defaults,
 * program and texture before the rectangle; later setters rewrite the part of m_sQuad they affect.
 * A sprite on its own draws that quad from local vertices. While m_pobBatchNode is set, visit and
 * draw return at once, and the batch writes batch-space vertices into the same quad through
 * updateQuadWithTransform.
 */
#include "scene/CCSprite.h"

#include <GL/glew.h>

#include "platform/window.h"
#include "scene/CCDirector.h"
#include "scene/CCGLProgram.h"
#include "scene/CCShaderCache.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCSpriteFrame.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTextureCache.h"
#include "scene/ccGLStateCache.h"
#include "scene/ccRenderFrame.h"

namespace scenegraph {

namespace {

// Settles ownership for the factories: an initialised object goes to the autorelease pool, a
// failed one is deleted and the caller gets null. The object must be fresh from new, with no other
// holder.
template <class T>
T* Finish(T* object, bool ok) {
    if (ok) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace

CCSprite* CCSprite::create() {
    CCSprite* s = new CCSprite();
    return Finish(s, s->init());
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture) {
    CCSprite* s = new CCSprite();
    return Finish(s, s->initWithTexture(texture));
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture, const CCRect& rect) {
    CCSprite* s = new CCSprite();
    return Finish(s, s->initWithTexture(texture, rect));
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* frame) {
    CCSprite* s = new CCSprite();
    // A null frame skips the initialiser, so Finish deletes the new sprite and returns null.
    return Finish(s, frame && s->initWithSpriteFrame(frame));
}

CCSprite* CCSprite::create(const char* file) {
    CCSprite* s = new CCSprite();
    return Finish(s, s->initWithFile(file));
}

CCSprite* CCSprite::create(const char* file, const CCRect& rect) {
    CCSprite* s = new CCSprite();
    return Finish(s, s->initWithFile(file, rect));
}

CCSprite::CCSprite() {
    m_sColor = m_sColorUnmodified = ccWHITE;
}

CCSprite::~CCSprite() {
    CC_SAFE_RELEASE(m_pobTexture);
}

bool CCSprite::init() {
    return initWithTexture(nullptr, CCRect());
}

bool CCSprite::initWithTexture(CCTexture2D* texture) {
    CCRect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithTexture(CCTexture2D* texture, const CCRect& rect) {
    return initWithTexture(texture, rect, false);
}

bool CCSprite::initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated) {
    if (!CCNode::init()) return false;
    // A starting value: setTexture below settles it through setDefaultBlendFunc, to false for a
    // missing texture or one without premultiplied alpha.
    m_bOpacityModifyRGB = true;
    m_nOpacity = 255;
    m_sColor = m_sColorUnmodified = ccWHITE;
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPoint();
    m_sQuad = ccV3F_C4B_T2F_Quad();
    updateColor();
    setShaderProgram(
        CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    // The texture goes in before the rectangle, because setTextureRect needs its pixel size to
    // work out the texture coordinates.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* frame) {
    if (!frame) return false;
    // This first pass lays the rectangle out upright and untrimmed; setDisplayFrame then repeats
    // the layout with the frame's offset, rotation and original size.
    bool ok = initWithTexture(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return ok;
}

bool CCSprite::initWithFile(const char* file) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    return texture && initWithTexture(texture);
}

bool CCSprite::initWithFile(const char* file, const CCRect& rect) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    return texture && initWithTexture(texture, rect);
}

void CCSprite::setTextureRect(const CCRect& rect) {
    setTextureRect(rect, false, rect.size);
}

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize) {
    ccMarkFrameDirty();
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    m_obRect = rect;
    updateTexCoords();

    // The stored offset runs from the content's centre to the rectangle's centre, so a flip
    // negates it, and half the size difference turns it into a corner position. With content 100
    // wide, a rectangle 60 wide and offset 5, x is 5 + 20 = 25; flipped it is -5 + 20 = 15, which
    // swaps the two margins.
    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY) relativeOffset.y = -relativeOffset.y;
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;
    // For a sprite in a batch these local vertices are replaced when the batch next collects its
    // quad.
    updateLocalVertices();
}

void CCSprite::updateLocalVertices() {
    float x1 = m_obOffsetPosition.x, y1 = m_obOffsetPosition.y;
    float x2 = x1 + m_obRect.size.width, y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
}

void CCSprite::updateTexCoords() {
    CCTexture2D* tex = m_pobTexture;
    // Without a usable texture the old coordinates stay; setTexture calls this again when one
    // arrives.
    if (!tex || tex->isEmpty()) return;
    CCRect rect = CC_RECT_POINTS_TO_PIXELS(m_obRect);
    float w = float(tex->getPixelsWide()), h = float(tex->getPixelsHigh());
    // A rectangle stored turned covers its height across the texture and its width down.
    const bool turned = m_bRectRotated;
    // Take a 100 by 50 pixel texture and a pixel rectangle at (10, 20), 30 wide and 10 high.
    // Upright, u runs from 0.1 to 0.4 and v from 0.4 to 0.6. Turned, across is 10 and down is 30,
    // so u runs from 0.1 to 0.2 and v from 0.4 to 1.0; unflipped, bl gets (0.1, 0.4) and br (0.1,
    // 1.0).
    const float across = turned ? rect.size.height : rect.size.width;
    const float down = turned ? rect.size.width : rect.size.height;
    const float left = rect.origin.x / w, right = (rect.origin.x + across) / w;
    const float top = rect.origin.y / h, bottom = (rect.origin.y + down) / h;
    // The picture's x runs left to right across the texture, or top to bottom down it when
    // turned; its y runs bottom to top, or left to right. A flip reverses its own axis.
    float xFrom = turned ? top : left, xTo = turned ? bottom : right;
    float yFrom = turned ? left : bottom, yTo = turned ? right : top;
    if (m_bFlipX) std::swap(xFrom, xTo);
    if (m_bFlipY) std::swap(yFrom, yTo);
    // When turned, x holds a v coordinate and y a u, so the pair is put back in u, v order.
    auto at = [turned](float x, float y) { return turned ? tex2(y, x) : tex2(x, y); };
    m_sQuad.bl.texCoords = at(xFrom, yFrom);
    m_sQuad.br.texCoords = at(xTo, yFrom);
    m_sQuad.tl.texCoords = at(xFrom, yTo);
    m_sQuad.tr.texCoords = at(xTo, yTo);
}

void CCSprite::updateColor() {
    ccColor4B c = ccc4(m_sColor.r, m_sColor.g, m_sColor.b, m_nOpacity);
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = c;
}

void CCSprite::setDisplayFrame(CCSpriteFrame* frame) {
    if (!frame) return;
    // Stored first because setTextureRect reads it. setTexture below is skipped for an unchanged
    // texture, since it resets the blend function; frames sharing a texture thus keep one set by
    // hand.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    if (frame->getTexture() != m_pobTexture) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame) {
    return frame && frame->getTexture() == m_pobTexture && frame->getRect().equals(m_obRect) &&
           frame->isRotated() == m_bRectRotated &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

// The content size serves as the original size, matching what setDisplayFrame does with it. A
// frame holds no flips, so the unflipped offset is passed.
CCSpriteFrame* CCSprite::displayFrame() {
    return CCSpriteFrame::createWithTexture(m_pobTexture, m_obRect, m_bRectRotated,
                                            m_obUnflippedOffsetPositionFromCenter, m_obContentSize);
}

void CCSprite::setFlipX(bool flipX) {
    if (m_bFlipX == flipX) return;
    m_bFlipX = flipX;
    // A flip changes both the texture coordinates and the trimmed rectangle's position, so the
    // layout is redone with its current values.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void CCSprite::setFlipY(bool flipY) {
    if (m_bFlipY == flipY) return;
    m_bFlipY = flipY;
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

// Colour scaling has to match the blending: GL_SRC_ALPHA multiplies the colour by alpha while
// blending, whereas a premultiplied texture needs the vertex colour scaled by opacity beforehand.
void CCSprite::setDefaultBlendFunc() {
    if (!m_pobTexture || !m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = ccBlendFuncMake(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        setOpacityModifyRGB(false);
    } else {
        m_sBlendFunc = ccBlendFuncMake(CC_BLEND_SRC, CC_BLEND_DST);
        setOpacityModifyRGB(true);
    }
}

void CCSprite::setTexture(CCTexture2D* texture) {
    // A sprite of a batch is drawn with the batch's texture: only another one is worth a word
    // (a batch that changed its texture hands the new one to its sprites this way).
    if (m_pobBatchNode && texture != m_pobBatchNode->getTexture())
        CCLOG(
            "zorvane: Warning: a sprite of a batch takes another texture; it is drawn with "
            "the batch's");
    if (texture != m_pobTexture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        ccMarkFrameDirty();
    }
    // Runs even when the texture is unchanged and replaces the blend function, so a custom one
    // must be set after this call. The coordinates follow because the same rectangle covers other
    // fractions of a texture of another size.
    setDefaultBlendFunc();
    updateTexCoords();
}

// Scales m_sColor but keeps the given colour in m_sColorUnmodified, so repeated opacity changes
// don't pile up rounding. Red 200 at opacity 128 gives 200 * 128 / 255 = 100. The argument may be
// m_sColorUnmodified itself, as in setOpacity, which works because that member is not scaled.
void CCSprite::setColor(const ccColor3B& color) {
    ccMarkFrameDirty();
    m_sColor = m_sColorUnmodified = color;
    if (m_bOpacityModifyRGB) {
        m_sColor.r = (unsigned char)(color.r * m_nOpacity / 255);
        m_sColor.g = (unsigned char)(color.g * m_nOpacity / 255);
        m_sColor.b = (unsigned char)(color.b * m_nOpacity / 255);
    }
    updateColor();
}

void CCSprite::setOpacity(unsigned char opacity) {
    if (opacity == m_nOpacity) return;
    m_nOpacity = opacity;
    if (m_bOpacityModifyRGB)
        setColor(m_sColorUnmodified);
    else
        updateColor();
}

void CCSprite::setOpacityModifyRGB(bool value) {
    if (m_bOpacityModifyRGB == value) return;
    m_bOpacityModifyRGB = value;
    setColor(m_sColorUnmodified);
}

const ccV3F_C4B_T2F_Quad& CCSprite::getQuad() {
    return m_sQuad;
}

void CCSprite::setBatchNode(CCSpriteBatchNode* batchNode) {
    m_pobBatchNode = batchNode;
    // Batch drawing leaves batch-space vertices in the quad; a sprite that leaves needs its
    // own-space ones back before it draws itself.
    if (!batchNode) updateLocalVertices();
    // A sprite's own sprites belong to the same batch, or to none.
    for (CCObject* object : m_pChildren->data())
        if (CCSprite* child = dynamic_cast<CCSprite*>(object)) child->setBatchNode(batchNode);
}

void CCSprite::removeChild(CCNode* child, bool cleanup) {
    if (!child || child->getParent() != this) return;
    CCRefPtr<CCNode> keep(child);  // it may live on elsewhere, out of the batch
    CCNode::removeChild(child, cleanup);
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(child)) sprite->setBatchNode(nullptr);
}

void CCSprite::removeAllChildrenWithCleanup(bool cleanup) {
    // Done before the base call, while the children can still be reached through the list.
    for (CCObject* object : m_pChildren->data())
        if (CCSprite* child = dynamic_cast<CCSprite*>(object)) child->setBatchNode(nullptr);
    CCNode::removeAllChildrenWithCleanup(cleanup);
}

// Bakes the whole transform into the four corners, so sprites with different positions and turns
// can share one draw. The corners start from the same offset rectangle as in updateLocalVertices;
// m_fVertexZ goes in untransformed.
void CCSprite::updateQuadWithTransform(const CCAffineTransform& t) {
    float x1 = m_obOffsetPosition.x, y1 = m_obOffsetPosition.y;
    float x2 = x1 + m_obRect.size.width, y2 = y1 + m_obRect.size.height;
    auto place = [&](float x, float y) {
        return vertex3(t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, m_fVertexZ);
    };
    m_sQuad.bl.vertices = place(x1, y1);
    m_sQuad.br.vertices = place(x2, y1);
    m_sQuad.tl.vertices = place(x1, y2);
    m_sQuad.tr.vertices = place(x2, y2);
}

void CCSprite::addChild(CCNode* child, int zOrder, int tag) {
    if (m_pobBatchNode && !dynamic_cast<CCSprite*>(child)) {
        CCLOG("zorvane: Error: a sprite of a batch takes only sprites as children");
        return;
    }
    CCNode::addChild(child, zOrder, tag);
    if (m_pobBatchNode)
        if (CCSprite* sprite = dynamic_cast<CCSprite*>(child)) sprite->setBatchNode(m_pobBatchNode);
}

void CCSprite::visit() {
    if (m_pobBatchNode) return;  // the batch draws this sprite with its siblings
    CCNode::visit();
}

void CCSprite::setShaderUniform2f(const char* name, float x, float y) {
    if (!name) return;
    for (OwnUniform& u : m_ownUniforms) {
        if (u.name != name) continue;
        // An equal value returns without asking for a new frame.
        if (u.values[0] == x && u.values[1] == y) return;
        u.values[0] = x;
        u.values[1] = y;
        ccMarkFrameDirty();
        return;
    }
    // The new entry's program is null, so applyOwnUniforms looks up its location at the first
    // draw.
    OwnUniform u;
    u.name = name;
    u.values[0] = x;
    u.values[1] = y;
    m_ownUniforms.push_back(u);
    ccMarkFrameDirty();
}

void CCSprite::applyOwnUniforms(CCGLProgram* program) {
    for (OwnUniform& u : m_ownUniforms) {
        // Locations belong to one program, so the cached one is dropped when the sprite is drawn
        // with another.
        if (u.program != program) {
            u.program = program;
            u.location = program->getUniformLocationForName(u.name.c_str());
        }
        program->setUniformLocationWith2f(u.location, u.values[0], u.values[1]);
    }
}

bool CCSprite::isDrawnOpaque() const {
    // Only the plain program is known to show the picture as it is.
    return m_pobTexture && m_pobTexture->isOpaque() && m_nOpacity == 255 &&
           ccBlendFuncIsOver(m_sBlendFunc) &&
           (!m_pShaderProgram || m_pShaderProgram == CCShaderCache::sharedShaderCache()->programForKey(
                                                         kCCShader_PositionTextureColor));
}

void CCSprite::draw() {
    if (m_pobBatchNode || !platform::IsOpenGLReady()) return;
    const bool opaque = isDrawnOpaque();
    // Opaque pixels hide what lies under them whatever the blending: none is cheaper.
    CCGLProgram* program = beginDraw(kCCShader_PositionTextureColor,
                                     opaque ? ccBlendFuncMake(GL_ONE, GL_ZERO) : m_sBlendFunc);
    if (!program) return;
    applyOwnUniforms(program);
    CCDirector* director = CCDirector::sharedDirector();
    // Reported after beginDraw has given a program, so a draw that was given up doesn't count as
    // covering the area.
    if (opaque && director->isClearPending() && ccQuadCoversDesignArea(m_sQuad))
        director->coverWithOpaqueDraw();
    ccGLBindTexture2D(m_pobTexture && !ccGLIsDryRun() ? m_pobTexture->getName() : 0);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    CC_INCREMENT_GL_DRAWS(1);
    // A dry run passes through the state cache and the draw count like a real draw, with texture
    // 0, and stops before the direct GL calls.
    if (ccGLIsDryRun()) return;

    // With no buffer bound, GL takes the pointers below as addresses in client memory, here
    // m_sQuad itself.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(&m_sQuad);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(ccV3F_C4B_T2F, colors));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, texCoords));
    // tl, bl, tr, br is a triangle strip.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace scenegraph
