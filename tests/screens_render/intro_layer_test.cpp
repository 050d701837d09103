// The level intro in a real window: the banner's three slices, the backdrop and the three
// labels built from the "GamingScene" keys (texts formatted safely), the layer ending itself
// after its wait and then handing control back once, and not at all when removed first.
#include <gtest/gtest.h>

#include <string>

#include "scene/CCImage.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteFrame.h"
#include "screens/level_intro_layer.h"
#include "screens/screen_layout.h"
#include "screens_render/layer_support.h"

using namespace scenegraph;
using layer_test::LayerTest;

namespace {

// The callback is a plain function without arguments, so the tests can count its calls only
// through a global.
int g_ended = 0;
void IntroEnded() {
    ++g_ended;
}

// Positions are fractions of the 800 by 480 window with y measured from the top: {0.5, 0.4} puts
// the level label at (400, 288), since 480 * (1 - 0.4) = 288.
const char* const kIntroKeys =
    "[GamingScene]\n"
    "$fnt_intro_wait: 1.5\n"
    "$fnt_intro_lpos: {0.5, 0.4}\n"
    "$fnt_intro_tpos: {0.4, 0.55}\n"
    "$fnt_intro_dpos: {0.6, 0.65}\n"
    "$fnt_intro_lcol: #F26B5B\n"
    "$fnt_intro_tcol: #3D2C4E\n"
    "$fnt_intro_dcol: #2EA99D\n"
    "$fnt_intro_bcol: #102030\n"
    "$fnt_intro_bfad: #1180\n"  // only the low 8 bits count: 0x80
    "$fnt_intro_lnam: \"gui_i-lvnum\"\n"
    "$fnt_intro_ltxt: \"Level %d\"\n"
    "$fnt_intro_tnam: \"gui_i-title\"\n"
    "$fnt_intro_ttxt: \"<< %s >>\"\n"
    "$fnt_intro_dnam: \"gui_i-varnt\"\n"
    "$fnt_intro_dtxt: {\"Morning\", \"Afternoon %d\", \"Evening\"}\n";

// Gives null unless exactly one node sits at that z and it is a label, so a duplicate label fails
// a test just as a missing one does.
CCLabelBMFont* LabelAt(CCNode* layer, int z) {
    std::vector<CCNode*> nodes = layer_test::ChildrenAtZ(layer, z);
    return nodes.size() == 1 ? dynamic_cast<CCLabelBMFont*>(nodes[0]) : nullptr;
}

// Turns a null label into a readable text, so a comparison fails with a message instead of
// crashing.
std::string Text(CCLabelBMFont* label) {
    return label ? label->getString() : "(no label)";
}

class IntroTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        // The counter outlives each test, so calls counted in an earlier one must be cleared here.
        g_ended = 0;
    }
};

}  // namespace

