// The pause layer and the result panel it shares with the win and loss layers, in a real
// window: the panel, caption and buttons where the "PausingGame" keys put them (or at their
// defaults), the three button tints, clicks through the view calling the given actions, a
// missing action disabling its button, and the log lines.
#include "screens/pause_layer.h"

#include <gtest/gtest.h>

#include "data/language.h"
#include "scene/CCImage.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuItem.h"
#include "scene/CCSprite.h"
#include "screens_render/layer_support.h"

using namespace scenegraph;
using layer_test::Calls;
using layer_test::LayerTest;

namespace {

// Layout shared by most of the tests below. Positions are fractions with y counted from the top,
// while the expected node positions count from the bottom: the panel's {0.25, 0.5} on the 800 by
// 480 design area is (200, 240), and a button's y of 0.75 becomes a quarter of the panel's height.
// The three tints differ from one another and from the defaults, so a tint put on the wrong
// picture, or a key not read, shows up.
const char* const kPanelKeys =
    "[PausingGame]\n"
    "$spr_back_spos: {0.25, 0.5}\n"
    "$spr_text_spos: {0.5, 0.2}\n"
    "$btn_btn1_spos: {0.2, 0.75}\n"
    "$btn_btn2_spos: {0.4, 0.75}\n"
    "$btn_btn3_spos: {0.6, 0.75}\n"
    "$btn_btn4_spos: {0.8, 0.75}\n"
    "$spr_btn_enclr: #FFFFFF\n"
    "$spr_btn_ovclr: #102030\n"
    "$spr_btn_dsclr: #405060\n"
    "$adm_baner_pos: 3\n";

// Picks a button's picture by state: 0 is normal, 1 pressed, any other number disabled. The result
// is null if that picture isn't a CCSprite, and the tests use it without a check, so a button
// built from another kind of node would crash them rather than fail an expectation.
CCSprite* Picture(CCMenuItemSprite* item, int which) {
    CCNode* image = which == 0   ? item->getNormalImage()
                    : which == 1 ? item->getSelectedImage()
                                 : item->getDisabledImage();
    return dynamic_cast<CCSprite*>(image);
}

}  // namespace

// Checks the whole layout against the keys, first the panel in world coordinates, then its parts
// relative to the panel's own content size, so the numbers hold whatever the size of the panel's
// picture.
TEST_F(LayerTest, PausePanelCaptionAndButtonsSitWhereTheKeysSay) {
    WriteInterface(kPanelKeys);
    CPausingLayer* layer = CPausingLayer::create(layer_test::Resume, layer_test::Retry,
                                                 layer_test::Leave, layer_test::Help);
    Show(layer);
    CCSprite* panel = layer->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(layer_test::Shows(panel, "gui_u-backp"));
    EXPECT_EQ(panel->getZOrder(), kResultPanelZ);
    EXPECT_TRUE(layer_test::Near(layer_test::WorldCentreOf(panel), CCPoint(200, 240), 0.5f));

    const CCSize box = panel->getContentSize();
    CCArray* parts = panel->getChildren();
    // The caption has to be the panel's first child; the language test below finds it by the same
    // index.
    CCSprite* caption = dynamic_cast<CCSprite*>(parts->objectAtIndex(0));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(layer_test::Shows(caption, "gui_u-waite"));
    // The key's y of 0.2 from the top is 0.8 of the height from the bottom.
    EXPECT_TRUE(
        layer_test::Near(caption->getPosition(), CCPoint(box.width * 0.5f, box.height * 0.8f)));

    const float fx[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    const char* pictures[4] = {"gui_u-btn1p", "gui_u-btn2p", "gui_u-btn3p", "gui_u-btn4p"};
    for (unsigned i = 0; i < 4; ++i) {
        CCMenuItemSprite* item = layer->Button(i);
        ASSERT_NE(item, nullptr) << i;
        // Depth and place are read from the button's parent: that node carries the layout
        // position, not the item itself.
        EXPECT_EQ(item->getParent()->getZOrder(), kResultButtonZ);
        EXPECT_TRUE(layer_test::Near(item->getParent()->getPosition(),
                                     CCPoint(box.width * fx[i], box.height * 0.25f)))
            << i;
        EXPECT_TRUE(layer_test::Shows(Picture(item, 0), pictures[i])) << i;
        EXPECT_TRUE(layer_test::ColourIs(Picture(item, 0)->getColor(), 255, 255, 255));
        EXPECT_EQ(Picture(item, 0)->getOpacity(), 255);
        EXPECT_TRUE(layer_test::ColourIs(Picture(item, 1)->getColor(), 0x10, 0x20, 0x30));
        EXPECT_FLOAT_EQ(Picture(item, 1)->getScale(), 1.05f);
        // The pressed picture grows around the button's centre.
        EXPECT_TRUE(layer_test::Near(layer_test::WorldCentreOf(Picture(item, 1)),
                                     layer_test::WorldCentreOf(item), 0.5f));
        EXPECT_TRUE(layer_test::ColourIs(Picture(item, 2)->getColor(), 0x40, 0x50, 0x60));
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->isVisible()) << "pause buttons show at once";
    }
    // Four buttons take indices 0 to 3; asking for one past the last gives null instead of reading
    // out of range.
    EXPECT_EQ(layer->Button(4), nullptr);
}

