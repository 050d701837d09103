/*
 * Draws board cells as sprites and keeps a smile's face, eyes, mask and timer on the same mood.
 * Mood and gaze, read from the model, become an entry number that gives the sprite names; a stored
 * copy of it lets later refreshes skip work. The order of calls matters: the board is set first,
 * then the setup method runs, and position and size follow, because a smile passes them on to
 * helpers that setup creates.
 */
#include "view/board_objects.h"

#include <algorithm>
#include <cstdio>

#include "game/game_level.h"
#include "scene/CCTexture2D.h"
#include "view/asset_texture.h"
#include "data/sprite_list.h"
#include "view/board_view.h"

using scenegraph::CCPoint;

namespace {

// Eyes entries: gazes in search order, nine moods each.
constexpr uint8_t kEyesGazes[9] = {0, 1, 4, 2, 8, 21, 38, 73, 138};
// Paired with kEyesGazes by position, so both arrays must keep the same order: gaze 21 is sixth
// there and takes "ul" here.
constexpr const char* kEyesSuffixes[9] = {"x", "l", "u", "r", "d", "ul", "ur", "dl", "dr"};

// A helper sprite held by its smile (the smile's reference only).
template <class T, class... Args>
scenegraph::CCRefPtr<T> MakeHelper(Args... args) {
    T* object = new T(args...);
    scenegraph::CCRefPtr<T> held(object);
    object->release();
    return held;
}

template <class T>
void ReleaseHelper(scenegraph::CCRefPtr<T>& helper) {
    // Detached before the reference is dropped, because the layer holds one too and would go on
    // drawing the sprite.
    if (helper) helper->removeFromParentAndCleanup(true);
    helper.reset();
}

}  // namespace

// Numbers the pairs gaze by gaze, nine moods to a gaze, giving 0 to 80: mood 3 with gaze 4
// (position 2) is 2 * 9 + 3 - 1 = 20. A gaze must match a listed value exactly.
uint8_t EyesEntry(int mood, uint8_t gaze) {
    if (mood < 1 || mood > 9) return kNoEyesEntry;
    for (int g = 0; g < 9; ++g)
        if (kEyesGazes[g] == gaze) return uint8_t(g * 9 + mood - 1);
    return kNoEyesEntry;
}

// Undoes EyesEntry: 20 gives "spr_eyes_3u" and 47 gives "spr_eyes3ul", since names from the sixth
// gaze on have no underscore. The text sits in one static buffer that the next call overwrites, so
// use or copy it first.
const char* EyesSpriteName(uint8_t entry) {
    static char name[24];
    if (entry >= 81) return "";
    const int g = entry / 9, mood = entry % 9 + 1;
    std::snprintf(name, sizeof name, g < 5 ? "spr_eyes_%d%s" : "spr_eyes%d%s", mood,
                  kEyesSuffixes[g]);
    return name;
}

// ---------------------------------------------------------------- CBaseObj

CBaseObj::CBaseObj(int16_t column, int16_t row) : m_column(column), m_row(row) {
    m_frame.path[0] = 0;
    init();
}

CBaseObj::CBaseObj(const char* spriteName) {
    init();
    SetSpriteName(spriteName);
}

const GameLevel* CBaseObj::Level() const {
    return m_board ? &m_board->Level() : nullptr;
}

void CBaseObj::SetSpriteName(const char* name) {
    const SpriteDescriptor* d = SPR_GetSprite(name, 0);
    // An unknown name leaves the old picture and frame in place.
    if (!d) return;
    scenegraph::CCTexture2D* texture = LoadAssetTexture(d->path);
    m_frame = *d;
    m_frame.path[0] = 0;
    if (!m_frame.pixelUnits && texture)
        m_frame = DescriptorInPixels(m_frame, float(texture->getPixelsWide()),
                                     float(texture->getPixelsHigh()));
    setTexture(texture);
    const scenegraph::CCRect rect(m_frame.x, m_frame.y, m_frame.width, m_frame.height);
    setTextureRect(rect, m_frame.rotated != 0, rect.size);
    setAnchorPoint(CentredAnchor(m_frame));
}

