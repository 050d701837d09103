// A texture: its pixels are decoded at creation and kept until the texture is first bound
// with an OpenGL context, then uploaded and released. So headless code can make textures
// and sprites from real assets and read their sizes.
#pragma once

#include <vector>

#include "scene/CCGeometry.h"
#include "scene/CCObject.h"

namespace scenegraph {

class CCImage;
class CCGLProgram;

// Filters and wrap modes as GL enumerants (GL_LINEAR, GL_CLAMP_TO_EDGE, ...).
struct ccTexParams {
    unsigned int minFilter;
    unsigned int magFilter;
    unsigned int wrapS;
    unsigned int wrapT;
};

class CCTexture2D : public CCObject {
public:
    CCTexture2D();
    ~CCTexture2D() override;

    // Copies the image's pixels; false (an empty texture) for an empty image.
    bool initWithImage(CCImage* image);
    // RGBA bytes, 8 bits per component, rows top to bottom.
    bool initWithData(const void* rgba, unsigned int pixelsWide, unsigned int pixelsHigh,
                      bool premultipliedAlpha);
    // A texture whose contents GL will fill (render targets): made at once, needs a context.
    bool initWithEmptyPixels(unsigned int pixelsWide, unsigned int pixelsHigh);

    // The GL texture name, uploading the pixels first when needed; 0 without a context or
    // for an empty texture.
    unsigned int getName();
    bool isUploaded() const { return m_name != 0; }
    // Bytes of the pixels of every live texture, waiting for upload or uploaded (for the
    // memory benchmark).
    static unsigned long long liveBytes();
    bool isEmpty() const { return m_pixelsWide == 0 || m_pixelsHigh == 0; }

    unsigned int getPixelsWide() const { return m_pixelsWide; }
    unsigned int getPixelsHigh() const { return m_pixelsHigh; }
    // Size in design points (pixels divided by the content scale factor).
    CCSize getContentSize() const;
    CCSize getContentSizeInPixels() const;
    // Texture coordinates of the right and top edges of the picture (always 1: GL 2.1 has
    // non-power-of-two textures).
    float getMaxS() const { return 1.0f; }
    float getMaxT() const { return 1.0f; }
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    // Every pixel is fully opaque (known from the pixels given; render targets never are):
    // such a picture covers what lies under it and is drawn without blending.
    bool isOpaque() const { return m_opaque; }

    // Stored and applied at upload; applied at once to an uploaded texture.
    void setTexParameters(const ccTexParams* params);
    const ccTexParams& getTexParameters() const { return m_params; }
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // The program the texture's own drawing helpers use (unused by sprites).
    CCGLProgram* getShaderProgram() const { return m_shaderProgram; }
    void setShaderProgram(CCGLProgram* program);

    // The pixels not yet uploaded (empty after upload): for tests and tools.
    const std::vector<unsigned char>& pendingPixels() const { return m_pixels; }

    // How many textures were uploaded so far (tests).
    static unsigned long uploadCount();

private:
    bool upload();
    void applyParameters();

    unsigned int m_name = 0;
    unsigned long long m_countedBytes = 0;  // this texture's share of liveBytes()
    void countBytes();
    unsigned int m_pixelsWide = 0, m_pixelsHigh = 0;
    bool m_premultiplied = false;
    bool m_opaque = false;
    ccTexParams m_params;
    std::vector<unsigned char> m_pixels;
    CCGLProgram* m_shaderProgram = nullptr;
};

}  // namespace scenegraph
