// Help pages in a real window, from fixture pages written as a loose "interface": the page's
// section by mission and level, pictures and labels at their layout points on visible areas
// of several shapes, node keys of the wrong shape skipped, random mode picking pages with
// equal chances and never redirecting twice, the failures and the log lines.
#include "screens/help_layer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/zpk_container.h"
#include "platform/os.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCSprite.h"
#include "screens_render/layer_support.h"

using namespace scenegraph;
using layer_test::LayerTest;

namespace {

const char* const kPages =
    "[HelpScr1012]\n"
    "$hlp_image_node: {\"gui_u-star0\", 100, 50}\n"
    "$hlp_label_node: {\"gui_h-body\", #3D2C4E, 120, 200, \"Tap a face to cheer it up\"}\n"
    "$hlp_label_node: {\"gui_h-body\", #FFFFFF, 10, 10}\n"  // four values: skipped
    "$hlp_label_node: {\"gui_h-head\", #F26B5B, 300, 20, \"Six\", \"values\"}\n"
    "$hlp_image_node: {\"gui_u-star0\", 100}\n"        // two values: skipped
    "$hlp_image_node: {\"gui_u-star0\", 100.0, 50}\n"  // a float: skipped
    "$hlp_image_node: {\"gui_u-star0\", 1, 2, 3}\n"    // four values: skipped
    "$hlp_random_idx: 1003\n"                          // display mode ignores it
    "$hlp_adbanerpos: 1\n"
    "[HelpScr0600]\n"
    "$hlp_label_node: {\"gui_h-head\", #FFFFFF, 0, 0, \"Mission complete\"}\n"
    "[HelpScr1001]\n"
    "$hlp_random_idx: 1003\n"
    "[HelpScr1002]\n"
    "$hlp_random_idx: {1003, 1004}\n"
    "[HelpScr1003]\n"
    "$hlp_label_node: {\"gui_h-body\", #000000, 0, 0, \"page 1003\"}\n"
    "$hlp_random_idx: 1004\n"  // a page shown after a pick never redirects again
    "[HelpScr1004]\n"
    "$hlp_label_node: {\"gui_h-body\", #000000, 0, 0, \"page 1004\"}\n"
    "[HelpScr1005]\n"
    "$hlp_random_idx: {1003, \"x\"}\n"
    "[HelpScr1006]\n"
    "$hlp_random_idx: 0\n"
    "[HelpScr1007]\n"
    "$hlp_random_idx: 12001\n";

// The text of the page's only label, or what the layer was instead.
std::string PageText(CCLayer* layer) {
    if (!layer) return "(none)";
    if (layer->getChildrenCount() != 1)
        return "(" + std::to_string(layer->getChildrenCount()) + " nodes)";
    CCLabelBMFont* label = dynamic_cast<CCLabelBMFont*>(layer->getChildren()->objectAtIndex(0));
    return label ? label->getString() : "(not a label)";
}

class HelpTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteInterface(kPages);
    }
};

}  // namespace