void CBaseObj::SetCellSize(float width, float height) {
    if (!m_board) return;
    const BoardLayout& layout = m_board->Layout();
    const int kind = GetKind();
    // These kinds are measured against the layout's map size instead of their own frame, so their
    // scale does not depend on the size of the picture shown.
    const bool likeCell = kind == kKindSmile || kind == kKindEyes || kind == kKindStar;
    const float w = likeCell ? layout.mapWidth : m_frame.width;
    const float h = likeCell ? layout.mapHeight : m_frame.height;
    if (w <= 0 || h <= 0) return;
    // The larger ratio wins, so the picture fills the cell both ways: with map scales of 1, a 60 x
    // 60 picture in a 90 x 72 cell gets max(1.5, 1.2) = 1.5.
    const float scale = std::max(width * layout.mapScaleX / w, height * layout.mapScaleY / h);
    if (width >= 0 && height >= 0) setScale(scale);
}

void CBaseObj::SetCellPosition(const CCPoint& point) {
    setPosition(point);
}

void CBaseObj::AttachTo(scenegraph::CCNode* parent, int zOrder) {
    if (parent) parent->addChild(this, zOrder);
}

// ---------------------------------------------------------------- CSTime

CSTime::CSTime(int16_t column, int16_t row, CSmile* owner) : CBaseObj(column, row), m_owner(owner) {}

void CSTime::SetSpriteName(const char* name) {
    CBaseObj::SetSpriteName(name);
    if (!m_board) return;
    if (m_board->ShaderEffects())
        UpdateShader();
    else
        UpdateTimer();
}

// Does nothing when shaders draw the clock, just as UpdateShader does nothing when they don't, so
// a caller may use either in both modes.
void CSTime::UpdateTimer() {
    if (m_board && !m_board->ShaderEffects()) UpdateTimerWipe(*this);
}

void CSTime::UpdateShader() {
    if (m_board && m_board->ShaderEffects()) UpdateTimerClock(*this);
}

// ---------------------------------------------------------------- CSmile

CSmile::CSmile(int16_t column, int16_t row) : CBaseObj(column, row) {}

CSmile::~CSmile() {
    // The helpers are on the board's layers, not children of the smile, so removing the smile does
    // not take them away.
    ReleaseHelper(m_eyes);
    ReleaseHelper(m_mask);
    ReleaseHelper(m_timer);
    ReleaseHelper(m_chainMarker);
}

const SmileState& CSmile::Model() const {
    return m_board->Level().At(m_column, m_row)->smile;
}

int CSmile::RefreshSprites(bool paused) {
    const SmileState& smile = Model();
    const uint8_t entry = EyesEntry(smile.RawMood(), smile.gaze);
    // A change of pause alone still goes on: ShowEntry sets the timer's picture again, and that
    // updates its clock.
    if (m_eyesEntry != kNoEyesEntry && m_eyesEntry == entry && paused == m_paused) return 0;
    if (entry == kNoEyesEntry) return 0;
    // Stored before ShowEntry, so that Paused() already gives the new state while the clock is
    // updated.
    m_paused = paused;
    ShowEntry(entry);
    m_eyesEntry = entry;
    return 1;
}

void CSmile::ShowEntry(uint8_t entry) {
    if (!m_eyes) return;
    char name[24];
    const int mood = entry % 9 + 1;
    m_eyes->SetSpriteName(EyesSpriteName(entry));
    std::snprintf(name, sizeof name, "spr_smask_%d", mood);
    m_mask->SetSpriteName(name);
    m_timer->SetSpriteName(name);
    // The faces with mood pips, when wanted and the sprite list has them.
    std::snprintf(name, sizeof name, "spr_smark_%d", mood);
    if (!m_board || !m_board->MoodMarks() || !SPR_HasSprite(name))
        std::snprintf(name, sizeof name, "spr_smile_%d", mood);
    SetSpriteName(name);
}