TEST_F(IntroTest, LabelsBackdropAndBannerFollowTheKeys) {
    WriteInterface(kIntroKeys);
    CBegGameLayer* intro = CBegGameLayer::create(12, 1, "Meadow", IntroEnded);
    Show(intro);
    struct Expected {
        int z;
        const char* text;
        CCPoint at;
        ccColor3B colour;
    };
    // Variants count from 0 but are shown from 1: variant 1 picks the second text, "Afternoon %d",
    // and fills in 2.
    const Expected labels[] = {
        {kIntroLevelZ, "Level 12", CCPoint(400, 288), ccc3(0xF2, 0x6B, 0x5B)},
        {kIntroTitleZ, "<< Meadow >>", CCPoint(320, 216), ccc3(0x3D, 0x2C, 0x4E)},
        {kIntroVariantZ, "Afternoon 2", CCPoint(480, 168), ccc3(0x2E, 0xA9, 0x9D)},
    };
    for (const Expected& e : labels) {
        CCLabelBMFont* label = LabelAt(intro, e.z);
        ASSERT_NE(label, nullptr) << e.text;
        EXPECT_EQ(Text(label), e.text);
        EXPECT_TRUE(layer_test::Near(label->getPosition(), e.at, 0.01f)) << e.text;
        EXPECT_TRUE(layer_test::Near(label->getAnchorPoint(), CCPoint(0.5f, 0.5f)));
        EXPECT_EQ(label->getAlignment(), kCCTextAlignmentCenter);
        EXPECT_TRUE(layer_test::ColourIs(label->getColor(), e.colour.r, e.colour.g, e.colour.b));
    }
    std::vector<CCNode*> backdrops = layer_test::ChildrenAtZ(intro, kIntroBackdropZ);
    ASSERT_EQ(backdrops.size(), 1u);
    CCLayerColor* backdrop = dynamic_cast<CCLayerColor*>(backdrops[0]);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(layer_test::ColourIs(backdrop->getColor(), 0x10, 0x20, 0x30));
    EXPECT_EQ(backdrop->getOpacity(), 0x80);

    // The banner: three slices of "gui_u-panel" centred on the screen, the middle one
    // stretched so the ends sit at 0.3214 and 0.6786 of the width.
    std::vector<CCNode*> slices = layer_test::ChildrenAtZ(intro, 0);
    ASSERT_EQ(slices.size(), 3u);
    CCSpriteFrame* whole = ListSpriteFrame("gui_u-panel");
    ASSERT_NE(whole, nullptr);
    // The slices are expected to cut the frame into equal thirds, so the texture checks below
    // start from the frame's own origin in its texture.
    const float w = whole->getRect().size.width, third = w / 3;
    const float xs[3] = {0.3214f * 800, 400, 0.6786f * 800};
    // The left slice hangs by its right edge and the right slice by its left edge, so both ends
    // extend outwards from x = 257.12 and x = 542.88 whatever the picture's width.
    const CCPoint anchors[3] = {CCPoint(1, 0.5f), CCPoint(0.5f, 0.5f), CCPoint(0, 0.5f)};
    for (int i = 0; i < 3; ++i) {
        // Indexing by i relies on the slices coming back from left to right, and the cast on
        // nothing but sprites sitting at z 0.
        CCSprite* slice = static_cast<CCSprite*>(slices[i]);
        EXPECT_TRUE(layer_test::Near(slice->getPosition(), CCPoint(xs[i], 240))) << i;
        EXPECT_TRUE(layer_test::Near(slice->getAnchorPoint(), anchors[i])) << i;
        EXPECT_NEAR(slice->getTextureRect().origin.x, whole->getRect().origin.x + i * third, 0.01f);
        EXPECT_NEAR(slice->getTextureRect().size.width, third, 0.01f);
    }
    // Only the middle slice is stretched. If a third were 20 wide, its scale would have to be 14,
    // giving 280.
    EXPECT_NEAR(slices[1]->getScaleX() * third, 300 - third, 0.01f) << "the middle spans 300 - W/3";

    // Drawn: the backdrop darkens the board outside the banner.
    CCImage* frame = nextFrame(0);
    // The point (20, 20) lies far from the banner, so only the half-opaque backdrop can have
    // changed the board's colour there.
    const render_test::Rgba corner = designPixel(frame, 20, 20);
    EXPECT_LT(corner.b, layer_test::kBoardB - 40);
}

TEST_F(IntroTest, TextsAreDataNotFormats) {
    struct Case {
        const char* keys;
        uint16_t level;
        uint8_t variant;
        const char* title;
        int z;
        const char* expected;
    };
    // A format has only its first matching placeholder filled and everything else copied as it
    // stands, so "%s%n%d%x" with level 7 gives "%s%n7%x". Without a usable format the level falls
    // back to "#7" and the variant to "@" and its number from 1. The variant texts count only as a
    // list of three strings: in {"A", 2, "C"} the number spoils the whole list, even though
    // variant 2 would pick "C".
    const Case cases[] = {
        {"$fnt_intro_lnam: \"gui_i-lvnum\"\n", 7, 0, nullptr, kIntroLevelZ, "#7"},
        {"$fnt_intro_lnam: \"gui_i-lvnum\"\n$fnt_intro_ltxt: \"%s%n%d%x\"\n", 7, 0, nullptr,
         kIntroLevelZ, "%s%n7%x"},
        {"$fnt_intro_tnam: \"gui_i-title\"\n$fnt_intro_ttxt: \"%s\"\n", 1, 0, nullptr, kIntroTitleZ,
         "NONAME"},
        {"$fnt_intro_tnam: \"gui_i-title\"\n$fnt_intro_ttxt: \"%d %s %s\"\n", 1, 0, "Hill",
         kIntroTitleZ, "%d Hill %s"},
        // Without a title format the title repeats the level label's text.
        {"$fnt_intro_lnam: \"gui_i-lvnum\"\n$fnt_intro_tnam: \"gui_i-title\"\n", 4, 0, "Hill",
         kIntroTitleZ, "#4"},
        {"$fnt_intro_dnam: \"gui_i-varnt\"\n$fnt_intro_dtxt: {\"A\", \"B\"}\n", 1, 0, nullptr,
         kIntroVariantZ, "@1"},
        {"$fnt_intro_dnam: \"gui_i-varnt\"\n", 1, 2, nullptr, kIntroVariantZ, "@3"},
        {"$fnt_intro_dnam: \"gui_i-varnt\"\n$fnt_intro_dtxt: {\"A\", \"B\", \"C%s\"}\n", 1, 2,
         nullptr, kIntroVariantZ, "C%s"},
        {"$fnt_intro_dnam: \"gui_i-varnt\"\n$fnt_intro_dtxt: {\"A\", 2, \"C\"}\n", 1, 2, nullptr,
         kIntroVariantZ, "@3"},
    };
    // The labels are read straight after create, without showing the layer, so they must be built
    // there from the keys just written.
    for (const Case& c : cases) {
        WriteInterface(std::string("[GamingScene]\n") + c.keys);
        CBegGameLayer* intro = CBegGameLayer::create(c.level, c.variant, c.title, IntroEnded);
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(Text(LabelAt(intro, c.z)), c.expected) << c.keys;
    }
    // A title longer than a label's text buffer is cut at 255 bytes, between characters.
    // 251 letters, a space and "Лу" reach 255 bytes with the second byte of "у" beyond.
    const std::string longTitle(251, 'x');
    WriteInterface(
        "[GamingScene]\n$fnt_intro_tnam: \"gui_i-title\"\n$fnt_intro_ttxt: \"%s Луг %s\"\n");
    // 251 letters, the space and the two bytes of "Л" make 254. The next character needs two bytes
    // and only one is left, so it is dropped whole.
    CBegGameLayer* intro = CBegGameLayer::create(1, 0, longTitle.c_str(), IntroEnded);
    EXPECT_EQ(Text(LabelAt(intro, kIntroTitleZ)), longTitle + " Л");
}

