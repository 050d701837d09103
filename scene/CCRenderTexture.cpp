/*
 * Creates a texture with a framebuffer around it, points GL drawing at it between begin() and
 * end(), and draws the result through a sprite held outside the node's children. initWithSize()
 * must succeed first: without a framebuffer begin() does nothing, and clearInside() and end() act
 * only after a begin() that took effect. The saved binding, viewport and pushed matrices belong to
 * one begin/end pair, so pairs on different textures have to close in reverse order.
 */
#include "scene/CCRenderTexture.h"

#include <GL/glew.h>

#include <cmath>

#include "platform/window.h"
#include "scene/CCDirector.h"
#include "scene/CCEGLView.h"
#include "scene/CCMatrixStack.h"
#include "scene/CCSprite.h"
#include "scene/CCTexture2D.h"
#include "scene/ccGLStateCache.h"

namespace scenegraph {

namespace {

// Framebuffer objects come with GL 3.0 or ARB_framebuffer_object, or as the EXT extension.
bool HasCoreFramebuffers() {
    return glGenFramebuffers && glBindFramebuffer && glFramebufferTexture2D &&
           glCheckFramebufferStatus && glDeleteFramebuffers;
}

bool HasExtFramebuffers() {
    return glGenFramebuffersEXT && glBindFramebufferEXT && glFramebufferTexture2DEXT &&
           glCheckFramebufferStatusEXT && glDeleteFramebuffersEXT;
}

// Falls back to the EXT call without testing for it, which holds because m_uFBO is filled only
// after initWithSize() has found one of the two sets.
void BindFramebuffer(unsigned int fbo) {
    if (HasCoreFramebuffers()) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    } else {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    }
}

}  // namespace

CCRenderTexture* CCRenderTexture::create(float width, float height) {
    auto* texture = new CCRenderTexture();
    if (!texture->initWithSize(width, height)) {
        // Dropping the only reference runs the destructor, which gives back whatever
        // initWithSize() had made before it failed.
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool CCRenderTexture::initWithSize(float width, float height) {
    if (!platform::IsOpenGLReady() || ccGLIsDryRun()) return false;
    // Written as a negated comparison so that NaN, for which width > 0 is false, is refused along
    // with zero and negative sizes.
    if (!(width > 0.f && height > 0.f) || !std::isfinite(width) || !std::isfinite(height)) {
        CCLOG("zorvane: Error: render texture of %gx%g points refused", width, height);
        return false;
    }
    if (!HasCoreFramebuffers() && !HasExtFramebuffers()) {
        CCLOG("zorvane: Error: no framebuffer objects: render textures unavailable");
        return false;
    }
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    const float scaleX = view ? view->getScaleX() : 1.f;
    const float scaleY = view ? view->getScaleY() : 1.f;
    // Rounds to whole pixels but not below one: 100.3 points at scale 1.5 give 150, and 0.2 points
    // at scale 1 give 1 instead of an empty texture.
    const unsigned int pixelsWide = unsigned(std::max(1L, std::lround(width * scaleX)));
    const unsigned int pixelsHigh = unsigned(std::max(1L, std::lround(height * scaleY)));

    m_pTexture = new CCTexture2D();
    if (!m_pTexture->initWithEmptyPixels(pixelsWide, pixelsHigh)) {
        CCLOG("zorvane: Error: render texture of %ux%u pixels cannot be made", pixelsWide,
              pixelsHigh);
        return false;
    }
    GLint oldFBO = 0;
    GLenum status = 0;
    if (HasCoreFramebuffers()) {
        // The binding in force is put back before the status is judged, so both outcomes leave
        // drawing where it was, even inside another texture's begin().
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
        glGenFramebuffers(1, &m_uFBO);
        glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               m_pTexture->getName(), 0);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO));
    } else {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &oldFBO);
        glGenFramebuffersEXT(1, &m_uFBO);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_uFBO);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                  m_pTexture->getName(), 0);
        status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(oldFBO));
    }
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        CCLOG("zorvane: Error: render texture framebuffer incomplete (0x%x)", status);
        return false;
    }
    m_size = CCSize(width, height);
    setContentSize(m_size);

    // GL's rows run bottom to top, the sprite's texture coordinates top to bottom: flipped.
    const CCSize textureSize = m_pTexture->getContentSize();
    m_pSprite = CCSprite::createWithTexture(m_pTexture);
    m_pSprite->retain();
    m_pSprite->setFlipY(true);
    m_pSprite->setAnchorPoint(CCPoint(0, 0));
    // Divides out whatever size the texture reports, pixel rounding included: a content width of
    // 200 for a width of 100 gives a scale of 0.5.
    m_pSprite->setScaleX(width / textureSize.width);
    m_pSprite->setScaleY(height / textureSize.height);
    return true;
}

CCRenderTexture::~CCRenderTexture() {
    if (m_uFBO && platform::IsOpenGLReady()) {
        if (HasCoreFramebuffers()) {
            glDeleteFramebuffers(1, &m_uFBO);
        } else {
            glDeleteFramebuffersEXT(1, &m_uFBO);
        }
    }
    CC_SAFE_RELEASE(m_pSprite);
    CC_SAFE_RELEASE(m_pTexture);
}

void CCRenderTexture::begin() {
    if (m_bBegun || !m_uFBO) return;
    m_bBegun = true;
    // the window's frame is cleared before anything is drawn elsewhere
    CCDirector::sharedDirector()->flushPendingClear();
    glGetIntegerv(HasCoreFramebuffers() ? GL_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING_EXT,
                  &m_nOldFBO);
    glGetIntegerv(GL_VIEWPORT, m_oldViewport);
    BindFramebuffer(m_uFBO);
    // The viewport counts pixels while the projection below counts points: 100 points at scale 2
    // fill a viewport of 200 pixels, with x running from 0 to 100.
    glViewport(0, 0, GLsizei(m_pTexture->getPixelsWide()), GLsizei(m_pTexture->getPixelsHigh()));

    ccGLMatrixMode(kCCMatrixModeProjection);
    ccGLPushMatrix();
    ccGLLoadMatrix(ccMat4Ortho(0.f, m_size.width, 0.f, m_size.height, -1024.f, 1024.f));
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPushMatrix();
    ccGLLoadIdentity();
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a) {
    // If begin() refuses for want of a framebuffer, m_bBegun stays false and the clear is skipped,
    // so the window's contents are not wiped instead.
    begin();
    clearInside(r, g, b, a);
}

void CCRenderTexture::clearInside(float r, float g, float b, float a) {
    if (!m_bBegun) return;
    GLfloat old[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, old);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(old[0], old[1], old[2], old[3]);
}

void CCRenderTexture::end() {
    // Without this test a stray end() would pop matrices that begin() had not pushed.
    if (!m_bBegun) return;
    m_bBegun = false;
    ccGLMatrixMode(kCCMatrixModeProjection);
    ccGLPopMatrix();
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPopMatrix();
    BindFramebuffer(unsigned(m_nOldFBO));
    glViewport(m_oldViewport[0], m_oldViewport[1], m_oldViewport[2], m_oldViewport[3]);
}

void CCRenderTexture::visit() {
    if (!m_bVisible || !m_pSprite) return;
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPushMatrix();
    transform();
    m_pSprite->visit();
    // Selected again because the sprite's drawing may have left another stack current, and the pop
    // has to undo the push above.
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPopMatrix();
}

}  // namespace scenegraph
