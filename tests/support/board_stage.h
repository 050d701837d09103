// A board of the built container laid out as the game scene lays it out, for drawing tests
// and the frame benchmark: the level background, the five batches of board objects with the
// atlases the sprite list names, the timer layer, and the dark overlay, in the scene's
// z-orders; the board's shaders with shader effects on, the polygon wipe with them off.
// Run from the build folder (assets.zpk and the "interface" layouts).
#pragma once

#include <memory>
#include <string>

#include "data/sprite_list.h"
#include "data/zcd_file.h"
#include "game/game_level.h"
#include "view/asset_texture.h"
#include "view/board_display.h"
#include "view/board_objects.h"
#include "view/board_view.h"
#include "support/shown_session.h"
#include "scene/CCLayer.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCSpriteBatchNode.h"
#include "view/timer_wipe.h"

namespace board_stage {

class BoardStage {
public:
    // The level of a mission text (keys and "field"), its quality stepped by qualityObjs
    // from what an 800 x 480 frame chooses; null scene when it cannot be built.
    BoardStage(const std::string& missionText, int qualityObjs, bool shaders) {
        ZCD_FilePtr interfaceFile(ZCD_Load("interface", nullptr, 1));
        ZCD_FilePtr mission(ZCD_LoadFromMemory("xdesc/mission1.zcd",
                                               reinterpret_cast<const uint8_t*>(missionText.data()),
                                               missionText.size(), nullptr));
        if (!mission) return;
        GameLevel* level = BuildGameLevel(interfaceFile.get(), mission.get(), 1, 1, 0);
        if (!level) return;
        scene_ = scenegraph::CCScene::create();
        scene_->retain();
        int smiles = 0;
        for (int i = 0; i < level->CellCount(); ++i) smiles += level->cells[size_t(i)].IsSmile();
        // the batches take their textures at the board's quality
        const BoardLayout layout = LayOutBoard(*level, 800, 480, qualityObjs);
        layers_.chains = Batch("obj_layer01", smiles, 20);
        layers_.stars = Batch("obj_layer02", 9, 30);
        layers_.masks = Batch("obj_layer0F", smiles, 21);
        layers_.faces = Batch("obj_layer03", smiles, 40);
        layers_.eyes = Batch("obj_layer04", smiles, 50);
        layers_.timers = scenegraph::CCLayer::create();
        scene_->addChild(layers_.timers, 51);
        if (level->hasBackground) {
            CBaseObj* background = new CBaseObj(level->backgroundName.c_str());
            background->setPosition(scenegraph::CCPoint(400, 240));
            scenegraph::CCLayer* back = scenegraph::CCLayer::create();
            back->addChild(background);
            background->release();
            scene_->addChild(back, 10);
        }
        scene_->addChild(scenegraph::CCLayerColor::create(scenegraph::ccColor4B{0, 0, 0, 16}), 8000);
        UseFilledPolygonForTimerWipes();
        shown_ = std::make_unique<ShownSession>(level, layers_, shaders, layout);
    }
    ~BoardStage() {
        shown_.reset();
        if (scene_) scene_->release();
    }
    BoardStage(const BoardStage&) = delete;
    BoardStage& operator=(const BoardStage&) = delete;

    scenegraph::CCScene* scene() const { return scene_; }
    GameLevel* level() const { return shown_ ? shown_->Level() : nullptr; }
    ShownSession* shown() const { return shown_.get(); }
    const BoardLayers& layers() const { return layers_; }
    CSmile* smileAt(int column, int row) const {
        return shown_ ? shown_->SmileAt(column, row) : nullptr;
    }

private:
    scenegraph::CCSpriteBatchNode* Batch(const char* spriteName, int capacity, int zOrder) {
        const SpriteDescriptor* d = SPR_GetSprite(spriteName, 0);
        scenegraph::CCTexture2D* texture = d ? LoadAssetTexture(d->path) : nullptr;
        if (!texture) return nullptr;
        scenegraph::CCSpriteBatchNode* batch = scenegraph::CCSpriteBatchNode::createWithTexture(
            texture, unsigned(capacity > 0 ? capacity : 1));
        scene_->addChild(batch, zOrder);
        return batch;
    }

    scenegraph::CCScene* scene_ = nullptr;
    BoardLayers layers_;
    std::unique_ptr<ShownSession> shown_;
};

}  // namespace board_stage
