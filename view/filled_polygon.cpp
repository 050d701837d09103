/*
 * Cuts a contour into triangles and keeps them as three parallel arrays of positions, texture
 * coordinates and colours, which draw passes to GL in one call. setPoints rebuilds the arrays from
 * TriangulatePolygon's corners and divides by the texture's pixel size, so the texture has to be
 * set first. A colour may be set before or after the points.
 */
#include "view/filled_polygon.h"

#include <GL/glew.h>

#include "platform/window.h"
#include "scene/CCDirector.h"
#include "scene/CCGLProgram.h"
#include "scene/CCShaderCache.h"
#include "scene/CCTexture2D.h"
#include "scene/ccGLStateCache.h"
#include "scene/ccMacros.h"

using scenegraph::ccVertex2F;

namespace {

// The smallest cross product that still makes a corner convex: anything below is reflex or
// collinear. The sums are taken in 32-bit floats, as the triangles are stored.
constexpr float kEarEpsilon = 1e-10f;

// Positive when b points counter-clockwise from a in a y-up plane: (1, 0) with (0, 1) gives 1.
// Parallel vectors give 0.
float Cross(float ax, float ay, float bx, float by) {
    const float left = ax * by;
    const float right = ay * bx;
    return left - right;
}

// Shoelace sum, positive for a counter-clockwise contour in a y-up plane: (0,0), (1,0), (1,1),
// (0,1) sums to 2 and returns 1, and the reverse order returns -1.
float SignedArea(const ccVertex2F* p, size_t n) {
    float twice = 0;
    for (size_t i = 0, prev = n - 1; i < n; prev = i++)
        twice += p[prev].x * p[i].y - p[i].x * p[prev].y;
    return twice * 0.5f;
}

// Q inside triangle KLM or on its edge; the triangle is counter-clockwise in the contour's
// own orientation.
bool InsideTriangle(const ccVertex2F& k, const ccVertex2F& l, const ccVertex2F& m,
                    const ccVertex2F& q) {
    // Each product tells on which side of one edge q lies. Zero counts as inside, so a remaining
    // point that touches an edge or coincides with a corner also blocks the ear.
    const float a = Cross(m.x - l.x, m.y - l.y, q.x - l.x, q.y - l.y);
    const float b = Cross(k.x - m.x, k.y - m.y, q.x - m.x, q.y - m.y);
    const float c = Cross(l.x - k.x, l.y - k.y, q.x - k.x, q.y - k.y);
    return a >= 0.0f && b >= 0.0f && c >= 0.0f;
}

// u, w and x are places in v, not point indices; w is the tip that would be cut off, between its
// neighbours u and x. The caller passes its own `at` as this w.
bool IsEar(const ccVertex2F* p, const std::vector<size_t>& v, size_t nv, size_t u, size_t w,
           size_t x) {
    const ccVertex2F& k = p[v[u]];
    const ccVertex2F& l = p[v[w]];
    const ccVertex2F& m = p[v[x]];
    // The product is twice the triangle's signed area, which is positive at a convex tip because v
    // runs counter-clockwise.
    if (Cross(l.x - k.x, l.y - k.y, m.x - k.x, m.y - k.y) < kEarEpsilon) return false;
    for (size_t i = 0; i < nv; ++i) {
        if (i == u || i == w || i == x) continue;
        if (InsideTriangle(k, l, m, p[v[i]])) return false;
    }
    return true;
}

}  // namespace

// v lists the corners still uncut. Each ear found emits one triangle and drops its tip, so a
// contour of n points that succeeds yields n - 2 triangles: a square gives 2, or 6 corners. The
// last three corners must pass the ear test too.
bool TriangulatePolygon(const ccVertex2F* points, size_t count, std::vector<ccVertex2F>* corners) {
    if (!points || count < 3) return false;
    // Walk the contour counter-clockwise (in a y-up sense) whatever its winding.
    std::vector<size_t> v(count);
    const bool forward = SignedArea(points, count) > 0;
    for (size_t i = 0; i < count; ++i) v[i] = forward ? i : count - 1 - i;

    size_t nv = count;
    long guard = long(2 * nv);
    // Starting at the last place makes v[0] the first tip tried. For a counter-clockwise unit
    // square the first ear is points 3, 0, 1 and the second 1, 2, 3.
    size_t at = nv - 1;
    while (nv > 2) {
        // Every corner was tried twice without an ear: the contour is degenerate.
        if (guard <= 0) return false;
        --guard;
        size_t u = at;
        // After the last place in v has been erased, `at` equals the new nv and has to wrap to 0.
        if (u >= nv) u = 0;
        at = u + 1;
        if (at >= nv) at = 0;
        size_t w = at + 1;
        if (w >= nv) w = 0;
        // On a miss `at` stays on the rejected tip, which becomes u in the next round, so the
        // search moves on by one corner.
        if (!IsEar(points, v, nv, u, at, w)) continue;
        corners->push_back(points[v[u]]);
        corners->push_back(points[v[at]]);
        corners->push_back(points[v[w]]);
        v.erase(v.begin() + long(at));
        --nv;
        // Cutting a tip can turn a neighbour into an ear, so the count of failed tries starts
        // again for the smaller contour.
        guard = long(2 * nv);
    }
    return true;
}

