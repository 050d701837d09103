/*
 * Puts small boards on plain scene nodes and reads back what each layer holds. The fixture writes
 * a sprite list into a temporary directory, with rectangles that encode mood and kind, so a test
 * can tell from FrameInfo() which sprite an object shows. Show() builds a level from text and
 * attaches a ShownSession to the fixture's six layers; touches go through that session, and the
 * tests then look at the layers' children. The session has to go before the layers are released,
 * because it takes its objects out of them. A separate test covers loading and caching of asset
 * textures.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/sprite_list.h"
#include "data/zpk_container.h"
#include "view/asset_texture.h"
#include "game/game_test_support.h"
#include "support/shown_session.h"
#include "scene/CCNode.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTextureCache.h"
#include "support/temp_dir.h"

using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A board shown on plain nodes, with a sprite list whose rectangles tell the sprites apart
// (x = mood, y = a kind number).
class ShownBoard : public testing::Test {
protected:
    void SetUp() override {
        ZPK_ResetForTests();
        SetResourceDirectory("assets/");
        std::string list = "[normal]$spr_maprect:{\"m\",0,0,100,100}$spr_chain_m:{\"c\",0,9,10,10}";
        for (int m = 1; m <= 9; ++m) {
            const std::string n = std::to_string(m);
            // In y, 1 marks a face, 2 a mask and 3 to 5 the eyes entries x, r and dr. Eyes of the
            // r entry at mood 4 therefore have their rectangle at (4, 4).
            list += "$spr_smile_" + n + ":{\"f\"," + n + ",1,10,10}";
            list += "$spr_smask_" + n + ":{\"k\"," + n + ",2,10,10}";
            list += "$spr_eyes_" + n + "x:{\"e\"," + n + ",3,10,10}";
            list += "$spr_eyes_" + n + "r:{\"e\"," + n + ",4,10,10}";
            list += "$spr_eyes" + n + "dr:{\"e\"," + n + ",5,10,10}";
        }
        WriteFile("assets/xdesc/spritelist.zcd", list);
        SPR_LoadList();
        // Each layer holds the one reference that new gives it, and TearDown() releases it.
        for (scenegraph::CCNode** layer : {&layers_.chains, &layers_.stars, &layers_.masks,
                                        &layers_.faces, &layers_.eyes, &layers_.timers})
            *layer = new scenegraph::CCNode();
    }
    void TearDown() override {
        session_.reset();
        for (scenegraph::CCNode* layer : {layers_.chains, layers_.stars, layers_.masks, layers_.faces,
                                       layers_.eyes, layers_.timers})
            layer->release();
        // The sprite list and quality are shared by the whole test program, so they are put back
        // for the tests that follow.
        SPR_FreeList();
        SPR_SetQuality(SPRQ_NORMAL);
        ZPK_ResetForTests();
    }
    void Show(const std::string& keys, const std::string& field) {
        ZSP_UseMemoryOnly();
        GameLevel* level = BuildLevel(keys + "$field:\"" + field + "\"");
        ASSERT_NE(level, nullptr);
        session_ = std::make_unique<ShownSession>(level, layers_, false);
    }
    // The child of a layer at an index, as a board object.
    const CBaseObj* Child(scenegraph::CCNode* layer, unsigned index) {
        // The cast is unchecked: use this only on layers whose children are board objects.
        return static_cast<const CBaseObj*>(layer->getChildren()->objectAtIndex(index));
    }
    ScopedWorkingDir dir_;
    BoardLayers layers_;
    std::unique_ptr<ShownSession> session_;
};

}  // namespace

TEST_F(ShownBoard, SmilesGoToTheirLayersWithTheirSprites) {
    // Three cells hold smiles and the last one, column 1 of row 1, holds the star. Hence three
    // children in each layer but the stars, which get one.
    Show("$happy:99$decay:1000$chmod:7$chlen:2", ">>3O <>6O\n>_5S =+--");
    EXPECT_EQ(layers_.faces->getChildrenCount(), 3u);
    EXPECT_EQ(layers_.eyes->getChildrenCount(), 3u);
    EXPECT_EQ(layers_.masks->getChildrenCount(), 3u);
    EXPECT_EQ(layers_.timers->getChildrenCount(), 3u);
    EXPECT_EQ(layers_.chains->getChildrenCount(), 3u);
    EXPECT_EQ(layers_.stars->getChildrenCount(), 1u);
    CSmile* first = session_->SmileAt(0, 0);
    EXPECT_FLOAT_EQ(first->FrameInfo().x, 3);
    EXPECT_FLOAT_EQ(first->FrameInfo().y, 1);
    const CBaseObj* eyes = Child(layers_.eyes, 0);
    EXPECT_FLOAT_EQ(eyes->FrameInfo().y, 4);                    // looking right
    // Children keep the order of the field, so index 2 is the smile that starts the second row.
    EXPECT_FLOAT_EQ(Child(layers_.eyes, 2)->FrameInfo().y, 5);  // down-right
    // Placed at the cell centres: a 2 x 2 board of square cells.
    const scenegraph::CCPoint centre = CellCentre(session_->Board().Layout(), 0, 0);
    EXPECT_FLOAT_EQ(first->getPosition().x, centre.x);
    EXPECT_FLOAT_EQ(eyes->getPosition().y, centre.y);
    const CBaseObj* marker = Child(layers_.chains, 0);
    // A marker exists from the start for each smile and stays hidden until its smile is in a
    // chain.
    EXPECT_FALSE(marker->isVisible());
    // Without shader effects the marker pulses in the light colour (here black).
    EXPECT_EQ(const_cast<CBaseObj*>(marker)->numberOfRunningActions(), 1u);
    EXPECT_EQ(const_cast<CBaseObj*>(marker)->getColor().r, 0);

    // A tap: 3 -> 4 swaps face, mask, timer and eyes to mood 4.
    session_->Touch(0, 0, 0);
    EXPECT_FLOAT_EQ(first->FrameInfo().x, 4);
    EXPECT_FLOAT_EQ(eyes->FrameInfo().x, 4);
    EXPECT_FLOAT_EQ(Child(layers_.masks, 0)->FrameInfo().x, 4);
    // Up to 7: the pushed neighbour is at 8 by then, and the two make a chain whose markers
    // show.
    session_->Touch(0, 0, 0);
    session_->Touch(0, 0, 0);
    // After the third tap the first smile is at 6 and no chain exists yet; the fourth takes it to
    // 7.
    EXPECT_TRUE(ChainList(session_->Session()).empty());
    session_->Touch(0, 0, 0);
    EXPECT_EQ(ChainList(session_->Session()).size(), 1u);
    EXPECT_TRUE(Child(layers_.chains, 0)->isVisible());
    EXPECT_TRUE(Child(layers_.chains, 1)->isVisible());

    CaptureStdout();
    session_.reset();
    const std::string log = GetCapturedStdout();
    // The log counts columns and rows from 1, so cell (0, 0) reads [01, 01].
    EXPECT_THAT(log, HasSubstr("Destroying OBJ_Smile at [01, 01]...\n"));
    EXPECT_THAT(log, HasSubstr("Destroying OBJ_SEyes at [01, 01]...\n"));
    EXPECT_THAT(log, HasSubstr("Destroying OBJ_Chain at [02, 01]...\n"));
    EXPECT_THAT(log, HasSubstr("Destroying OBJ_OStar at [02, 02]...\n"));
    // The layers are still alive here, so empty layers show that the session removed its own
    // objects.
    EXPECT_EQ(layers_.faces->getChildrenCount(), 0u);
    EXPECT_EQ(layers_.chains->getChildrenCount(), 0u);
}

TEST_F(ShownBoard, AssetTexturesComeFromTheCacheAfterTheFirstLoad) {
    WriteFile("assets/sprites/gray.png", ReadFileText(std::string(GLEAMIX_SOURCE_DIR) +
                                                      "/tests/render_headless/data/gray3x3.png"));
    WriteFile("assets/sprites/broken.png", "not an image");
    scenegraph::CCTexture2D* texture = LoadAssetTexture("sprites/gray.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3u);
    // The same pointer, not just an equal image, shows that nothing was loaded twice.
    EXPECT_EQ(LoadAssetTexture("sprites/gray.png"), texture);
    EXPECT_EQ(LoadAssetTexture("sprites/missing.png"), nullptr);
    // The capture only keeps the decoder's complaint out of the test output; its text is not
    // checked.
    CaptureStdout();
    EXPECT_EQ(LoadAssetTexture("sprites/broken.png"), nullptr);
    GetCapturedStdout();
    // The cache is shared, so it is emptied to keep these textures out of later tests.
    scenegraph::CCTextureCache::sharedTextureCache()->removeAllTextures();
}
