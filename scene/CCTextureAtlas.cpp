/*
 * Keeps quads in memory and draws a range of them with one indexed call. The methods that change
 * the list set m_dirty, and the next real draw then sends the whole list to the vertex buffer. The
 * index buffer depends only on quad numbers, so it is rebuilt just when the list outgrows it. Both
 * buffers are made at the first real draw, so an atlas can be filled without a context.
 */
#include "scene/CCTextureAtlas.h"

#include <GL/glew.h>

#include <algorithm>

#include "platform/window.h"
#include "scene/CCTexture2D.h"
#include "scene/ccGLStateCache.h"
#include "scene/ccMacros.h"

namespace scenegraph {

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity) {
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
    setTexture(texture);
    m_capacity = std::max(capacity, 1u);
    m_quads.reserve(m_capacity);
    return true;
}

CCTextureAtlas::~CCTextureAtlas() {
    releaseBuffers();
    CC_SAFE_RELEASE(m_texture);
}

void CCTextureAtlas::releaseBuffers() {
    if (platform::IsOpenGLReady()) {
        if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
        if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
    }
    // The names and m_indexedQuads are reset together, because a new index buffer starts out
    // covering no quads.
    m_vertexBuffer = m_indexBuffer = 0;
    m_indexedQuads = 0;
}

void CCTextureAtlas::setTexture(CCTexture2D* texture) {
    // Retain first: releasing first could destroy the texture when the same one is set again.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_texture);
    m_texture = texture;
}

void CCTextureAtlas::updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
    if (!quad || index >= m_quads.size()) {
        CCLOG("zorvane: Error: atlas quad %u out of range (%u quads)", index, getTotalQuads());
        return;
    }
    m_quads[index] = *quad;
    m_dirty = true;
}

void CCTextureAtlas::insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
    if (!quad || index > m_quads.size()) {
        CCLOG("zorvane: Error: atlas insert at %u out of range (%u quads)", index, getTotalQuads());
        return;
    }
    // Doubles, so 4 full places become 8. The quads may move in memory, so pointers from
    // getQuads() must be fetched again.
    if (m_quads.size() >= m_capacity) resizeCapacity(m_capacity * 2);
    m_quads.insert(m_quads.begin() + index, *quad);
    m_dirty = true;
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index) {
    if (index >= m_quads.size()) return;
    // Later quads move down by one, so indices kept by callers for them must be lowered too.
    m_quads.erase(m_quads.begin() + index);
    m_dirty = true;
}

void CCTextureAtlas::removeAllQuads() {
    m_quads.clear();
    m_dirty = true;
}

bool CCTextureAtlas::resizeCapacity(unsigned int capacity) {
    // At least 1, so that insertQuad() can also grow from a capacity of 0, which doubling would
    // leave at 0.
    capacity = std::max(capacity, 1u);
    // Shrinking below the present count drops quads from the end: 10 quads cut to a capacity of 6
    // keep the first 6.
    if (capacity < m_quads.size()) m_quads.resize(capacity);
    m_capacity = capacity;
    m_quads.reserve(capacity);
    m_dirty = true;
    return true;
}

void CCTextureAtlas::drawQuads() {
    drawNumberOfQuads(getTotalQuads(), 0);
}

void CCTextureAtlas::drawNumberOfQuads(unsigned int count, unsigned int start) {
    if (!platform::IsOpenGLReady() || !m_texture || start >= m_quads.size()) return;
    // The check above keeps start below the size, so this cannot wrap. With 10 quads, start 8 and
    // count 5 draw 2.
    count = std::min(count, unsigned(m_quads.size()) - start);
    if (count == 0) return;
    // A dry run is counted but leaves before texture and buffers are touched; m_dirty keeps its
    // value, so a later real draw still sends the changes.
    if (ccGLIsDryRun()) {
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        CC_INCREMENT_GL_DRAWS(1);
        return;
    }
    unsigned int name = m_texture->getName();
    if (!name) return;
    ccGLBindTexture2D(name);

    if (!m_vertexBuffer) glGenBuffers(1, &m_vertexBuffer);
    if (!m_indexBuffer) glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    if (m_dirty) {
        // The whole list goes up even for a partial draw, so start means the same position in the
        // buffer as in m_quads.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(ccV3F_C4B_T2F_Quad) * m_quads.size()),
                     m_quads.data(), GL_STREAM_DRAW);
        m_dirty = false;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    if (m_indexedQuads < m_quads.size()) {
        // Two triangles per quad in the order tl, bl, tr / bl, br, tr.
        unsigned int quads = std::max<unsigned int>(unsigned(m_quads.size()), m_capacity);
        // Sized for the capacity, so quads added within it need no rebuild; a capacity of 8 takes
        // 48 indices.
        std::vector<GLuint> indices(size_t(quads) * 6);
        for (GLuint i = 0; i < quads; ++i) {
            GLuint* q = &indices[size_t(i) * 6];
            // Quad 2 owns vertices 8 to 11 and gets the indices 8, 9, 10 and 11, 10, 9.
            q[0] = i * 4 + 0;
            q[1] = i * 4 + 1;
            q[2] = i * 4 + 2;
            q[3] = i * 4 + 3;
            q[4] = i * 4 + 2;
            q[5] = i * 4 + 1;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
        m_indexedQuads = quads;
    }

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    // With a vertex buffer bound, the last argument is a byte offset into it, not a memory
    // address.
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, vertices)));
    // GL_TRUE scales the color bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, texCoords)));
    // counted before it is issued: the frame's clear may still be waiting for it
    CC_INCREMENT_GL_DRAWS(1);
    // The offset is in bytes: start 2 skips 12 indices, or 48 bytes.
    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(size_t(start) * 6 * sizeof(GLuint)));
    // Unbound again, since other code passing memory pointers to GL would have them read as buffer
    // offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace scenegraph
