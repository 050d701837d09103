// The filled-polygon node without a window: ear clipping of convex, concave, collinear and
// clockwise contours, and the corner arrays the node hands to GL.
#include "view/filled_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/CCDirector.h"
#include "scene/CCTexture2D.h"

using scenegraph::ccVertex2F;

namespace {

// Lets a contour be written as a plain list of x, y pairs, in the order the outline is walked.
std::vector<ccVertex2F> Pts(std::initializer_list<std::pair<float, float>> list) {
    std::vector<ccVertex2F> out;
    for (const auto& p : list) out.push_back(ccVertex2F{p.first, p.second});
    return out;
}

// Writes points as text so that a failed comparison shows whole corner lists. %g prints whole
// numbers without decimals, which is why 10 matches "(0,10)", but a negative zero would print as
// -0 and not match.
std::string Text(const std::vector<ccVertex2F>& points) {
    std::string s;
    for (const ccVertex2F& p : points) {
        char item[48];
        std::snprintf(item, sizeof item, "(%g,%g)", p.x, p.y);
        s += item;
    }
    return s;
}

// Twice the signed area of the triangle a, b, c: positive when it turns from the x axis towards
// the y axis, zero when the points are in line. For (0,0), (4,0), (0,3) it is 4 * 3 - 0 * 0 = 12,
// an area of 6. The differences are taken in double to limit rounding.
double Cross(const ccVertex2F& a, const ccVertex2F& b, const ccVertex2F& c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

double ContourArea(const std::vector<ccVertex2F>& p) {
    double twice = 0;
    // The shoelace sum. prev starts at the last point so that the closing edge counts too. A 10 by
    // 10 square sums to 200, which halves to 100.
    for (size_t i = 0, prev = p.size() - 1; i < p.size(); prev = i++)
        twice += double(p[prev].x) * p[i].y - double(p[i].x) * p[prev].y;
    // The sign only tells the winding, so it is dropped and both directions give the same area.
    return std::fabs(twice / 2);
}

// The worked examples: exact corners in exact order.
struct ExactCase {
    const char* name;
    std::vector<ccVertex2F> contour;
    // What TriangulatePolygon() must return: true only when the whole contour was cut up.
    bool complete;
    std::string corners;
};

// These cases pin the order of the corners as well as the set. For the square, the first ear cuts
// off (0,0) and leaves (10,0), (10,10), (0,10) as the last triangle. A change in where the search
// starts would still give a valid triangulation but fail here.
TEST(Triangulation, GivesTheCornersOfTheWorkedExamples) {
    const std::vector<ExactCase> cases = {
        // area +100: kept in order, the first ear tried at list positions (3, 0, 1)
        {"square", Pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), true,
         "(0,10)(0,0)(10,0)(10,0)(10,10)(0,10)"},
        // negative area: walked in reverse, the same six corners
        {"clockwise square", Pts({{0, 10}, {10, 10}, {10, 0}, {0, 0}}), true,
         "(0,10)(0,0)(10,0)(10,0)(10,10)(0,10)"},
        // a triangle is its own single ear
        {"triangle", Pts({{0, 0}, {4, 0}, {0, 3}}), true, "(0,3)(0,0)(4,0)"},
        // no ear anywhere: the guard stops the search with nothing found
        {"collinear", Pts({{0, 0}, {5, 0}, {10, 0}}), false, ""},
        {"two points", Pts({{0, 0}, {5, 0}}), false, ""},
        {"nothing", {}, false, ""},
    };
    for (const ExactCase& c : cases) {
        std::vector<ccVertex2F> corners;
        EXPECT_EQ(TriangulatePolygon(c.contour.data(), c.contour.size(), &corners), c.complete)
            << c.name;
        EXPECT_EQ(Text(corners), c.corners) << c.name;
    }
}

// Other contours: checked by what a triangulation must be (n - 2 triangles covering the
// area, each turning the contour's way, none holding another contour point inside).
struct ShapeCase {
    const char* name;
    std::vector<ccVertex2F> contour;
};

// Corner order is left open here. The count, the turn of each triangle and the total area are
// checked together, since the area alone could hide an inverted triangle behind an oversized one.
TEST(Triangulation, CutsConvexConcaveAndClockwiseContoursIntoTheirArea) {
    const std::vector<ShapeCase> cases = {
        {"hexagon", Pts({{10, 0}, {20, 5}, {20, 15}, {10, 20}, {0, 15}, {0, 5}})},
        {"L shape", Pts({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}})},
        {"arrow, clockwise", Pts({{0, 0}, {5, 3}, {10, 0}, {5, 10}})},
        {"star",
         Pts({{5, 0}, {6, 4}, {10, 4}, {7, 6}, {8, 10}, {5, 8}, {2, 10}, {3, 6}, {0, 4}, {4, 4}})},
        {"comb", Pts({{0, 0},
                      {9, 0},
                      {9, 6},
                      {7, 6},
                      {7, 2},
                      {5, 2},
                      {5, 6},
                      {3, 6},
                      {3, 2},
                      {1, 2},
                      {1, 6},
                      {0, 6}})},
        // the wipe of a timer: centre, edge points and corners of a rectangle
        {"wipe", Pts({{24, 24}, {24, 0}, {48, 0}, {48, 48}, {0, 48}, {0, 30}})},
    };
    for (const ShapeCase& c : cases) {
        std::vector<ccVertex2F> corners;
        ASSERT_TRUE(TriangulatePolygon(c.contour.data(), c.contour.size(), &corners)) << c.name;
        // A contour of n points without crossings takes n - 2 triangles: the comb's 12 points give
        // 10 triangles, so 30 corners.
        ASSERT_EQ(corners.size(), 3 * (c.contour.size() - 2)) << c.name;
        double area = 0;
        for (size_t t = 0; t < corners.size(); t += 3) {
            // Every triangle must turn the positive way. A clockwise contour is no exception,
            // because it is walked in reverse first, as the clockwise square above shows.
            const double turn = Cross(corners[t], corners[t + 1], corners[t + 2]);
            EXPECT_GT(turn, 0) << c.name << " triangle " << t / 3 << " is flat or inverted";
            area += turn / 2;
        }
        EXPECT_NEAR(area, ContourArea(c.contour), 1e-3) << c.name;
    }
}

