/*
 * Gathers the quads of a tree of sprites into one texture atlas and draws them together. Adding a
 * sprite sets its batch pointer, which stops it drawing itself; removing it clears the pointer
 * again. On a visit the batch pushes its own transform, then draw rebuilds the atlas through
 * updateQuads and collectQuads, and issues the draw if there are quads, a context and a program.
 * Vertices are in batch space, so the batch can move without its own transform entering them.
 */
#include "scene/CCSpriteBatchNode.h"

#include <GL/glew.h>

#include "platform/window.h"
#include "scene/CCGLProgram.h"
#include "scene/CCMatrixStack.h"
#include "scene/CCShaderCache.h"
#include "scene/CCSprite.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTextureAtlas.h"
#include "scene/CCTextureCache.h"
#include "scene/ccGLStateCache.h"

namespace scenegraph {

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* texture,
                                                        unsigned int capacity) {
    CCSpriteBatchNode* batch = new CCSpriteBatchNode();
    if (batch->initWithTexture(texture, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* imageFile, unsigned int capacity) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(imageFile);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

bool CCSpriteBatchNode::init() {
    return initWithTexture(nullptr, kDefaultCapacity);
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
    if (!CCNode::init()) return false;
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = new CCTextureAtlas();
    // A capacity of 0 becomes kDefaultCapacity, 29.
    m_pobTextureAtlas->initWithTexture(texture, capacity ? capacity : kDefaultCapacity);
    updateBlendFunc();
    setShaderProgram(
        CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

CCSpriteBatchNode::~CCSpriteBatchNode() {
    // Children outlive nothing here, but a sprite kept elsewhere must not point at us.
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        if (CCSprite* sprite = dynamic_cast<CCSprite*>(object)) sprite->setBatchNode(nullptr);
    }
    CC_SAFE_RELEASE(m_pobTextureAtlas);
}

CCTexture2D* CCSpriteBatchNode::getTexture() {
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture) {
    if (!m_pobTextureAtlas) return;
    m_pobTextureAtlas->setTexture(texture);
    // Picks the blend function afresh, so a custom one has to be set again after a texture change.
    updateBlendFunc();
}

// With no texture the premultiplied pair is chosen, unlike in CCSprite::setDefaultBlendFunc.
void CCSpriteBatchNode::updateBlendFunc() {
    CCTexture2D* texture = getTexture();
    if (texture && !texture->hasPremultipliedAlpha())
        m_blendFunc = ccBlendFuncMake(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        m_blendFunc = ccBlendFuncMake(CC_BLEND_SRC, CC_BLEND_DST);
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder, int tag) {
    CCSprite* sprite = dynamic_cast<CCSprite*>(child);
    if (!sprite) {
        CCLOG("zorvane: Error: a sprite batch takes only sprites as children");
        return;
    }
    if (sprite->getTexture() != getTexture())
        CCLOG(
            "zorvane: Warning: a sprite with another texture joins a batch; it is drawn with "
            "the batch's");
    CCNode::addChild(child, zOrder, tag);
    // The parent check makes sure the base class took the child before it is tied to this batch;
    // setBatchNode then passes the batch on to the sprite's own sprites.
    if (child->getParent() == this) sprite->setBatchNode(this);
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup) {
    if (!child || child->getParent() != this) return;
    CCRefPtr<CCNode> keep(child);  // the child may outlive its removal elsewhere
    CCNode::removeChild(child, cleanup);
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(child)) sprite->setBatchNode(nullptr);
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        if (CCSprite* sprite = dynamic_cast<CCSprite*>(object)) sprite->setBatchNode(nullptr);
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    if (m_pobTextureAtlas) m_pobTextureAtlas->removeAllQuads();
}

// Walks depth first and appends quads in drawing order, with *count as both the next atlas index
// and the running total. A sprite P with child A at z -1 and child B at z 2 gets A at 0, P at 1
// and B at 2. An invisible sprite ends the walk there, so its descendants are left out too.
void CCSpriteBatchNode::collectQuads(CCNode* node, const CCAffineTransform& parentToBatch,
                                     unsigned int* count) {
    CCSprite* sprite = dynamic_cast<CCSprite*>(node);
    if (!sprite || !sprite->isVisible()) return;
    // The sprite's own transform applies first, then its parent's: with plain shifts, a child at x
    // 10 in a parent at x 100 lands at 110.
    CCAffineTransform toBatch =
        CCAffineTransformConcat(sprite->nodeToParentTransform(), parentToBatch);
    const auto& children = sprite->getChildren()->data();
    // Children of negative z-order come before their parent, the rest after it.
    for (CCObject* child : children)
        if (static_cast<CCNode*>(child)->getZOrder() < 0)
            collectQuads(static_cast<CCNode*>(child), toBatch, count);
    sprite->updateQuadWithTransform(toBatch);
    sprite->setAtlasIndex(*count);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), *count);
    ++*count;
    for (CCObject* child : children)
        if (static_cast<CCNode*>(child)->getZOrder() >= 0)
            collectQuads(static_cast<CCNode*>(child), toBatch, count);
}

unsigned int CCSpriteBatchNode::updateQuads() {
    if (!m_pobTextureAtlas) return 0;
    // The atlas is refilled from nothing, so atlas indices hold until the next call.
    m_pobTextureAtlas->removeAllQuads();
    unsigned int count = 0;
    CCAffineTransform identity = CCAffineTransformMakeIdentity();
    for (CCObject* child : m_pChildren->data())
        collectQuads(static_cast<CCNode*>(child), identity, &count);
    return count;
}

void CCSpriteBatchNode::visit() {
    if (!m_bVisible) return;
    // Keeps the batch alive until the matrix is popped, even if drawing drops its last other
    // reference.
    CCRefPtr<CCNode> hold(this);
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPushMatrix();
    transform();
    draw();
    // Selects the modelview stack again, so the pop matches the push whatever mode draw left
    // behind.
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPopMatrix();
}

void CCSpriteBatchNode::draw() {
    // updateQuads runs before the context check, so quads and indices are brought up to date even
    // when nothing can be drawn.
    if (!m_pobTextureAtlas || updateQuads() == 0 || !platform::IsOpenGLReady()) return;
    if (!beginDraw(kCCShader_PositionTextureColor, m_blendFunc)) return;
    m_pobTextureAtlas->drawQuads();
}

}  // namespace scenegraph
