// A rectangle of a texture with colour, opacity, flips, a blend function and a shader
// program. Drawn on its own with one call, or, as a child of a CCSpriteBatchNode, as one
// quad of the batch's single call.
#pragma once

#include <string>
#include <vector>

#include "scene/CCNode.h"
#include "scene/CCProtocols.h"
#include "scene/ccTypes.h"

namespace scenegraph {

class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;

class CCSprite : public CCNode,
                 public CCTextureProtocol,
                 public CCBlendProtocol,
                 public CCRGBAProtocol {
public:
    static CCSprite* create();
    // The whole texture, or a rectangle of it in the texture's points.
    static CCSprite* createWithTexture(CCTexture2D* texture);
    static CCSprite* createWithTexture(CCTexture2D* texture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* frame);
    // An image file through the texture cache.
    static CCSprite* create(const char* file);
    static CCSprite* create(const char* file, const CCRect& rect);

    CCSprite();
    ~CCSprite() override;

    bool init() override;
    virtual bool initWithTexture(CCTexture2D* texture);
    virtual bool initWithTexture(CCTexture2D* texture, const CCRect& rect);
    virtual bool initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* frame);
    virtual bool initWithFile(const char* file);
    virtual bool initWithFile(const char* file, const CCRect& rect);

    // --- texture rectangle (points)
    virtual void setTextureRect(const CCRect& rect);
    // A rotated rectangle is stored in the texture turned by 90 degrees clockwise (its width
    // runs down the texture).
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    const CCRect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    // Where the rectangle sits inside the untrimmed content (points).
    const CCPoint& getOffsetPosition() const { return m_obOffsetPosition; }

    virtual void setDisplayFrame(CCSpriteFrame* frame);
    virtual bool isFrameDisplayed(CCSpriteFrame* frame);
    // A new autoreleased frame describing what is shown now.
    virtual CCSpriteFrame* displayFrame();

    void setFlipX(bool flipX);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool flipY);
    bool isFlipY() const { return m_bFlipY; }

    // --- CCTextureProtocol
    CCTexture2D* getTexture() override { return m_pobTexture; }
    // Also picks the blend function that suits the texture's alpha.
    void setTexture(CCTexture2D* texture) override;

    // --- CCBlendProtocol
    void setBlendFunc(ccBlendFunc blendFunc) override {
        m_sBlendFunc = blendFunc;
        ccMarkFrameDirty();
    }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    // --- CCRGBAProtocol: opacity is a vertex colour; a sprite of opacity 0 is still drawn
    // (shaders may ignore the vertex colour).
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override { return m_sColorUnmodified; }
    void setOpacity(unsigned char opacity) override;
    unsigned char getOpacity() override { return m_nOpacity; }
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    // --- uniforms of this sprite's own: loaded into its program for each of its draws, so
    // that many sprites share one program with values of their own (a changed value marks
    // the frame). Sprites drawn by a batch use the batch's program and values.
    void setShaderUniform2f(const char* name, float x, float y);

    // --- drawing
    void draw() override;
    // Sprites of a batch are drawn by the batch: visiting one on its own draws nothing.
    void visit() override;
    // The quad in the sprite's own space (or, in a batch, in the batch's space after
    // updateTransform()).
    const ccV3F_C4B_T2F_Quad& getQuad();

    // --- batch membership (set by CCSpriteBatchNode)
    CCSpriteBatchNode* getBatchNode() const { return m_pobBatchNode; }
    virtual void setBatchNode(CCSpriteBatchNode* batchNode);
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }
    // Writes the quad with vertices through the given transform (sprite to batch space).
    void updateQuadWithTransform(const CCAffineTransform& toBatch);

    // Children of a sprite in a batch must be sprites of the same texture.
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCNode::addChild;
    // A removed sprite leaves the batch with its own sprites.
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Drawn with opaque pixels only: an opaque picture at full opacity with the plain
    // program. Such a sprite is drawn without blending.
    bool isDrawnOpaque() const;

protected:
    struct OwnUniform {
        std::string name;
        float values[2] = {0, 0};
        const CCGLProgram* program = nullptr;  // where location was looked up
        int location = -1;
    };
    void applyOwnUniforms(CCGLProgram* program);

    void updateColor();
    void updateTexCoords();
    // Vertices in the sprite's own space.
    void updateLocalVertices();
    void setDefaultBlendFunc();

    CCTexture2D* m_pobTexture = nullptr;          // retained
    CCSpriteBatchNode* m_pobBatchNode = nullptr;  // not retained: the batch is an ancestor
    unsigned int m_uAtlasIndex = 0;
    ccBlendFunc m_sBlendFunc;
    CCRect m_obRect;
    bool m_bRectRotated = false;
    CCPoint m_obOffsetPosition;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    ccV3F_C4B_T2F_Quad m_sQuad;
    ccColor3B m_sColor;
    ccColor3B m_sColorUnmodified;
    unsigned char m_nOpacity = 255;
    bool m_bOpacityModifyRGB = false;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    std::vector<OwnUniform> m_ownUniforms;
};

}  // namespace scenegraph
