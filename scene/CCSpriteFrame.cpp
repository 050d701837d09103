/*
 * Describes a picture inside a texture: its rectangle, whether it is stored turned, and how the
 * trimmed part sits in the original size. The short forms fill in an upright, untrimmed picture,
 * and the frame holds a reference to its texture until it is destroyed or given another.
 */
#include "scene/CCSpriteFrame.h"

#include "scene/CCTexture2D.h"
#include "scene/ccMacros.h"

namespace scenegraph {

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect) {
    return createWithTexture(texture, rect, false, CCPoint(), rect.size);
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect,
                                                bool rotated, const CCPoint& offset,
                                                const CCSize& originalSize) {
    CCSpriteFrame* frame = new CCSpriteFrame();
    if (frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect) {
    return initWithTexture(texture, rect, false, CCPoint(), rect.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                    const CCPoint& offset, const CCSize& originalSize) {
    setTexture(texture);
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

CCSpriteFrame::~CCSpriteFrame() {
    CC_SAFE_RELEASE(m_texture);
}

void CCSpriteFrame::setTexture(CCTexture2D* texture) {
    // Retaining first matters when the same texture is set again: releasing first could destroy it
    // if this frame held the last reference.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_texture);
    m_texture = texture;
}

}  // namespace scenegraph
