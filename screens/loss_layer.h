// The loss layer: the board darkens under a fading colour layer, a crying face sheds tears
// from both eyes at intervals, and a panel tells that the level is lost with three buttons
// (help, replay, leave). Section "GameLvlLose" of "interface".
#pragma once

#include "game/level_result.h"
#include "screens/result_panel.h"
#include "screens/screen_layout.h"

class CDimLayer;
namespace scenegraph {
class CCLabelBMFont;
class CCLayerColor;
class CCSpriteFrame;
}  // namespace scenegraph

// One point of a tear's way down the face: where it is (top-left fractions of the face's
// box), how it is turned, sized and faded, and the time: for waypoint 0 the period between
// two tears of that eye, for the others how long the move to it takes.
struct TearWaypoint {
    float x = 0.5f, y = 0.24f;
    float rotation = 170.f;
    float scale = 0.5f;
    float opacity = 0.2f;  // fraction of 255
    float time = 10.f;
};

enum TearEye { kLeftEye = 0, kRightEye = 1 };

// The smile whose fall lost the level, in design points: the veil leaves it clear, a ring
// marks it, and the card and the crying face move aside so they do not cover it.
struct FallenSmile {
    bool known = false;
    scenegraph::CCRect box;  // the smile's cell
};

class CLosGameLayer : public CResultPanelLayer {
public:
    // Null when "interface" cannot be loaded. A null action disables its button; the back key
    // calls the leave action.
    static CLosGameLayer* create(GameAction help, GameAction retry, GameAction leave,
                                 const FallenSmile& fallen = {});
    ~CLosGameLayer() override;

    scenegraph::CCSprite* Face() const { return m_face; }
    CDimLayer* Darkening() const { return m_darkening; }
    // The ring around the fallen smile and the line saying why the level was lost (null
    // without a fallen smile).
    scenegraph::CCSprite* Marker() const { return m_marker; }
    scenegraph::CCLabelBMFont* Cause() const { return m_cause; }
    // Frames of one cycle of the face's animation and its seconds per frame.
    unsigned FaceFrames() const { return m_faceFrames; }

    // Tear callbacks, run by the face's actions.
    void StartLeftTears();
    void StartRightTears();
    void SpawnLeftTear();
    void SpawnRightTear();
    void RemoveTear(scenegraph::CCNode* tear);

private:
    bool init(GameAction help, GameAction retry, GameAction leave, const FallenSmile& fallen);
    void ShowFallenSmile(const LayoutSection& keys, const FallenSmile& fallen);
    void MoveAsideFrom(const scenegraph::CCRect& box);
    void AddFace(const LayoutSection& keys);
    void StartTears(TearEye eye);
    void SpawnTear(TearEye eye);

    scenegraph::CCSprite* m_face = nullptr;
    CDimLayer* m_darkening = nullptr;
    scenegraph::CCSprite* m_marker = nullptr;
    scenegraph::CCLabelBMFont* m_cause = nullptr;
    unsigned m_faceFrames = 0;
    scenegraph::CCSpriteFrame* m_tear = nullptr;  // retained: the tear's picture, kept as it was
    TearWaypoint m_waypoints[2][4];
    bool m_flips[2][2] = {};  // per eye: flip x, flip y
};
