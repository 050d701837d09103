/*
 * Shows the lost level: a veil fades in over the board, an animated face sheds tears, and a card
 * offers three buttons. The layer's init reads the layout section, then builds the face, the veil
 * and the card in that order, since the tear timers run on the face and marking the fallen smile
 * changes the veil and moves the card. Each eye has a timer that adds tear sprites to the face; a
 * tear runs through its waypoints and then removes itself. When the fallen smile is known, a
 * pulsing ring marks it, and card and face shift together to cover it less.
 */
#include "screens/loss_layer.h"

#include <algorithm>
#include <cstdio>

#include "data/language.h"
#include "data/saturating_int.h"
#include "data/zcd_file.h"
#include "platform/log.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCAnimate.h"
#include "scene/CCAnimation.h"
#include "scene/CCLayerColor.h"
#include "scene/CCSpriteFrame.h"
#include "scene/CCTexture2D.h"
#include "view/dim_layer.h"

using namespace scenegraph;

namespace {

constexpr const char* kSection = "GameLvlLose";
// Drawing order inside the layer: the ring at 20 lies over the veil at 10, so the veil does not
// dim it, and the face at 100 lies over both.
constexpr int kFaceZ = 100;
constexpr int kDarkeningZ = 10;
constexpr int kMarkerZ = 20;
// The marker ring is drawn a little larger than the smile's cell is high or wide.
constexpr float kMarkerSize = 1.0f;
// The card stays this far from the edges of the visible area when it moves aside.
constexpr float kAsideMargin = 8;

// Share of a rectangle b covers of a.
float Overlap(const CCRect& a, const CCRect& b) {
    // The result is the common area in square points, not a ratio. If a spans x 0 to 10 and b
    // spans 6 to 20, the common width is 4. Rectangles that are apart or merely touch give 0, and
    // testing both signs keeps two negative sides from multiplying to a positive area.
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0;
}

CCRect WorldBox(CCNode* node) {
    // The box is in the parent's coordinates, so comparing it with the smile's box relies on the
    // layer itself being neither moved nor scaled. A null node gives an empty box, which overlaps
    // nothing.
    return node ? node->boundingBox() : CCRect();
}

ResultPanelLook LossLook() {
    ResultPanelLook look{};
    look.section = kSection;
    look.panelSprite = "gui_u-backl";
    look.captionSprite = LNG_GetLanguage() == LNG_RUSSIAN ? "gui_u-los-r" : "gui_u-los-e";
    look.buttonSprites[0] = "gui_u-btn1l";
    look.buttonSprites[1] = "gui_u-btn2l";
    look.buttonSprites[2] = "gui_u-btn3l";
    look.buttonCount = 3;
    look.panelAt = CCPoint(0.5f, 0.4f);
    look.captionAt = CCPoint(0.5f, 0.24f);
    return look;
}

uint8_t OpacityOf(float fraction) {
    // Only the low eight bits survive, so fractions belong in 0 to 1: 0.2 gives 51 and 1 gives
    // 255, but 2 gives 510, which wraps to 254.
    return uint8_t(SaturatingInt(double(fraction) * 255, INT32_MIN, INT32_MAX) & 0xFF);
}

// A waypoint key counts only with all six values floats.
void ReadWaypoint(const LayoutSection& keys, const char* name, TearWaypoint* out) {
    // The order of the six values in the layout key is x, y, rotation, scale, opacity, time.
    // Starting from the values in out keeps the defaults when the key does not count.
    float v[6] = {out->x, out->y, out->rotation, out->scale, out->opacity, out->time};
    keys.Floats(name, v, 6);
    *out = TearWaypoint{v[0], v[1], v[2], v[3], v[4], v[5]};
}

}  // namespace