PRFilledPolygon* PRFilledPolygon::create() {
    PRFilledPolygon* node = new PRFilledPolygon();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// m_blend is not set here; draw does nothing until setTexture has supplied a texture and chosen
// the blend with it.
bool PRFilledPolygon::init() {
    releaseArrays();
    m_texture = nullptr;
    m_colour = scenegraph::ccColor4B{255, 255, 255, 255};
    setShaderProgram(
        scenegraph::CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void PRFilledPolygon::setTexture(scenegraph::CCTexture2D* texture) {
    if (!texture) return;
    // Texture coordinates already built are not recalculated; they keep the former texture's size
    // until the next setPoints.
    m_texture = texture;
    scenegraph::ccMarkFrameDirty();
    // Premultiplied texels already carry their alpha, so multiplying the source by it again would
    // darken translucent edges.
    m_blend =
        texture->hasPremultipliedAlpha()
            ? scenegraph::ccBlendFuncMake(scenegraph::kCCGLOne, scenegraph::kCCGLOneMinusSrcAlpha)
            : scenegraph::ccBlendFuncMake(scenegraph::kCCGLSrcAlpha, scenegraph::kCCGLOneMinusSrcAlpha);
}

void PRFilledPolygon::setColor(const scenegraph::ccColor4B& colour) {
    m_colour = colour;
    scenegraph::ccMarkFrameDirty();
    for (scenegraph::ccColor4B& c : m_colours) c = colour;
}

void PRFilledPolygon::setPoints(const ccVertex2F* points, size_t count,
                                const scenegraph::CCRect& rect) {
    // The old polygon goes before the new one is cut, so input that yields no triangle leaves the
    // node empty.
    releaseArrays();
    scenegraph::ccMarkFrameDirty();
    std::vector<ccVertex2F> corners;
    TriangulatePolygon(points, count, &corners);
    if (corners.empty()) return;
    const float scale = scenegraph::CCDirector::sharedDirector()->getContentScaleFactor();
    const float width = m_texture ? float(m_texture->getPixelsWide()) : 1.0f;
    const float height = m_texture ? float(m_texture->getPixelsHigh()) : 1.0f;
    m_positions.reserve(corners.size());
    m_texCoords.reserve(corners.size());
    for (const ccVertex2F& c : corners) {
        // Points are scaled to pixels and then to a fraction of the texture: x 50 at scale 2 on a
        // 200 pixel wide texture gives 0.5.
        m_texCoords.push_back(scenegraph::ccTex2F{c.x * scale / width, c.y * scale / height});
        // Moves the origin to the rect's bottom-left corner and turns y upwards. With a rect at
        // (10, 20) of 30 x 40, the point (10, 60) becomes (0, 0) and (10, 20) becomes (0, 40).
        m_positions.push_back(
            ccVertex2F{c.x - rect.origin.x, rect.origin.y + rect.size.height - c.y});
    }
    m_colours.assign(corners.size(), m_colour);
}

void PRFilledPolygon::draw() {
    if (!m_texture || cornerCount() < 2 || !platform::IsOpenGLReady()) return;
    if (!beginDraw(kCCShader_PositionTextureColor, m_blend)) return;
    scenegraph::ccGLBindTexture2D(scenegraph::ccGLIsDryRun() ? 0 : m_texture->getName());
    scenegraph::ccGLEnableVertexAttribs(scenegraph::kCCVertexAttribFlag_PosColorTex);
    CC_INCREMENT_GL_DRAWS(1);
    // A dry run still counts the draw but stops before the direct GL calls.
    if (scenegraph::ccGLIsDryRun()) return;
    // With a buffer bound, GL would take the pointers below as offsets into it instead of
    // addresses in client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(scenegraph::kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0,
                          m_positions.data());
    glVertexAttribPointer(scenegraph::kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0,
                          m_texCoords.data());
    // GL_TRUE maps the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(scenegraph::kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0,
                          m_colours.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_positions.size()));
}

void PRFilledPolygon::cleanup() {
    releaseArrays();
    scenegraph::CCNode::cleanup();
}

// The three arrays are emptied together because draw takes its count from m_positions and reads as
// many entries from the other two.
void PRFilledPolygon::releaseArrays() {
    // swap with empties so the memory really goes, not just the sizes
    std::vector<ccVertex2F>().swap(m_positions);
    std::vector<scenegraph::ccTex2F>().swap(m_texCoords);
    std::vector<scenegraph::ccColor4B>().swap(m_colours);
}
