/*
 * Carries a picture from RGBA bytes in memory to a GL texture. The init methods check the size and
 * record it; getName() triggers the upload, which runs once and frees the memory copy. Render
 * targets have no bytes to wait for, so their GL texture exists as soon as they are initialised.
 * Two counters shared by all textures track uploads and pixel bytes; the byte count comes from the
 * size, so an upload does not change it.
 */
#include "scene/CCTexture2D.h"

#include <GL/glew.h>

#include "platform/window.h"
#include "scene/CCGLProgram.h"
#include "scene/CCImage.h"
#include "scene/ccGLStateCache.h"
#include "scene/ccMacros.h"

namespace scenegraph {

namespace {
unsigned long g_uploads = 0;
unsigned long long g_liveBytes = 0;
constexpr unsigned int kMaxTextureSide = 8192;
}  // namespace

unsigned long CCTexture2D::uploadCount() {
    return g_uploads;
}

unsigned long long CCTexture2D::liveBytes() {
    return g_liveBytes;
}

// Takes the old share out before adding the new one, so a repeated init replaces its count. At 4
// bytes per pixel, 256 x 128 counts as 131072.
void CCTexture2D::countBytes() {
    g_liveBytes -= m_countedBytes;
    m_countedBytes = 4ull * m_pixelsWide * m_pixelsHigh;
    g_liveBytes += m_countedBytes;
}

CCTexture2D::CCTexture2D() {
    m_params = ccTexParams{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
}

CCTexture2D::~CCTexture2D() {
    CC_SAFE_RELEASE(m_shaderProgram);
    g_liveBytes -= m_countedBytes;
    // GL may not be called without a context, so the name is then simply dropped.
    if (m_name && platform::IsOpenGLReady()) ccGLDeleteTexture(m_name);
}

bool CCTexture2D::initWithImage(CCImage* image) {
    if (!image || !image->getData()) {
        CCLOG("zorvane: Error: texture from an empty image");
        return false;
    }
    return initWithData(image->getData(), image->getWidth(), image->getHeight(),
                        image->isPremultipliedAlpha());
}

bool CCTexture2D::initWithData(const void* rgba, unsigned int pixelsWide, unsigned int pixelsHigh,
                               bool premultipliedAlpha) {
    // Checked before any member changes, so a refused call leaves the texture as it was.
    if (!rgba || pixelsWide == 0 || pixelsHigh == 0 || pixelsWide > kMaxTextureSide ||
        pixelsHigh > kMaxTextureSide) {
        CCLOG("zorvane: Error: texture of %ux%u pixels refused", pixelsWide, pixelsHigh);
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(rgba);
    m_pixels.assign(bytes, bytes + size_t(pixelsWide) * pixelsHigh * 4);
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_premultiplied = premultipliedAlpha;
    m_opaque = true;
    // Alpha is the fourth byte of each pixel; the scan stops at the first one that is not 255.
    for (size_t i = 3; i < m_pixels.size() && m_opaque; i += 4) m_opaque = m_pixels[i] == 255;
    countBytes();
    return true;
}

bool CCTexture2D::initWithEmptyPixels(unsigned int pixelsWide, unsigned int pixelsHigh) {
    if (!platform::IsOpenGLReady() || pixelsWide == 0 || pixelsHigh == 0 ||
        pixelsWide > kMaxTextureSide || pixelsHigh > kMaxTextureSide)
        return false;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_premultiplied = true;
    m_opaque = false;
    countBytes();
    // With the name set here, getName() returns it and never asks upload() for pixels that do not
    // exist.
    glGenTextures(1, &m_name);
    ccGLBindTexture2D(m_name);
    applyParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(pixelsWide), GLsizei(pixelsHigh), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    ++g_uploads;
    return true;
}

bool CCTexture2D::upload() {
    if (m_name) return true;
    if (m_pixels.empty() || !platform::IsOpenGLReady()) return false;
    glGenTextures(1, &m_name);
    ccGLBindTexture2D(m_name);
    // Must follow the bind, as GL applies parameters to the bound texture. GL's default
    // minification filter needs mipmaps, without which the texture would be incomplete.
    applyParameters();
    // Rows are a multiple of 4 bytes long, so this alignment adds no padding at any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL's first row is the bottom one, but the engine's texture coordinates count v from
    // the top, so the rows go up as they are.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(m_pixelsWide), GLsizei(m_pixelsHigh), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<unsigned char>().swap(m_pixels);
    ++g_uploads;
    return true;
}

unsigned int CCTexture2D::getName() {
    // A failed upload keeps the pixels and the zero name, so a later call tries again once there
    // is a context.
    if (!m_name) upload();
    return m_name;
}

CCSize CCTexture2D::getContentSize() const {
    float scale = CC_CONTENT_SCALE_FACTOR();
    if (scale <= 0) scale = 1;
    return CCSize(m_pixelsWide / scale, m_pixelsHigh / scale);
}

CCSize CCTexture2D::getContentSizeInPixels() const {
    return CCSize(float(m_pixelsWide), float(m_pixelsHigh));
}

void CCTexture2D::applyParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(m_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(m_params.wrapT));
}

void CCTexture2D::setTexParameters(const ccTexParams* params) {
    if (!params) return;
    ccTexParams p = *params;
    // Mipmaps are never built: a mipmapped minification filter would sample nothing.
    if (p.minFilter != GL_NEAREST && p.minFilter != GL_LINEAR) p.minFilter = GL_LINEAR;
    m_params = p;
    if (m_name) {
        ccGLBindTexture2D(m_name);
        applyParameters();
    }
}

void CCTexture2D::setAntiAliasTexParameters() {
    ccTexParams p{GL_LINEAR, GL_LINEAR, m_params.wrapS, m_params.wrapT};
    setTexParameters(&p);
}

void CCTexture2D::setAliasTexParameters() {
    ccTexParams p{GL_NEAREST, GL_NEAREST, m_params.wrapS, m_params.wrapT};
    setTexParameters(&p);
}

void CCTexture2D::setShaderProgram(CCGLProgram* program) {
    // Retained before the old one is released, so setting the same program again cannot destroy
    // it.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_shaderProgram);
    m_shaderProgram = program;
}

}  // namespace scenegraph