TEST_F(LayerTest, PauseButtonsCallTheirActionsByMouseAndAMissingActionDisablesItsButton) {
    WriteInterface(kPanelKeys);
    CPausingLayer* layer =
        CPausingLayer::create(layer_test::Resume, layer_test::Retry, layer_test::Leave, nullptr);
    Show(layer);
    EXPECT_FALSE(layer->Button(3)->isEnabled());
    EXPECT_TRUE(Picture(layer->Button(3), 2)->isVisible()) << "the disabled picture shows";
    EXPECT_FALSE(Picture(layer->Button(3), 0)->isVisible());
    // The disabled button is clicked first. Had its click reached an action, the recorded list
    // would differ from the three names expected below, which also pin the order of the other
    // clicks.
    for (unsigned i : {3u, 0u, 1u, 2u}) {
        ClickNode(layer->Button(i));
        Frames(1);
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{"resume", "retry", "leave"}));
}

// Judges the tint by a drawn pixel rather than by the colour set on the sprite. Both layouts put
// the panel and the first button in the same place, so the sampled point is the same and only the
// tint keys differ.
TEST_F(LayerTest, PauseButtonsDrawInTheirOwnColoursWithAWhiteTintAndDarkRedByDefault) {
    struct Case {
        const char* keys;
        bool darkRed;
    };
    const Case cases[] = {
        {kPanelKeys, false},
        {"[PausingGame]\n$spr_back_spos: {0.25, 0.5}\n$btn_btn1_spos: {0.2, 0.75}\n", true},
    };
    for (const Case& c : cases) {
        WriteInterface(c.keys);
        CPausingLayer* layer = CPausingLayer::create(layer_test::Resume, layer_test::Retry,
                                                     layer_test::Leave, layer_test::Help);
        Show(layer);
        CCImage* frame = nextFrame(0);
        // The resume button is coral in its picture: red well above green and blue.
        const CCPoint centre = layer_test::WorldCentreOf(layer->Button(0));
        const render_test::Rgba p = designPixel(frame, centre.x + 20, centre.y + 20);
        if (c.darkRed) {
            // A tint multiplies each channel by its value over 255, so even a white texel comes
            // out no brighter than (186, 5, 3): green and blue add up to 8 at most, and red stays
            // below 200. The limits leave room for blending and rounding.
            EXPECT_LT(p.g + p.b, 40) << "tinted (186, 5, 3): hardly any green or blue";
            EXPECT_LT(p.r, 200);
        } else {
            EXPECT_GT(p.r, 180) << p.r << " " << p.g << " " << p.b;
            EXPECT_GT(p.g, 60) << "drawn as painted, not tinted";
        }
    }
}

