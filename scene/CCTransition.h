// Transitions: scenes that play the change from the scene running now (outgoing) to the
// scene they wrap (incoming), then put the incoming scene in their own place on the stack.
// They are pushed or placed on the stack like any scene.
//
// Notifications, as a plain change gives them too:
//   start:  outgoing onExitTransitionDidStart, incoming onEnter;
//   end:    outgoing onExit (and clean-up when the change removed it from the stack),
//           incoming onEnterTransitionDidFinish.
// No touch or key is dispatched while a transition runs.
//
// Going back with a transition goes through the director's stack:
//     director->removeLastScene();                       // the scene being left
//     unsigned n = director->getSceneStackCount();       // none left: director->end()
//     CCScene* t = CCTransitionCrossFade::create(0.5f, director->getSceneAt(n - 1));
//     director->removeLastScene();                       // the revealed scene ...
//     director->insertScene(n - 1, t);                   // ... gives its place to t
//     director->setNextScene(t, true);                   // the scene left is cleaned up
#pragma once

#include <vector>

#include "scene/CCScene.h"
#include "scene/ccTypes.h"

namespace scenegraph {

class CCLayerColor;
class CCRenderTexture;
class CCSpriteBatchNode;
class CCSprite;

class CCTransitionScene : public CCScene {
public:
    // Null (logged) without an incoming scene, or when it is the scene running now.
    static CCTransitionScene* create(float duration, CCScene* scene);
    ~CCTransitionScene() override;
    virtual bool initWithDuration(float duration, CCScene* scene);

    bool isTransition() const override { return true; }
    CCScene* getInScene() const { return m_pInScene; }
    CCScene* getOutScene() const { return m_pOutScene; }
    float getDuration() const { return m_fDuration; }
    // 0 at the start to 1 at the end.
    float getProgress() const;
    bool isFinished() const { return m_bFinished; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    // Draws the two scenes, the incoming one on top unless the kind says otherwise.
    void draw() override;

    // Ends the transition: the incoming scene takes the transition's place and becomes the
    // running scene (at once, in the frame this is called).
    void finish();
    void hideOutShowIn();

protected:
    // Called with the progress at the start and at every frame until the end.
    virtual void updateTransition(float progress) {}
    virtual bool isInSceneOnTop() const { return true; }

    CCScene* m_pInScene = nullptr;   // retained
    CCScene* m_pOutScene = nullptr;  // retained
    float m_fDuration = 0.f;
    float m_fElapsed = 0.f;
    bool m_bFinished = false;
    bool m_bCleanupOutScene = false;
};

// Fades the outgoing scene to a colour (black unless given), then the incoming one in.
class CCTransitionFade : public CCTransitionScene {
public:
    static CCTransitionFade* create(float duration, CCScene* scene);
    static CCTransitionFade* create(float duration, CCScene* scene, const ccColor3B& color);
    bool initWithDuration(float duration, CCScene* scene, const ccColor3B& color);
    using CCTransitionScene::initWithDuration;

    void onEnter() override;
    void onExit() override;
    // The cover's opacity at a progress: up to 255 at the half, back to 0 at the end.
    static unsigned char coverOpacity(float progress);

protected:
    void updateTransition(float progress) override;

    ccColor3B m_tColor = {0, 0, 0};
    CCLayerColor* m_pCover = nullptr;  // a child while running
    bool m_bSwapped = false;
};

// Blends the two scenes: the incoming scene is drawn, and over it the outgoing scene, drawn
// into a texture, with an opacity falling from full to none.
class CCTransitionCrossFade : public CCTransitionScene {
public:
    static CCTransitionCrossFade* create(float duration, CCScene* scene);

    void onEnter() override;
    void onExit() override;
    void draw() override;

protected:
    CCRenderTexture* m_pOutTexture = nullptr;  // retained; null without OpenGL
};

// The outgoing scene, cut into tiles, is removed tile by tile towards the top-right corner:
// each tile shrinks around its centre and vanishes. The incoming scene shows beneath.
class CCTransitionFadeTR : public CCTransitionScene {
public:
    static CCTransitionFadeTR* create(float duration, CCScene* scene);
    bool initWithDuration(float duration, CCScene* scene) override;

    void onEnter() override;
    void onExit() override;
    void draw() override;

    // Tiles across and up (12 rows, columns by the aspect of the screen).
    int getGridColumns() const { return m_nColumns; }
    int getGridRows() const { return m_nRows; }
    // How large a tile still is at a progress: 1 whole, 0 gone.
    virtual float tileScale(int column, int row, float progress) const;

protected:
    bool isInSceneOnTop() const override { return false; }
    void updateTransition(float progress) override;

    int m_nColumns = 1;
    int m_nRows = 1;
    float m_fProgress = 0.f;
    CCRenderTexture* m_pOutTexture = nullptr;  // retained; null without OpenGL
    CCSpriteBatchNode* m_pTiles = nullptr;     // retained; the tiles of the outgoing scene
    std::vector<CCSprite*> m_tiles;            // children of m_pTiles, row by row
};

// As CCTransitionFadeTR, towards the bottom-left corner: the top-right tiles go first.
class CCTransitionFadeBL : public CCTransitionFadeTR {
public:
    static CCTransitionFadeBL* create(float duration, CCScene* scene);
    float tileScale(int column, int row, float progress) const override;
};

}  // namespace scenegraph
