// A layer filled with one colour and opacity (a full-screen dimmer, a coloured panel).
#pragma once

#include "scene/CCLayer.h"
#include "scene/CCProtocols.h"

namespace scenegraph {

class CCLayerColor : public CCLayer, public CCRGBAProtocol, public CCBlendProtocol {
public:
    // Black at opacity 0, sized to the visible area.
    static CCLayerColor* create();
    // Sized to the visible area.
    static CCLayerColor* create(const ccColor4B& color);
    static CCLayerColor* create(const ccColor4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const ccColor4B& color);
    // The other init forms end here, so setup placed in this one reaches every way of creating the
    // layer.
    virtual bool initWithColor(const ccColor4B& color, float width, float height);

    // Also rebuilds the corner vertices, which is why the change methods below go through it.
    void setContentSize(const CCSize& size) override;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    // --- CCRGBAProtocol
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override { return m_tColor; }
    void setOpacity(unsigned char opacity) override;
    unsigned char getOpacity() override { return m_cOpacity; }
    // The colour is never premultiplied here.
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

    // --- CCBlendProtocol
    void setBlendFunc(ccBlendFunc blendFunc) override {
        // Kept as given, even though draw turns blending off for an opaque layer when
        // ccBlendFuncIsOver accepts this function.
        m_tBlendFunc = blendFunc;
        ccMarkFrameDirty();
    }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    void draw() override;

protected:
    // Must follow every change to m_tColor or m_cOpacity, or draw keeps showing the old colour.
    void updateColor();

    ccColor3B m_tColor;
    unsigned char m_cOpacity = 255;
    ccBlendFunc m_tBlendFunc;
    // In triangle strip order, derived from the content size.
    ccVertex2F m_pSquareVertices[4];
    // One equal colour per corner, derived from m_tColor and m_cOpacity.
    ccColor4F m_pSquareColors[4];
};

}  // namespace scenegraph