TEST(Triangulation, GivesUpOnDegenerateContoursKeepingWhatItFound) {
    // In all three the signed area sums to zero, so the winding cannot be told from it.
    const std::vector<ShapeCase> cases = {
        {"bow tie", Pts({{0, 0}, {10, 10}, {10, 0}, {0, 10}})},
        {"all one point", Pts({{3, 3}, {3, 3}, {3, 3}, {3, 3}})},
        {"spike back on itself", Pts({{0, 0}, {10, 0}, {0, 0}, {0, 10}})},
    };
    for (const ShapeCase& c : cases) {
        std::vector<ccVertex2F> corners;
        // The result is ignored on purpose: what matters is that the call returns, leaves whole
        // triangles and finds no more than n - 2 of them, here 2.
        TriangulatePolygon(c.contour.data(), c.contour.size(), &corners);  // must end
        EXPECT_EQ(corners.size() % 3, 0u) << c.name;
        EXPECT_LE(corners.size(), 3 * (c.contour.size() - 2)) << c.name;
    }
}

// A collinear point on an edge of a convex contour is not an ear itself, but the ears
// around it still cut the whole area.
TEST(Triangulation, KeepsCollinearPointsOnAnEdge) {
    // The point (5,0) lies on the bottom edge. Once the corner (0,0) is cut off, it becomes a real
    // corner of what remains and can take part in an ear.
    const auto contour = Pts({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<ccVertex2F> corners;
    ASSERT_TRUE(TriangulatePolygon(contour.data(), contour.size(), &corners));
    double area = 0;
    for (size_t t = 0; t < corners.size(); t += 3)
        area += Cross(corners[t], corners[t + 1], corners[t + 2]) / 2;
    EXPECT_NEAR(area, 100, 1e-3);
}

class FilledPolygonNode : public testing::Test {
protected:
    void SetUp() override {
        std::vector<unsigned char> white(16 * 16 * 4, 255);
        texture_ = new scenegraph::CCTexture2D();
        // The last argument says that the colours are already multiplied by alpha, which decides
        // the node's blend function.
        ASSERT_TRUE(texture_->initWithData(white.data(), 16, 16, true));
        node_ = PRFilledPolygon::create();
        ASSERT_NE(node_, nullptr);
        // create() hands out a node the fixture does not own, so it takes a reference to keep it
        // until TearDown().
        node_->retain();
        node_->setTexture(texture_);
    }
    void TearDown() override {
        // TearDown() also runs when an assertion stopped SetUp() early, so either pointer may
        // still be null.
        if (node_) node_->release();
        if (texture_) texture_->release();
    }
    scenegraph::CCTexture2D* texture_ = nullptr;
    PRFilledPolygon* node_ = nullptr;
};

TEST_F(FilledPolygonNode, PlacesCornersWithTheRectangleBottomLeftAtTheOrigin) {
    // The expected numbers hold only at a scale factor of 1, where points and texture pixels are
    // the same size.
    ASSERT_FLOAT_EQ(scenegraph::CCDirector::sharedDirector()->getContentScaleFactor(), 1);
    node_->setPoints(Pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), scenegraph::CCRect(0, 0, 10, 10));
    ASSERT_EQ(node_->cornerCount(), 6);
    // Contours have y pointing down and positions have it pointing up, so y becomes the
    // rectangle's height minus the distance from its top: (0,10) goes to (0,0) and (10,0) to
    // (10,10).
    EXPECT_EQ(Text(node_->positions()), "(0,0)(0,10)(10,10)(10,10)(10,0)(0,0)");
    // the corner (0, 10) of a 16 x 16 texture
    EXPECT_FLOAT_EQ(node_->texCoords()[0].u, 0);
    // Texture coordinates keep y pointing down and divide by the texture size: 10 / 16 = 0.625.
    EXPECT_FLOAT_EQ(node_->texCoords()[0].v, 0.625f);
    EXPECT_FLOAT_EQ(node_->texCoords()[2].u, 0.625f);
    EXPECT_FLOAT_EQ(node_->texCoords()[2].v, 0);
    // a rectangle further into the texture moves the positions, not the texture coordinates
    node_->setPoints(Pts({{4, 6}, {12, 6}, {12, 14}}), scenegraph::CCRect(4, 6, 8, 8));
    ASSERT_EQ(node_->cornerCount(), 3);
    // With the rectangle at (4,6) and 8 high, (12,14) becomes x = 12 - 4 = 8 and y = 8 - (14 - 6)
    // = 0.
    std::vector<ccVertex2F> expected = Pts({{8, 0}, {0, 8}, {8, 8}});
    std::vector<ccVertex2F> got = node_->positions();
    // Both lists are sorted by y and then x, since the order of the corners does not matter here.
    // The factor 100 works because x stays far below it.
    std::sort(got.begin(), got.end(), [](const ccVertex2F& a, const ccVertex2F& b) {
        return a.x + 100 * a.y < b.x + 100 * b.y;
    });
    std::sort(expected.begin(), expected.end(), [](const ccVertex2F& a, const ccVertex2F& b) {
        return a.x + 100 * a.y < b.x + 100 * b.y;
    });
    EXPECT_EQ(Text(got), Text(expected));
}

TEST_F(FilledPolygonNode, ColourReachesEveryCornerNowAndLater) {
    EXPECT_EQ(node_->getColor().a, 255);
    node_->setPoints(Pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), scenegraph::CCRect(0, 0, 10, 10));
    // A sum of 4 * 255 is possible only if all four channels are 255, the opaque white a new node
    // starts with.
    for (const auto& c : node_->cornerColours()) EXPECT_EQ(c.r + c.g + c.b + c.a, 4 * 255);
    // Changing the colour must rewrite the corners that already exist, without another
    // setPoints().
    node_->setColor(scenegraph::ccColor4B{0, 0, 0, 128});
    ASSERT_EQ(node_->cornerColours().size(), 6u);
    for (const auto& c : node_->cornerColours()) {
        EXPECT_EQ(c.r + c.g + c.b, 0);
        EXPECT_EQ(c.a, 128);
    }
    // A new polygon with a different corner count must take the stored colour, not fall back to
    // white.
    node_->setPoints(Pts({{0, 0}, {4, 0}, {0, 3}}), scenegraph::CCRect(0, 0, 10, 10));
    ASSERT_EQ(node_->cornerColours().size(), 3u);
    for (const auto& c : node_->cornerColours()) EXPECT_EQ(c.a, 128);
}