TEST(HelpPages, SectionNamesCarryOneMissionDigitAndThreeLevelDigits) {
    struct Case {
        uint8_t mission;
        uint16_t level;
        const char* name;
    };
    const Case cases[] = {{1, 12, "HelpScr1012"},
                          {0, 600, "HelpScr0600"},
                          {1, 7, "HelpScr1007"},
                          {9, 999, "HelpScr9999"}};
    for (const Case& c : cases) {
        char name[16];
        HelpSectionName(c.mission, c.level, name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(HelpTest, APageShowsItsNodesInFileOrderAndSkipsNodesOfTheWrongShape) {
    StartLog();
    CCLayer* page = SCR_GetHelpEntryLayer(1, 12, 2, false);
    const std::vector<std::string> log = StopLog();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Count(log, "Creating CHelpInfLayer [START]"), 1);
    EXPECT_EQ(Count(log, "----- ZCD_SeekForSection: HelpScr1012"), 1);
    EXPECT_EQ(Count(log, "----- gleamix: help sreeeeenn!!!!!!!"), 1);
    ASSERT_EQ(page->getChildrenCount(), 3u);
    CCArray* nodes = page->getChildren();
    CCSprite* image = dynamic_cast<CCSprite*>(nodes->objectAtIndex(0));
    CCLabelBMFont* body = dynamic_cast<CCLabelBMFont*>(nodes->objectAtIndex(1));
    CCLabelBMFont* head = dynamic_cast<CCLabelBMFont*>(nodes->objectAtIndex(2));
    ASSERT_TRUE(image && body && head);
    EXPECT_TRUE(layer_test::Shows(image, "gui_u-star0"));
    EXPECT_TRUE(layer_test::Near(image->getAnchorPoint(), CCPoint(0, 1)));
    EXPECT_TRUE(layer_test::Near(image->getPosition(), CCPoint(100, 430)));
    EXPECT_STREQ(body->getString(), "Tap a face to cheer it up");
    EXPECT_TRUE(layer_test::ColourIs(body->getColor(), 0x3D, 0x2C, 0x4E));
    EXPECT_TRUE(layer_test::Near(body->getPosition(), CCPoint(120, 280)));
    EXPECT_TRUE(layer_test::Near(body->getAnchorPoint(), CCPoint(0, 1)));
    EXPECT_STREQ(head->getString(), "Six");
    EXPECT_TRUE(layer_test::ColourIs(head->getColor(), 0xF2, 0x6B, 0x5B));
    // The mission-complete page of mission 0.
    EXPECT_EQ(PageText(SCR_GetHelpEntryLayer(0, 600, 0, false)), "Mission complete");
    // Display mode does not follow hlp_random_idx.
    EXPECT_EQ(PageText(CHelpInfLayer::create(1, 3, 0, false)), "page 1003");
}

TEST_F(HelpTest, TheLayoutIsScaledToFitAndLaidAgainstTheRightAndBottomEdges) {
    struct Case {
        float designWidth, designHeight;
        CCPoint imageAt;  // the picture's top-left corner for the layout point (100, 50)
        float scale;
    };
    const Case cases[] = {
        {800, 480, CCPoint(100, 430), 1},
        {1000, 480, CCPoint(300, 430), 1},   // wider: the layout sits against the right edge
        {800, 600, CCPoint(100, 430), 1},    // taller: against the bottom edge
        {400, 240, CCPoint(50, 215), 0.5f},  // smaller: scaled down
        {1600, 1200, CCPoint(200, 860), 2},  // larger: scaled by the smaller ratio
    };
    for (const Case& c : cases) {
        setFrame(c.designWidth, c.designHeight, kResolutionShowAll, c.designWidth, c.designHeight);
        CCLayer* page = CHelpInfLayer::create(1, 12, 0, false);
        ASSERT_NE(page, nullptr);
        CCNode* image = static_cast<CCNode*>(page->getChildren()->objectAtIndex(0));
        EXPECT_TRUE(layer_test::Near(image->getPosition(), c.imageAt))
            << c.designWidth << "x" << c.designHeight << ": " << image->getPosition().x << ", "
            << image->getPosition().y;
        EXPECT_FLOAT_EQ(image->getScale(), c.scale);
        const CCRect visible(0, 0, c.designWidth, c.designHeight);
        EXPECT_TRUE(layer_test::Near(HelpLayoutPoint(visible, 100, 50), c.imageAt));
    }
}

TEST_F(HelpTest, RandomModePicksOneOfThePagesNamedWithEqualChances) {
    platform::SeedRandom(2024);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(PageText(CHelpInfLayer::create(1, 1, 0, true)), "page 1003")
            << "a single id always shows that page, and it redirects no further";
    std::map<std::string, int> shown;
    for (int i = 0; i < 400; ++i) ++shown[PageText(CHelpInfLayer::create(1, 2, 0, true))];
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_GT(shown["page 1003"], 150);
    EXPECT_GT(shown["page 1004"], 150);
    // A picked entry that is not an integer shows nothing.
    std::map<std::string, int> mixed;
    for (int i = 0; i < 200; ++i) ++mixed[PageText(CHelpInfLayer::create(1, 5, 0, true))];
    EXPECT_GT(mixed["page 1003"], 60);
    EXPECT_GT(mixed["(none)"], 60);
}

TEST_F(HelpTest, PagesThatCannotBeShownGiveNoLayer) {
    struct Case {
        uint8_t mission;
        uint16_t level;
        bool random;
        bool warns;
        const char* why;
    };
    const Case cases[] = {
        {10, 1, false, true, "mission above 9"},
        {1, 1000, true, true, "level above 999"},
        {1, 7, true, true, "a picked id beyond mission 9"},
        {1, 6, true, false, "a picked id of 0"},
        {1, 4, true, false, "random mode without ids"},
        {1, 8, false, false, "no such page"},
        {1, 8, true, false, "no such page to pick from"},
    };
    for (const Case& c : cases) {
        StartLog();
        EXPECT_EQ(CHelpInfLayer::create(c.mission, c.level, 0, c.random), nullptr) << c.why;
        Frames(1);
        const std::vector<std::string> log = StopLog();
        EXPECT_EQ(Count(log, "gleamix: WARNING - arguments out of range in CHelpInfLayer::init()"),
                  c.warns ? 1 : 0)
            << c.why;
        EXPECT_EQ(Count(log, "Destroying CHelpInfLayer..."), 1) << c.why;
    }
    WriteInterface("[HelpScr1012\n");
    EXPECT_EQ(CHelpInfLayer::create(1, 12, 0, false), nullptr) << "no interface";
}