TEST_F(IntroTest, WithoutKeysOnlyTheBannerShowsAndTheIntroEndsAfterTwoAndAHalfSeconds) {
    WriteInterface("[GamingScene]\n");
    CBegGameLayer* intro = CBegGameLayer::create(3, 0, "Hill", IntroEnded);
    Show(intro);
    // Labels whose font key is missing are not created at all, rather than left empty.
    EXPECT_EQ(intro->getChildrenCount(), 4u) << "three slices and the backdrop";
    std::vector<CCNode*> backdrops = layer_test::ChildrenAtZ(intro, kIntroBackdropZ);
    ASSERT_EQ(backdrops.size(), 1u);
    // The backdrop exists even without its keys, but is fully transparent.
    EXPECT_EQ(static_cast<CCLayerColor*>(backdrops[0])->getOpacity(), 0);
    // Fetched while the intro is alive: once it has removed itself, its pointer must not be used,
    // and the later checks go through the scene.
    CCNode* scene = intro->getParent();
    Frames(23, 0.1f);  // 2.3 s
    EXPECT_EQ(intro->getParent(), scene);
    EXPECT_EQ(g_ended, 0);
    Frames(5, 0.1f);  // 2.8 s (an action's first frame starts its clock)
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "the intro removed itself; the board stays";
    EXPECT_EQ(g_ended, 1);
    // Three more seconds are longer than a whole wait, so a repeating timer would be caught.
    Frames(30, 0.1f);
    EXPECT_EQ(g_ended, 1) << "it ends once";
}

TEST_F(IntroTest, AnIntroRemovedEarlyNeverCallsBack) {
    WriteInterface("[GamingScene]\n$fnt_intro_wait: 0.5\n");
    CBegGameLayer* intro = CBegGameLayer::create(3, 0, nullptr, IntroEnded);
    Show(intro);
    // Only 0.2 s of the 0.5 s wait is played, so the end is still pending when the layer is
    // removed.
    Frames(2, 0.1f);
    StartLog();
    // Cleanup stops the layer's running actions, the pending wait among them. The log is started
    // first because the layer may be destroyed within this call.
    intro->removeFromParentAndCleanup(true);  // a tap dismissed it
    Frames(10, 0.1f);
    const std::vector<std::string> log = StopLog();
    EXPECT_EQ(g_ended, 0);
    // One destruction line shows that the interrupted wait does not keep the layer alive.
    EXPECT_EQ(Count(log, "Destroying CBegGameLayer..."), 1);
}

// A layout file that cannot be read is named, and the intro goes on with its defaults.
TEST_F(IntroTest, ABrokenLayoutIsNamedAndTheIntroGoesOnWithItsDefaults) {
    // Logging starts before the file is written, so the warning is caught whether it comes on
    // loading or on creating the layer.
    StartLog();
    // The section header lacks its closing bracket, which makes the whole file unreadable, unlike
    // a readable file that merely lacks keys.
    WriteInterface("[GamingScene\n");
    EXPECT_NE(CBegGameLayer::create(1, 0, nullptr, IntroEnded), nullptr);  // autoreleased
    const std::vector<std::string> log = StopLog();
    EXPECT_EQ(Count(log, "Creating CBegGameLayer [START]"), 1);
    EXPECT_EQ(Count(log,
                    "zorvane: Warning: Layout \"xdesc/interface.zcd\" can't be read; "
                    "\"GamingScene\" goes on with its defaults"),
              1);
}
