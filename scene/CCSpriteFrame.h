// A texture and a rectangle of it (in points), possibly stored rotated by 90 degrees, with
// the offset and original size of a trimmed picture: what a sprite shows, and one step of
// an animation.
#pragma once

#include "scene/CCGeometry.h"
#include "scene/CCObject.h"

namespace scenegraph {

class CCTexture2D;

class CCSpriteFrame : public CCObject {
public:
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect);
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);
    bool initWithTexture(CCTexture2D* texture, const CCRect& rect);
    bool initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                         const CCPoint& offset, const CCSize& originalSize);
    CCSpriteFrame() = default;
    ~CCSpriteFrame() override;

    CCTexture2D* getTexture() const { return m_texture; }
    void setTexture(CCTexture2D* texture);
    const CCRect& getRect() const { return m_rect; }
    void setRect(const CCRect& rect) { m_rect = rect; }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    const CCPoint& getOffset() const { return m_offset; }
    void setOffset(const CCPoint& offset) { m_offset = offset; }
    const CCSize& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const CCSize& size) { m_originalSize = size; }

private:
    CCTexture2D* m_texture = nullptr;  // retained
    CCRect m_rect;
    bool m_rotated = false;
    CCPoint m_offset;
    CCSize m_originalSize;
};

}  // namespace scenegraph