void CSmile::ShowChainMarker(bool shown) {
    if (m_chainMarker) m_chainMarker->setVisible(shown);
}

void CSmile::SetupSmile() {
    const SmileState& smile = Model();
    const uint8_t entry = EyesEntry(smile.RawMood(), smile.gaze);
    m_eyes = MakeHelper<CSEyes>(m_column, m_row);
    m_chainMarker = MakeHelper<CChain>(m_column, m_row);
    m_mask = MakeHelper<CSMask>(m_column, m_row);
    m_timer = MakeHelper<CSTime>(m_column, m_row, this);
    // The board comes before any sprite name or size: without it the timer skips its clock and
    // SetCellSize returns early.
    for (CBaseObj* child : {static_cast<CBaseObj*>(m_eyes.get()),
                            static_cast<CBaseObj*>(m_chainMarker.get()),
                            static_cast<CBaseObj*>(m_mask.get()), static_cast<CBaseObj*>(m_timer.get())})
        child->SetBoard(m_board);
    m_chainMarker->SetSpriteName("spr_chain_m");
    PrepareChainMarker(*m_chainMarker, *m_board);
    if (entry == kNoEyesEntry) return;
    ShowEntry(entry);
    // Index into stateColours: 0 can turn and be tapped, 1 can only be tapped, 2 can only turn, 3
    // can do neither.
    const int state = smile.canTurn ? (smile.canTap ? 0 : 2) : (smile.canTap ? 1 : 3);
    const RGBBytes& c = m_board->Level().stateColours[state];
    m_mask->setColor(scenegraph::ccColor3B{c.r, c.g, c.b});
    m_timer->setOpacity(0);
    const BoardLayers& layers = m_board->Layers();
    m_chainMarker->AttachTo(layers.chains, 0);
    m_mask->AttachTo(layers.masks, 0);
    AttachTo(layers.faces, 0);
    m_eyes->AttachTo(layers.eyes, 0);
    m_timer->AttachTo(layers.timers, 0);
    m_eyesEntry = entry;
}

void CSmile::SetCellSize(float width, float height) {
    CBaseObj::SetCellSize(width, height);
    if (!m_eyes) return;
    for (CBaseObj* child : {static_cast<CBaseObj*>(m_eyes.get()), static_cast<CBaseObj*>(m_mask.get()),
                            static_cast<CBaseObj*>(m_timer.get()),
                            static_cast<CBaseObj*>(m_chainMarker.get())})
        child->SetCellSize(width, height);
    // The smile's scale replaces those the helpers worked out from their own frames: at 0.5, mask
    // and timer get 1.0 and the eyes 0.5.
    const float scale = getScale();
    m_mask->setScale(2 * scale);
    m_timer->setScale(2 * scale);
    m_eyes->setScale(scale);
    m_chainMarker->setScale(scale * m_board->Level().chainScale);
}

void CSmile::SetCellPosition(const CCPoint& point) {
    CBaseObj::SetCellPosition(point);
    if (!m_eyes) return;
    m_eyes->setPosition(point);
    m_mask->setPosition(point);
    m_timer->setPosition(point);
    m_chainMarker->setPosition(point);
}

// The board view's list holds the smile but not its timer, so the smile hands the call on.
void CSmile::UpdateTimer() {
    if (m_timer) m_timer->UpdateTimer();
}

void CSmile::UpdateShader() {
    if (m_timer) m_timer->UpdateShader();
}

// ---------------------------------------------------------------- COStar

COStar::COStar(int16_t column, int16_t row) : CBaseObj(column, row) {}

const StarState& COStar::Model() const {
    return m_board->Level().At(m_column, m_row)->star;
}

void COStar::SetupStar() {
    SetSpriteName("spr_star_1x");
    AttachTo(m_board->Layers().stars, 0);
    setVisible(false);
}

void COStar::SetCellSize(float width, float height) {
    CBaseObj::SetCellSize(width, height);
    m_cellScale = getScale();
}
