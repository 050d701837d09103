// A node that fills a simple polygon with a texture: the contour is cut into triangles by ear
// clipping, every corner takes its texture coordinate from its own place on the texture, and
// all triangles are drawn in one call with one colour per corner. The game darkens the swept
// part of a smile's decay timer with it when shader effects are off.
//
// Limits: client-side vertex arrays, rebuilt only when the points change; a contour that
// crosses itself or has no ear left gives the triangles found until then (not reported). The
// texture is not retained (the sprite the node sits on keeps it) and its parameters are left
// as they are: the board's atlases are shared by every sprite of a layer and keep their
// linear filtering.
#pragma once

#include <cstddef>
#include <vector>

#include "scene/CCGeometry.h"
#include "scene/CCNode.h"
#include "scene/ccTypes.h"

namespace scenegraph {
class CCTexture2D;
}

// Ear clipping of the contour points[0 .. count-1] (either winding) into corners, three per
// triangle, appended to `corners`. False when there are fewer than three points or the ear
// search gives up on a collinear, degenerate or self-intersecting contour; the corners found
// before that stay.
bool TriangulatePolygon(const scenegraph::ccVertex2F* points, size_t count,
                        std::vector<scenegraph::ccVertex2F>* corners);

class PRFilledPolygon : public scenegraph::CCNode {
public:
    // A new empty node (autoreleased), or null when it cannot be set up.
    static PRFilledPolygon* create();

    // Releases the corner arrays, then cleans up as any node.
    void cleanup() override;
    // One glDrawArrays of all triangles; nothing without a texture or corners.
    void draw() override;
    // Empty polygon, white, the engine's textured-and-coloured program.
    bool init() override;

    // The texture that fills the polygon (not retained); its premultiplied alpha chooses the
    // blend function. Set it before the first points.
    void setTexture(scenegraph::CCTexture2D* texture);
    scenegraph::CCTexture2D* getTexture() const { return m_texture; }
    const scenegraph::ccBlendFunc& getBlendFunc() const { return m_blend; }

    // The colour of every corner, now and for points set later.
    void setColor(const scenegraph::ccColor4B& colour);
    const scenegraph::ccColor4B& getColor() const { return m_colour; }

    // Replaces the polygon. The points are in the texture's own space (points, origin at the
    // top-left, y growing downwards); `rect` is the part of the texture the node stands for,
    // whose bottom-left corner becomes the node's origin. No points clear the polygon.
    void setPoints(const scenegraph::ccVertex2F* points, size_t count, const scenegraph::CCRect& rect);
    void setPoints(const std::vector<scenegraph::ccVertex2F>& points, const scenegraph::CCRect& rect) {
        setPoints(points.data(), points.size(), rect);
    }

    // What draw() hands to GL: corner count and the three arrays.
    int cornerCount() const { return int(m_positions.size()); }
    const std::vector<scenegraph::ccVertex2F>& positions() const { return m_positions; }
    const std::vector<scenegraph::ccTex2F>& texCoords() const { return m_texCoords; }
    const std::vector<scenegraph::ccColor4B>& cornerColours() const { return m_colours; }

private:
    void releaseArrays();

    scenegraph::CCTexture2D* m_texture = nullptr;
    scenegraph::ccBlendFunc m_blend{};
    std::vector<scenegraph::ccVertex2F> m_positions;
    std::vector<scenegraph::ccTex2F> m_texCoords;
    std::vector<scenegraph::ccColor4B> m_colours;
    scenegraph::ccColor4B m_colour{255, 255, 255, 255};
};