TEST_F(FilledPolygonNode, EmptyOrFlatPointsAndCleanUpClearThePolygon) {
    const scenegraph::CCRect rect(0, 0, 10, 10);
    node_->setPoints(Pts({{0, 0}, {10, 0}, {10, 10}}), rect);
    EXPECT_EQ(node_->cornerCount(), 3);
    // A polygon is set first, so this shows that empty input removes the old corners instead of
    // leaving them to be drawn.
    node_->setPoints(std::vector<ccVertex2F>(), rect);
    EXPECT_EQ(node_->cornerCount(), 0);
    EXPECT_TRUE(node_->texCoords().empty());
    EXPECT_TRUE(node_->cornerColours().empty());
    node_->setPoints(Pts({{0, 0}, {5, 0}, {10, 0}}), rect);
    EXPECT_EQ(node_->cornerCount(), 0);
    node_->setPoints(Pts({{0, 0}, {10, 0}, {10, 10}}), rect);
    // Cleaning up drops the corners only, so the node can be given new points without setting its
    // texture again.
    node_->cleanup();
    EXPECT_EQ(node_->cornerCount(), 0);
    EXPECT_EQ(node_->getTexture(), texture_) << "clean-up keeps the texture";
}

TEST_F(FilledPolygonNode, BlendsByTheTexturesAlpha) {
    // With colours already multiplied by alpha the source factor is one; multiplying again would
    // darken translucent parts.
    EXPECT_EQ(node_->getBlendFunc().src, scenegraph::kCCGLOne);
    EXPECT_EQ(node_->getBlendFunc().dst, scenegraph::kCCGLOneMinusSrcAlpha);
    std::vector<unsigned char> white(4 * 4 * 4, 255);
    scenegraph::CCTexture2D* straight = new scenegraph::CCTexture2D();
    ASSERT_TRUE(straight->initWithData(white.data(), 4, 4, false));
    // Setting a texture chooses the blend function anew, so a texture with straight alpha switches
    // the source factor to its alpha.
    node_->setTexture(straight);
    EXPECT_EQ(node_->getBlendFunc().src, scenegraph::kCCGLSrcAlpha);
    EXPECT_EQ(node_->getBlendFunc().dst, scenegraph::kCCGLOneMinusSrcAlpha);
    // The node goes back to the fixture's texture before this test gives up its reference to the
    // other one.
    node_->setTexture(texture_);
    straight->release();
}

}  // namespace