CLosGameLayer* CLosGameLayer::create(GameAction help, GameAction retry, GameAction leave,
                                     const FallenSmile& fallen) {
    LogPrint("Creating CLosGameLayer [START]");
    CLosGameLayer* layer = new CLosGameLayer();
    // The new layer holds one reference. A failed init gives it up, which destroys the layer; a
    // successful one hands it to the autorelease pool, so the caller must add the layer to a
    // parent or retain it.
    if (!layer->init(help, retry, leave, fallen)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CLosGameLayer::~CLosGameLayer() {
    if (m_tear) m_tear->release();
    LogPrint("Destroying CLosGameLayer...");
}

void CLosGameLayer::AddFace(const LayoutSection& keys) {
    CCPoint faceAt(0.5f, 0.7f);
    keys.FloatPair("spr_anim_spos", &faceAt.x, &faceAt.y);
    int16_t frames[2] = {2, 1};
    keys.ShortPair("spr_anim_fram", &frames[0], &frames[1]);
    float cycle[2] = {2.f, 4.f};
    keys.Floats("spr_anim_time", cycle, 2);

    m_face = CCSprite::create();
    m_face->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_face->setPosition(VisibleArea::Current().TopLeft(faceAt.x, faceAt.y));
    addChild(m_face, kFaceZ);

    CCAnimation* animation = CCAnimation::create();
    const char* pictures[2] = {"gui_u-spr1l", "gui_u-spr2l"};
    CCSpriteFrame* first = nullptr;
    for (int p = 0; p < 2; ++p) {
        CCSpriteFrame* frame = ListSpriteFrame(pictures[p]);
        if (!frame) continue;
        if (!first) first = frame;
        // A picture's count is how many equal frames it holds, so the counts set the rhythm: 2 and
        // 1 give three frames, with the first picture up for two thirds of the cycle. A negative
        // count is taken as 0.
        const int count = std::max<int>(frames[p], 0);
        for (int i = 0; i < count; ++i) animation->addSpriteFrame(frame);
    }
    // The face shows its first picture at once: its box places the tears.
    if (first) m_face->setDisplayFrame(first);
    m_faceFrames = unsigned(animation->getFrames()->count());
    if (m_faceFrames == 0) return;  // nothing to animate (and no division by 0 frames)
    // The cycle length is drawn once per layer and shared out among the frames: a cycle of 3 s
    // over three frames gives 1 s each. The same length then repeats for as long as the face
    // lives.
    animation->setDelayPerUnit(RandomBetween(cycle) / float(m_faceFrames));
    m_face->runAction(CCRepeatForever::create(CCAnimate::create(animation)));
}

bool CLosGameLayer::init(GameAction help, GameAction retry, GameAction leave,
                         const FallenSmile& fallen) {
    if (!CCLayer::init()) return false;
    ZCD_FilePtr file = LoadScreenLayout(kSection);
    const LayoutSection keys(file.get(), kSection);
    float darkTime[2] = {2.4f, 10.f};
    keys.Floats("spr_back_time", darkTime, 2);
    int16_t darkFade[2] = {0, 255};
    keys.ShortPair("spr_back_fade", &darkFade[0], &darkFade[1]);
    ccColor3B darkColour = ccc3(128, 128, 128);
    keys.Colour("spr_back_fclr", &darkColour);
    float tearWait[2] = {0.f, 13.f};
    keys.Floats("spr_tear_wait", tearWait, 2);
    for (int eye = 0; eye < 2; ++eye)
        for (int w = 0; w < 4; ++w) {
            // The keys run from spr_tear_wp0l to spr_tear_wp3r, 13 characters and the terminator,
            // which fits the buffer.
            char name[20];
            std::snprintf(name, sizeof name, "spr_tear_wp%d%c", w, eye == kLeftEye ? 'l' : 'r');
            ReadWaypoint(keys, name, &m_waypoints[eye][w]);
        }
    bool flips[4] = {false, false, false, false};
    // The key's order is left x, left y, right x, right y.
    keys.Bools("spr_tear_flip", flips, 4);
    m_flips[kLeftEye][0] = flips[0], m_flips[kLeftEye][1] = flips[1];
    m_flips[kRightEye][0] = flips[2], m_flips[kRightEye][1] = flips[3];

    AddFace(keys);
    m_tear = ListSpriteFrame("gui_u-spr3l");
    // Tears are made long after init returns, so the layer keeps its own reference; the destructor
    // gives it back.
    if (m_tear) m_tear->retain();
    // This wait comes before the eye's repeating timer, which itself waits one period before its
    // first tear. With the defaults (waits 0 and 13 s, period 10 s) the left eye sheds first at 10
    // s and the right one at 23 s.
    m_face->runAction(CCSequence::create(
        CCDelayTime::create(tearWait[0]),
        CCCallFunc::create(this, callfunc_selector(CLosGameLayer::StartLeftTears)), nullptr));
    m_face->runAction(CCSequence::create(
        CCDelayTime::create(tearWait[1]),
        CCCallFunc::create(this, callfunc_selector(CLosGameLayer::StartRightTears)), nullptr));

    m_darkening = CDimLayer::create(darkColour, uint8_t(darkFade[0] & 0xFF));
    addChild(m_darkening, kDarkeningZ);
    m_darkening->runAction(CCFadeTo::create(RandomBetween(darkTime), uint8_t(darkFade[1] & 0xFF)));

    // The fourth slot is null because the look asks for three buttons.
    const GameAction actions[kResultButtonsMax] = {help, retry, leave, nullptr};
    BuildResultPanel(file.get(), LossLook(), actions);
    CCMenuFocus::setMainAction(m_buttons[1]);  // replay
    // Needs the veil and the finished panel: it cuts the window in the one, and writes the cause
    // on and shifts the other.
    ShowFallenSmile(keys, fallen);
    ShowButtonsAfterASecond();
    addChild(m_panel, kResultPanelZ);
    m_leaveAction = leave;
    setKeypadEnabled(true);
    return true;
}

void CLosGameLayer::ShowFallenSmile(const LayoutSection& keys, const FallenSmile& fallen) {
    // Written as "not greater than 0" so that a NaN size is refused too. Without a usable box the
    // ring and the cause stay null and the card keeps its layout place.
    if (!fallen.known || !(fallen.box.size.width > 0) || !(fallen.box.size.height > 0)) return;
    m_darkening->SetClearWindow(fallen.box);
    m_marker = CreateListSprite("gui_u-mrk1l");
    ccColor3B ring = ccc3(242, 107, 91);
    keys.Colour("spr_mark_aclr", &ring);
    m_marker->setColor(ring);
    m_marker->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_marker->setPosition(CCPoint(fallen.box.getMidX(), fallen.box.getMidY()));
    const CCSize art = m_marker->getContentSize();
    // The smaller ratio fits the whole ring into the cell: art of 80 by 100 in a cell of 64 by 64
    // gets min(0.8, 0.64) = 0.64. Art without a size would divide by 0, so it keeps its scale.
    if (art.width > 0 && art.height > 0)
        m_marker->setScale(kMarkerSize * std::min(fallen.box.size.width / art.width,
                                                  fallen.box.size.height / art.height));
    // Both targets are absolute and taken from the scale set above, so the pulse runs between 1
    // and 1.08 times that scale without drifting.
    m_marker->runAction(CCRepeatForever::create(
        CCSequence::create(CCScaleTo::create(0.6f, m_marker->getScale() * 1.08f),
                           CCScaleTo::create(0.6f, m_marker->getScale()), nullptr)));
    addChild(m_marker, kMarkerZ);

    if (const char* font = keys.String("fnt_cause_nam")) {
        const char* text = keys.String("fnt_cause_txt");
        CCPoint at(0.5f, 0.47f);
        keys.FloatPair("spr_cause_pos", &at.x, &at.y);
        ccColor3B colour = ccc3(61, 44, 78);
        keys.Colour("fnt_cause_col", &colour);
        m_cause = AddPanelText(font, text ? text : "", at, colour, true);
    }
    MoveAsideFrom(fallen.box);
}

// The card and the face move together, to whichever place covers the smile least: where the
// layout puts them, or against the left or the right edge.
void CLosGameLayer::MoveAsideFrom(const CCRect& box) {
    const VisibleArea area = VisibleArea::Current();
    const CCRect card = WorldBox(m_panel), face = WorldBox(m_face);
    // The second and third shifts put the card's edge 8 points inside the visible area. For an
    // area from 0 to 800 and a card from 250 to 550 they are -242 and 242. Only the card is
    // fitted; the face takes the same shift.
    const float shifts[3] = {0, area.x + kAsideMargin - card.getMinX(),
                             area.x + area.width - kAsideMargin - card.getMaxX()};
    float best = 0, bestCover = -1;
    for (float dx : shifts) {
        CCRect movedCard = card, movedFace = face;
        movedCard.origin.x += dx;
        movedFace.origin.x += dx;
        const float cover = Overlap(box, movedCard) + Overlap(box, movedFace);
        // The unshifted place is tried first and a later one must cover at least half a square
        // point less, so ties and rounding noise leave the card where the layout puts it, and the
        // left edge wins over an equal right one.
        if (bestCover < 0 || cover < bestCover - 0.5f) best = dx, bestCover = cover;
    }
    if (best == 0) return;
    m_panel->setPosition(m_panel->getPosition() + CCPoint(best, 0));
    m_face->setPosition(m_face->getPosition() + CCPoint(best, 0));
}

// CCCallFunc passes no argument, so each eye has its own pair of callbacks that name it.
void CLosGameLayer::StartLeftTears() {
    StartTears(kLeftEye);
}
void CLosGameLayer::StartRightTears() {
    StartTears(kRightEye);
}
void CLosGameLayer::SpawnLeftTear() {
    SpawnTear(kLeftEye);
}
void CLosGameLayer::SpawnRightTear() {
    SpawnTear(kRightEye);
}

void CLosGameLayer::StartTears(TearEye eye) {
    const SEL_CallFunc spawn = eye == kLeftEye ? callfunc_selector(CLosGameLayer::SpawnLeftTear)
                                               : callfunc_selector(CLosGameLayer::SpawnRightTear);
    m_face->runAction(CCRepeatForever::create(CCSequence::create(
        CCDelayTime::create(m_waypoints[eye][0].time), CCCallFunc::create(this, spawn), nullptr)));
}

void CLosGameLayer::SpawnTear(TearEye eye) {
    const CCSize box = m_face->getContentSize();
    const TearWaypoint* way = m_waypoints[eye];
    // Without the picture an empty sprite runs the same course and is removed in the same way.
    CCSprite* tear = m_tear ? CCSprite::createWithSpriteFrame(m_tear) : CCSprite::create();
    tear->setAnchorPoint(CCPoint(0.5f, 0.5f));
    tear->setPosition(BoxPoint(box, CCPoint(way[0].x, way[0].y)));
    tear->setFlipX(m_flips[eye][0]);
    tear->setFlipY(m_flips[eye][1]);
    tear->setRotation(way[0].rotation);
    tear->setScale(way[0].scale);
    tear->setOpacity(OpacityOf(way[0].opacity));
    m_face->addChild(tear);
    CCArray* steps = CCArray::create();
    // Waypoint 0 is the starting state; 1 to 3 are legs run one after another, with move, scale,
    // turn and fade sharing the leg's time. With 10 s legs and a 10 s period a tear lives 30 s, so
    // about three per eye exist at once.
    for (int w = 1; w <= 3; ++w) {
        const TearWaypoint& p = way[w];
        steps->addObject(CCSpawn::create(CCMoveTo::create(p.time, BoxPoint(box, CCPoint(p.x, p.y))),
                                         CCScaleTo::create(p.time, p.scale),
                                         CCRotateTo::create(p.time, p.rotation),
                                         CCFadeTo::create(p.time, OpacityOf(p.opacity)), nullptr));
    }
    // Must stay the last step: without it finished tears would pile up as children of the face.
    steps->addObject(CCCallFuncN::create(this, callfuncN_selector(CLosGameLayer::RemoveTear)));
    tear->runAction(CCSequence::create(steps));
}

void CLosGameLayer::RemoveTear(CCNode* tear) {
    if (tear) tear->removeFromParentAndCleanup(true);
}
