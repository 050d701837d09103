// Quads of one texture drawn in one call: the quads live in memory, are copied to a vertex
// buffer when they changed, and go to GL with one indexed draw.
#pragma once

#include <vector>

#include "scene/CCObject.h"
#include "scene/ccTypes.h"

namespace scenegraph {

class CCTexture2D;

class CCTextureAtlas : public CCObject {
public:
    static CCTextureAtlas* createWithTexture(CCTexture2D* texture, unsigned int capacity);
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);
    CCTextureAtlas() = default;
    ~CCTextureAtlas() override;

    unsigned int getTotalQuads() const { return unsigned(m_quads.size()); }
    unsigned int getCapacity() const { return m_capacity; }
    CCTexture2D* getTexture() const { return m_texture; }
    void setTexture(CCTexture2D* texture);
    ccV3F_C4B_T2F_Quad* getQuads() { return m_quads.empty() ? nullptr : m_quads.data(); }

    // Index out of range: nothing happens (logged).
    void updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    // Inserts before index (index == total appends); grows the capacity when full.
    void insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void removeQuadAtIndex(unsigned int index);
    void removeAllQuads();
    bool resizeCapacity(unsigned int capacity);
    // Marks the quads changed from outside (after writing through getQuads()).
    void setDirty() { m_dirty = true; }

    // Binds the texture and draws all quads (or a range) in one call. The caller has set the
    // program and the blend function.
    void drawQuads();
    void drawNumberOfQuads(unsigned int count, unsigned int start = 0);

private:
    void releaseBuffers();

    CCTexture2D* m_texture = nullptr;
    std::vector<ccV3F_C4B_T2F_Quad> m_quads;
    unsigned int m_capacity = 0;
    unsigned int m_vertexBuffer = 0, m_indexBuffer = 0;
    unsigned int m_indexedQuads = 0;  // quads the index buffer covers
    bool m_dirty = true;
};

}  // namespace scenegraph