// Each wrong value would give a visibly different result if it were used: a panel x of 0.5 would
// land at 400, where the default of 0.3 gives 240. Keys left out altogether, such as those of the
// first and third buttons, are covered by the same expectations.
TEST_F(LayerTest, PauseDefaultsHoldWhereKeysAreMissingOrOfTheWrongKind) {
    WriteInterface(
        "[PausingGame]\n"
        "$spr_back_spos: {0.5, 1}\n"   // one float and one integer: the default stays
        "$spr_btn_enclr: {1, 2, 3}\n"  // a colour is one integer
        "$btn_btn2_spos: 0.5\n");
    CPausingLayer* layer = CPausingLayer::create(layer_test::Resume, layer_test::Retry,
                                                 layer_test::Leave, layer_test::Help);
    Show(layer);
    EXPECT_TRUE(layer_test::Near(layer_test::WorldCentreOf(layer->Panel()),
                                 CCPoint(0.3f * 800, 0.5f * 480), 0.5f));
    const CCSize box = layer->Panel()->getContentSize();
    // By default the third and fourth buttons share one place, at 0.7 of the width.
    const float fx[4] = {0.3f, 0.5f, 0.7f, 0.7f};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_TRUE(layer_test::Near(layer->Button(i)->getParent()->getPosition(),
                                     CCPoint(box.width * fx[i], box.height * 0.3f)))
            << i;
    EXPECT_TRUE(layer_test::ColourIs(Picture(layer->Button(0), 0)->getColor(), 186, 5, 3));
    EXPECT_TRUE(layer_test::ColourIs(Picture(layer->Button(0), 1)->getColor(), 73, 38, 79));
    EXPECT_TRUE(layer_test::ColourIs(Picture(layer->Button(0), 2)->getColor(), 128, 128, 128));
}

TEST_F(LayerTest, PauseCaptionFollowsTheLanguage) {
    WriteInterface(kPanelKeys);
    // Set before the layer is created, so that the caption's picture is chosen for Russian.
    LNG_SetLanguage(LNG_RUSSIAN);
    CPausingLayer* layer = CPausingLayer::create(layer_test::Resume, layer_test::Retry,
                                                 layer_test::Leave, layer_test::Help);
    Show(layer);
    CCNode* caption = static_cast<CCNode*>(layer->Panel()->getChildren()->objectAtIndex(0));
    EXPECT_TRUE(layer_test::Shows(caption, "gui_u-waitr"));
    // The language is a global setting that outlives the layer; left at Russian, it would break
    // later tests that expect the English caption.
    LNG_SetLanguage(LNG_ENGLISH);
}

TEST_F(LayerTest, PauseLogsItsCreationAndDestructionAndGoesOnWithoutItsLayout) {
    WriteInterface(kPanelKeys);
    // Recording starts before the first layer is created and stops only after the second is gone,
    // so both creations and both destructions are counted.
    StartLog();
    CPausingLayer* layer = CPausingLayer::create(layer_test::Resume, layer_test::Retry,
                                                 layer_test::Leave, layer_test::Help);
    Show(layer);
    layer->removeFromParent();
    Frames(1);                         // the autorelease pool lets it go
    // The section header lacks its closing bracket. The layout is read anew for each layer, so
    // only the second one meets the broken file, hence a single warning against two creations.
    WriteInterface("[PausingGame\n");  // malformed: the file cannot be loaded
    Show(CPausingLayer::create(layer_test::Resume, nullptr, nullptr, nullptr));
    ASSERT_NE(shown, nullptr);  // with the panel's defaults
    shown->removeFromParent();
    Frames(1);
    const std::vector<std::string> log = StopLog();
    EXPECT_EQ(Count(log, "Creating CPausingLayer [START]"), 2);
    EXPECT_EQ(Count(log, "Destroying CPausingLayer..."), 2);
    EXPECT_EQ(Count(log,
                    "zorvane: Warning: Layout \"xdesc/interface.zcd\" can't be read; "
                    "\"PausingGame\" goes on with its defaults"),
              1);
}
