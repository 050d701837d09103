/*
 * Plays a change of scene by holding both scenes retained and drawing them itself until the end.
 * Frame time enters through update, becomes a progress from 0 to 1, and goes to updateTransition,
 * which each effect overrides as it needs; at 1, finish asks the director to put the incoming
 * scene in the transition's place. Effects build their cover, texture or tiles in onEnter before
 * calling the base onEnter, because that one already calls updateTransition(0), and drop them in
 * onExit before the base onExit. The texture effects fall back to the plain draw when they have no
 * texture.
 */
#include "scene/CCTransition.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "scene/CCDirector.h"
#include "scene/CCLayerColor.h"
#include "scene/CCRenderTexture.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTouchDispatcher.h"
#include "scene/ccGLStateCache.h"

namespace scenegraph {

namespace {

// Steps of the frame clock add up with rounding: this close to the end is the end.
constexpr float kEndSlack = 1e-5f;

// Settles ownership after construction and init: on success the object is autoreleased, so a
// caller who wants to keep it must retain it. On failure the reference from new is given up here
// and the caller gets null.
template <class T>
T* Finish(T* object, bool ok) {
    if (ok) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

// Undoes what an effect did to a scene, such as the fade hiding the outgoing one. The outgoing
// scene may still be on the stack and be shown again later, so it is reset as well as the incoming
// one.
void ResetScene(CCScene* scene) {
    scene->setVisible(true);
    scene->setPosition(CCPoint(0, 0));
    scene->setScale(1.f);
    scene->setRotation(0.f);
}

// The outgoing scene as the screen would show it (opaque black where nothing is drawn).
void RenderScene(CCRenderTexture* target, CCScene* scene) {
    target->beginWithClear(0.f, 0.f, 0.f, 1.f);
    scene->visit();
    target->end();
}

}  // namespace

// --- CCTransitionScene

CCTransitionScene* CCTransitionScene::create(float duration, CCScene* scene) {
    auto* transition = new CCTransitionScene();
    return Finish(transition, transition->initWithDuration(duration, scene));
}

CCTransitionScene::~CCTransitionScene() {
    CC_SAFE_RELEASE(m_pInScene);
    CC_SAFE_RELEASE(m_pOutScene);
}

bool CCTransitionScene::initWithDuration(float duration, CCScene* scene) {
    if (!scene) {
        CCLOG("zorvane: Error: a transition needs an incoming scene");
        return false;
    }
    if (!CCScene::init()) return false;
    CCScene* outgoing = CCDirector::sharedDirector()->getRunningScene();
    if (scene == outgoing) {
        CCLOG("zorvane: Error: a transition cannot lead to the scene already running");
        return false;
    }
    if (!outgoing) outgoing = CCScene::create();  // the first scene comes from nothing
    // A negative, infinite or NaN duration becomes 0. Progress then reads 1 at once, so the first
    // update finishes the transition and getProgress never divides by zero.
    m_fDuration = std::isfinite(duration) && duration > 0.f ? duration : 0.f;
    m_pInScene = scene;
    m_pInScene->retain();
    m_pOutScene = outgoing;
    m_pOutScene->retain();
    return true;
}

float CCTransitionScene::getProgress() const {
    // With a duration of 0.5, an elapsed time of 0.125 gives 0.25, while 0.499995 already counts
    // as 1. Without the slack, a rounded sum just short of the duration would cost one more frame.
    if (m_bFinished || m_fDuration <= 0.f || m_fElapsed >= m_fDuration - kEndSlack) return 1.f;
    return std::max(0.f, m_fElapsed / m_fDuration);
}

void CCTransitionScene::onEnter() {
    CCScene::onEnter();
    CCDirector* director = CCDirector::sharedDirector();
    // Read now: the director forgets once the change is made.
    m_bCleanupOutScene = director->isSendCleanupToScene();
    // Done before either scene is notified, so claimers in the outgoing scene hear their
    // cancellations before onExitTransitionDidStart.
    director->getTouchDispatcher()->setDispatchEvents(false);
    m_fElapsed = 0.f;
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
    scheduleUpdate();
    // Puts the effect in its starting state before the first timed step. What an override touches
    // must exist by now.
    updateTransition(0.f);
}

// Runs on the normal end and on an early leave alike, so touches are switched back on in both
// cases. The outgoing scene always leaves here; m_bFinished decides whether the incoming one is
// told that it has arrived or has to leave too.
void CCTransitionScene::onExit() {
    CCScene::onExit();
    unscheduleUpdate();
    CCDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
    m_pOutScene->onExit();
    if (m_bFinished) {
        m_pInScene->onEnterTransitionDidFinish();
    } else {
        // Left before the end (the director ended): the incoming scene leaves with us.
        m_pInScene->onExit();
    }
}

void CCTransitionScene::cleanup() {
    CCScene::cleanup();
    if (m_bCleanupOutScene) m_pOutScene->cleanup();
    // Unfinished, the incoming scene is on no stack: nobody else would clean it up.
    if (!m_bFinished) m_pInScene->cleanup();
}

void CCTransitionScene::update(float dt) {
    if (m_bFinished) return;
    m_fElapsed += dt;
    const float progress = getProgress();
    // The effect sees the final progress of 1 before finish resets the scenes and hands over.
    updateTransition(progress);
    if (progress >= 1.f) finish();
}

void CCTransitionScene::draw() {
    if (isInSceneOnTop()) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

void CCTransitionScene::hideOutShowIn() {
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void CCTransitionScene::finish() {
    if (m_bFinished) return;
    // Set before the director is asked for the change: onExit and cleanup read this flag to tell a
    // completed transition from an abandoned one, and a second call to finish returns early.
    m_bFinished = true;
    unscheduleUpdate();
    ResetScene(m_pInScene);
    ResetScene(m_pOutScene);
    CCDirector* director = CCDirector::sharedDirector();
    const unsigned int count = director->getSceneStackCount();
    // The replacement is meant for the transition's own place on the stack. If another scene lies
    // on top, going on would replace that one instead.
    if (count == 0 || director->getSceneAt(count - 1) != this) {
        CCLOG("zorvane: Warning: a finished transition is not the top scene; nothing replaced");
        return;
    }
    director->replaceScene(m_pInScene);
}

// --- CCTransitionFade

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene) {
    return create(duration, scene, ccc3(0, 0, 0));
}

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene, const ccColor3B& color) {
    auto* transition = new CCTransitionFade();
    return Finish(transition, transition->initWithDuration(duration, scene, color));
}

bool CCTransitionFade::initWithDuration(float duration, CCScene* scene, const ccColor3B& color) {
    if (!CCTransitionScene::initWithDuration(duration, scene)) return false;
    m_tColor = color;
    return true;
}

// Rises over the first half and falls over the second: 0.25 gives 0.5 * 255 = 127.5, rounded to
// 128; 0.5 gives 255; 0.75 gives 128 again. Progress outside 0 to 1 is clamped, so the result fits
// the byte.
unsigned char CCTransitionFade::coverOpacity(float progress) {
    const float p = std::min(1.f, std::max(0.f, progress));
    const float cover = p < 0.5f ? p * 2.f : (1.f - p) * 2.f;
    return (unsigned char)std::lround(cover * 255.f);
}

void CCTransitionFade::onEnter() {
    m_bSwapped = false;
    m_pCover = CCLayerColor::create(ccc4(m_tColor.r, m_tColor.g, m_tColor.b, 0));
    if (m_pCover) addChild(m_pCover, 2);
    // Only the outgoing scene may show until the half, although the base draws the incoming one on
    // top.
    m_pInScene->setVisible(false);
    CCTransitionScene::onEnter();
}

void CCTransitionFade::onExit() {
    if (m_pCover) removeChild(m_pCover, true);
    // The pointer holds no reference of its own, so it must not outlive the removal of the child.
    m_pCover = nullptr;
    CCTransitionScene::onExit();
}

void CCTransitionFade::updateTransition(float progress) {
    if (m_pCover) m_pCover->setOpacity(coverOpacity(progress));
    // Tested with >= because a frame may jump past the half, say from 0.45 to 0.6. The flag makes
    // the swap happen once, at the first step where the cover has passed its peak or stands at it.
    if (!m_bSwapped && progress >= 0.5f) {
        m_bSwapped = true;
        hideOutShowIn();
    }
}

// --- CCTransitionCrossFade

CCTransitionCrossFade* CCTransitionCrossFade::create(float duration, CCScene* scene) {
    auto* transition = new CCTransitionCrossFade();
    return Finish(transition, transition->initWithDuration(duration, scene));
}

void CCTransitionCrossFade::onEnter() {
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    // Drops a texture left from an earlier entry, so that entering again does not leak it.
    CC_SAFE_RELEASE_NULL(m_pOutTexture);
    m_pOutTexture = CCRenderTexture::create(size.width, size.height);
    CC_SAFE_RETAIN(m_pOutTexture);
    if (m_pOutTexture) {
        // The outgoing picture weighs (1 - progress) over the incoming one, whatever the
        // texture's own alpha says.
        m_pOutTexture->getSprite()->setBlendFunc(
            ccBlendFuncMake(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA));
    }
    CCTransitionScene::onEnter();
}

void CCTransitionCrossFade::onExit() {
    CC_SAFE_RELEASE_NULL(m_pOutTexture);
    CCTransitionScene::onExit();
}

void CCTransitionCrossFade::draw() {
    if (!m_pOutTexture) {
        CCTransitionScene::draw();
        return;
    }
    m_pInScene->visit();
    // Drawn anew each frame, so the picture follows the outgoing scene's current state instead of
    // freezing it at the start.
    RenderScene(m_pOutTexture, m_pOutScene);
    // The constant alpha feeds the blend function chosen in onEnter. At progress 0.25 the result
    // is 0.75 of the outgoing picture plus 0.25 of the incoming scene already on the screen.
    glBlendColor(0.f, 0.f, 0.f, 1.f - getProgress());
    m_pOutTexture->visit();
}

// --- CCTransitionFadeTR and CCTransitionFadeBL

namespace {

// The share of the transition during which one tile shrinks away.
constexpr float kTileWindow = 0.25f;

// f: where the tile lies along the sweep, 0 (goes first) to 1 (goes last).
float SweepScale(float f, float progress) {
    const float p = std::min(1.f, std::max(0.f, progress));
    // A tile starts shrinking when p * 1.25 passes f and is gone when it reaches f + 0.25. For f =
    // 0.5 that is from p = 0.4 to p = 0.6, with s = (0.75 - 0.625) / 0.25 = 0.5 at p = 0.5. The
    // factor 1 + kTileWindow makes every tile whole at 0 and gone at 1.
    const float s = (f + kTileWindow - p * (1.f + kTileWindow)) / kTileWindow;
    return std::min(1.f, std::max(0.f, s));
}

}  // namespace

CCTransitionFadeTR* CCTransitionFadeTR::create(float duration, CCScene* scene) {
    auto* transition = new CCTransitionFadeTR();
    return Finish(transition, transition->initWithDuration(duration, scene));
}

bool CCTransitionFadeTR::initWithDuration(float duration, CCScene* scene) {
    if (!CCTransitionScene::initWithDuration(duration, scene)) return false;
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    m_nRows = 12;
    // Keeps tiles roughly square: a 480 by 320 window gives 12 * 1.5 = 18 columns. A very narrow
    // window still gets one column.
    m_nColumns = std::max(1, int(12.f * size.width / size.height));
    return true;
}

// Tiles on one diagonal share the same f and shrink together. In an 18 by 12 grid, f runs from
// 1/30 at the bottom-left tile to 29/30 at the top-right one.
float CCTransitionFadeTR::tileScale(int column, int row, float progress) const {
    // From the bottom-left corner towards the top-right one.
    const float f = (float(column) + float(row) + 1.f) / float(m_nColumns + m_nRows);
    return SweepScale(f, progress);
}

float CCTransitionFadeBL::tileScale(int column, int row, float progress) const {
    const float f = (float(column) + float(row) + 1.f) / float(m_nColumns + m_nRows);
    // Mirroring f reverses the sweep; the grid, the tiles and the drawing are inherited, and
    // updateTransition reaches this override through the virtual call.
    return SweepScale(1.f - f, progress);
}

CCTransitionFadeBL* CCTransitionFadeBL::create(float duration, CCScene* scene) {
    auto* transition = new CCTransitionFadeBL();
    return Finish(transition, transition->initWithDuration(duration, scene));
}

void CCTransitionFadeTR::onEnter() {
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CC_SAFE_RELEASE_NULL(m_pOutTexture);
    CC_SAFE_RELEASE_NULL(m_pTiles);
    m_tiles.clear();
    m_pOutTexture = CCRenderTexture::create(size.width, size.height);
    CC_SAFE_RETAIN(m_pOutTexture);
    if (m_pOutTexture) {
        CCTexture2D* texture = m_pOutTexture->getTexture();
        m_pTiles = CCSpriteBatchNode::createWithTexture(texture, unsigned(m_nColumns * m_nRows));
        m_pTiles->retain();
        m_pTiles->setBlendFunc(ccBlendFuncMake(GL_ONE, GL_ZERO));  // tiles replace what is below
        const CCSize textureSize = texture->getContentSize();
        // Texture units per window unit. If the texture is 960 wide for a window of 480, kx is 2:
        // a tile's rectangle is cut twice as wide and the sprite is scaled by 1/2 to cover its
        // place exactly.
        const float kx = textureSize.width / size.width, ky = textureSize.height / size.height;
        const float tileW = size.width / float(m_nColumns), tileH = size.height / float(m_nRows);
        for (int row = 0; row < m_nRows; ++row) {
            for (int column = 0; column < m_nColumns; ++column) {
                // The framebuffer's first row is the screen's bottom one.
                CCSprite* tile = CCSprite::createWithTexture(
                    texture, CCRect(float(column) * tileW * kx, float(row) * tileH * ky, tileW * kx,
                                    tileH * ky));
                tile->setFlipY(true);
                tile->setPosition(
                    CCPoint((float(column) + 0.5f) * tileW, (float(row) + 0.5f) * tileH));
                tile->setScaleX(1.f / kx);
                tile->setScaleY(1.f / ky);
                m_pTiles->addChild(tile);
                // The pointers are not retained here; the batch node keeps the tiles alive. The
                // order of insertion must stay row by row, as updateTransition finds a tile at row
                // * m_nColumns + column.
                m_tiles.push_back(tile);
            }
        }
    }
    CCTransitionScene::onEnter();
}

void CCTransitionFadeTR::onExit() {
    // Cleared first, since releasing the batch node may free the tiles these pointers lead to.
    m_tiles.clear();
    CC_SAFE_RELEASE_NULL(m_pTiles);
    CC_SAFE_RELEASE_NULL(m_pOutTexture);
    CCTransitionScene::onExit();
}

void CCTransitionFadeTR::updateTransition(float progress) {
    m_fProgress = progress;
    if (m_tiles.empty() || !m_pOutTexture) return;
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    const CCSize textureSize = m_pOutTexture->getTexture()->getContentSize();
    const float kx = textureSize.width / size.width, ky = textureSize.height / size.height;
    for (int row = 0; row < m_nRows; ++row) {
        for (int column = 0; column < m_nColumns; ++column) {
            CCSprite* tile = m_tiles[size_t(row * m_nColumns + column)];
            const float s = tileScale(column, row, progress);
            // A tile scaled to nothing is hidden outright.
            tile->setVisible(s > 0.f);
            // The shrink factor is combined with the correction for texture size, so s = 1
            // restores exactly the scale set in onEnter.
            tile->setScaleX(s / kx);
            tile->setScaleY(s / ky);
        }
    }
}

void CCTransitionFadeTR::draw() {
    if (!m_pTiles) {
        CCTransitionScene::draw();
        return;
    }
    // The incoming scene must be on the screen before the tiles, which overwrite it where they
    // still stand and leave it visible around them as they shrink.
    m_pInScene->visit();
    RenderScene(m_pOutTexture, m_pOutScene);
    m_pTiles->visit();
}

}  // namespace scenegraph
