// Interfaces shared by the drawable nodes: colour and opacity, blending, texture, text.
#pragma once

#include "scene/ccTypes.h"

namespace scenegraph {

class CCTexture2D;

class CCRGBAProtocol {
public:
    virtual ~CCRGBAProtocol() = default;
    virtual void setColor(const ccColor3B& color) = 0;
    virtual const ccColor3B& getColor() = 0;
    // 0 (transparent) to 255 (opaque).
    virtual void setOpacity(unsigned char opacity) = 0;
    virtual unsigned char getOpacity() = 0;
    // Whether the opacity is also multiplied into the colour (premultiplied textures).
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() = 0;
};

class CCBlendProtocol {
public:
    virtual ~CCBlendProtocol() = default;
    virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;
    virtual ccBlendFunc getBlendFunc() = 0;
};

class CCTextureProtocol {
public:
    virtual ~CCTextureProtocol() = default;
    virtual CCTexture2D* getTexture() = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;
};

class CCLabelProtocol {
public:
    virtual ~CCLabelProtocol() = default;
    virtual void setString(const char* text) = 0;
    virtual const char* getString() = 0;
};

}  // namespace scenegraph
