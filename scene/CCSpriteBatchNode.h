// Many sprites of one texture drawn with one call: the batch walks its sprite descendants in
// drawing order, writes each visible one's quad (in the batch's space) into its texture
// atlas, and draws the atlas once.
#pragma once

#include "scene/CCNode.h"
#include "scene/CCProtocols.h"

namespace scenegraph {

class CCSprite;
class CCTextureAtlas;
class CCTexture2D;

class CCSpriteBatchNode : public CCNode, public CCTextureProtocol, public CCBlendProtocol {
public:
    static constexpr unsigned int kDefaultCapacity = 29;

    static CCSpriteBatchNode* createWithTexture(CCTexture2D* texture,
                                                unsigned int capacity = kDefaultCapacity);
    static CCSpriteBatchNode* create(const char* imageFile,
                                     unsigned int capacity = kDefaultCapacity);
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);
    bool init() override;

    CCSpriteBatchNode() = default;
    ~CCSpriteBatchNode() override;

    CCTextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }

    // Children must be sprites using the batch's texture; anything else is refused (logged).
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCNode::addChild;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // --- CCTextureProtocol / CCBlendProtocol
    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override {
        m_blendFunc = blendFunc;
        ccMarkFrameDirty();
    }
    ccBlendFunc getBlendFunc() override { return m_blendFunc; }

    // Transforms itself and draws all its sprites in one call (children are not visited).
    void visit() override;
    void draw() override;
    // Writes the quads of all visible sprite descendants into the atlas (done by draw());
    // returns how many there are.
    unsigned int updateQuads();

protected:
    void updateBlendFunc();
    void collectQuads(CCNode* node, const CCAffineTransform& toBatch, unsigned int* count);

    CCTextureAtlas* m_pobTextureAtlas = nullptr;  // retained
    ccBlendFunc m_blendFunc;
};

}  // namespace scenegraph
