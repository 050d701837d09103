// A node that draws into a texture of its own (an OpenGL framebuffer object) and shows it
// through a sprite. Between begin() and end(), whatever is visited lands in the texture,
// with the texture covering the area of width x height points from the origin.
#pragma once

#include "scene/CCNode.h"

namespace scenegraph {

class CCSprite;
class CCTexture2D;

class CCRenderTexture : public CCNode {
public:
    // width x height points, at the view's current scale (pixels per point). Null (logged)
    // without OpenGL or without framebuffer objects.
    static CCRenderTexture* create(float width, float height);
    bool initWithSize(float width, float height);
    ~CCRenderTexture() override;

    // Redirects drawing into the texture (saving the framebuffer, viewport and matrices).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Clears the texture (only between begin and end).
    void clearInside(float r, float g, float b, float a);
    // Restores what begin saved.
    void end();

    CCTexture2D* getTexture() const { return m_pTexture; }
    // Shows the texture upright at the node's origin, width x height points.
    CCSprite* getSprite() const { return m_pSprite; }

    void visit() override;

private:
    CCSize m_size;
    unsigned int m_uFBO = 0;
    int m_nOldFBO = 0;
    int m_oldViewport[4] = {0, 0, 0, 0};
    bool m_bBegun = false;
    CCTexture2D* m_pTexture = nullptr;  // retained
    CCSprite* m_pSprite = nullptr;      // retained
};

}  // namespace scenegraph
