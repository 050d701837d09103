// Every text of the shipped game fits the room its panel has, in English and Russian, in an
// 800 x 480 window and a 1280 x 800 one: the intro's level number, title and variant name for
// every level and variant of the shipped mission, the level select's variant captions, the
// loss card's line and the win card's figures (at their widest), and the pause card's
// buttons with the keyboard's ring around them inside its stitched border. Screenshots of
// the level select in every variant and of level 36's intro go to the build folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/language.h"
#include "support/screen_looks.h"
#include "data/profile.h"
#include "game/game_level.h"
#include "scene/CCArray.h"
#include "scene/CCDirector.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCMenuItem.h"
#include "scene/CCScene.h"
#include "screens/label_fit.h"
#include "screens/level_intro_layer.h"
#include "screens/level_select.h"
#include "screens/loss_layer.h"
#include "screens/pause_layer.h"
#include "screens/win_layer.h"
#include "screens_render/layer_support.h"

using namespace scenegraph;

namespace {

// The focus ring's margin around a button (screens/screens.cpp draws it so).
constexpr float kRingMargin = 14;

class TextFit : public layer_test::LayerTest, public testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LNG_SetLanguage(GetParam().language);
        setFrame(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        LayerTest::TearDown();
        LNG_SetLanguage(LNG_ENGLISH);
    }
};

std::vector<CCLabelBMFont*> LabelsOf(CCNode* layer) {
    std::vector<CCLabelBMFont*> labels;
    CCArray* children = layer->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (auto* label = dynamic_cast<CCLabelBMFont*>(children->objectAtIndex(i)))
            labels.push_back(label);
    return labels;
}

LevelFigures WidestFigures() {
    LevelFigures figures;
    figures.known = true;
    figures.timeMs = 5999000;  // 99:59
    figures.taps = figures.turns = 65535;
    return figures;
}

}  // namespace

TEST_P(TextFit, EveryIntroTextOfTheShippedMissionFitsTheBanner) {
    const int levels = CountMissionLevels(1);
    ASSERT_GT(levels, 30);
    const float room = IntroBannerTextRoom();
    for (int n = 1; n <= levels; ++n)
        for (uint8_t variant = 0; variant < 3; ++variant) {
            GameLevel* level = LoadGameLevel(1, uint16_t(n), variant);
            ASSERT_NE(level, nullptr) << n;
            const std::string title = level->hasTitle ? level->title : std::string();
            ReleaseGameLevel(level);
            CBegGameLayer* intro =
                CBegGameLayer::create(uint16_t(n), variant, title.c_str(), nullptr);
            ASSERT_NE(intro, nullptr);
            const std::vector<CCLabelBMFont*> labels = LabelsOf(intro);
            ASSERT_EQ(labels.size(), 3u) << "number, title and variant";
            for (CCLabelBMFont* label : labels) {
                EXPECT_LE(DrawnSize(label).width, room + 0.5f)
                    << "level " << n << " variant " << int(variant) << ": \"" << label->getString()
                    << "\"";
                EXPECT_GT(label->getScale(), 0.45f) << "still readable: " << label->getString();
            }
            if (n == 36 && variant == 0) {  // the longest number with a long title
                Show(intro);
                Screenshot(std::string("intro_level36_") + GetParam().name);
            }
        }
}

TEST_P(TextFit, TheVariantCaptionsFitTheLevelSelect) {
    for (uint8_t variant = 0; variant < 3; ++variant) {
        ZSP_Get()->lastVariant = variant;
        runScene(CCScene::create());
        ASSERT_TRUE(ShowLevelSelect());
        Frames(20);
        CLevelSelectScene* select = CLevelSelectScene::Open();
        ASSERT_NE(select, nullptr);
        CCLabelBMFont* caption = select->variantCaption();
        ASSERT_NE(caption, nullptr);
        EXPECT_FALSE(std::string(caption->getString()).empty()) << int(variant);
        const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
        EXPECT_LE(DrawnSize(caption).width, 0.8f * visible.width + 0.5f) << caption->getString();
        Screenshot("level_select_variant" + std::to_string(variant) + "_" + GetParam().name);
        select->close();
        Frames(20);
    }
}

TEST_P(TextFit, TheLossLineAndTheWidestWinFiguresFitTheirCards) {
    FallenSmile fallen;
    fallen.known = true;
    fallen.box = CCRect(20, 20, 100, 100);
    CLosGameLayer* loss =
        CLosGameLayer::create(layer_test::Help, layer_test::Retry, layer_test::Leave, fallen);
    ASSERT_NE(loss, nullptr);
    ASSERT_NE(loss->Cause(), nullptr);
    EXPECT_LE(DrawnSize(loss->Cause()).width,
              loss->Panel()->getContentSize().width - 2 * kCardBorder + 0.5f);

    WinResult result;
    result.retryAction = layer_test::Retry;
    result.exitAction = layer_test::Leave;
    CWinGameLayer* win = CWinGameLayer::create(result, WidestFigures);
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->Figures(), nullptr);
    const std::string text = win->Figures()->getString();
    EXPECT_NE(text.find("99:59"), std::string::npos) << text;
    EXPECT_NE(text.find("65535"), std::string::npos) << text;
    EXPECT_LE(DrawnSize(win->Figures()).width,
              win->Panel()->getContentSize().width - 2 * kCardBorder + 0.5f);
}

TEST_P(TextFit, ThePauseButtonsAndTheirRingStayInsideTheCard) {
    CPausingLayer* pause = CPausingLayer::create(layer_test::Resume, layer_test::Retry,
                                                 layer_test::Leave, layer_test::Help);
    ASSERT_NE(pause, nullptr);
    Show(pause);
    const CCSize card = pause->Panel()->getContentSize();
    const CCRect inside(kCardBorder, kCardBorder, card.width - 2 * kCardBorder,
                        card.height - 2 * kCardBorder);
    for (unsigned i = 0; i < 4; ++i) {
        CCMenuItemSprite* button = pause->Button(i);
        ASSERT_NE(button, nullptr);
        // The button's box in the card's space, grown by the ring.
        const CCPoint at = button->getParent()->getPosition();
        const CCSize size = button->getContentSize();
        const CCRect ring(at.x - size.width / 2 - kRingMargin, at.y - size.height / 2 - kRingMargin,
                          size.width + 2 * kRingMargin, size.height + 2 * kRingMargin);
        EXPECT_GE(ring.getMinX(), inside.getMinX()) << i;
        EXPECT_LE(ring.getMaxX(), inside.getMaxX()) << i;
        EXPECT_GE(ring.getMinY(), inside.getMinY()) << i;
        EXPECT_LE(ring.getMaxY(), inside.getMaxY()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, TextFit,
                         LooksAt(1280, 800, "en_1280x800", "ru_1280x800"), LookName);
