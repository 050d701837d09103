/*
 * Runs the rules of the smiles and star holders on a board and keeps their sprites in step. A
 * touch or tick enters through OnTouch or OnTick; a changed mood goes through SetMood, which
 * pushes the smile looked at and updates the chains, and either can lead back into SetMood on
 * other smiles. The counters, stamps and win state all sit in the shared GameLevel. Sprite work
 * depends on Shows(), so the rules also run without a view. SetupBoard has to run before
 * StartBoardClock, because star holders are not ready to tick until they are set up.
 */
#include "game/board_objects.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game/asset_texture.h"
#include "game/game_dispatcher.h"
#include "game/game_log.h"
#include "platform/os.h"
#include "scene/CCTexture2D.h"

using scenegraph::CCPoint;

namespace {

// A mood's push on the smile it looks at.
int GazeEffect(int mood) {
    // Moods 6 and up lift the target by one, 4 and below lower it by one, and 5 leaves it alone.
    return mood >= 6 ? 1 : (mood <= 4 ? -1 : 0);
}

int ClampMood(int mood) {
    return std::min(9, std::max(1, mood));
}

CSmile* AsSmile(CBaseObj* object) {
    // Null passes through as null, so the result of a board lookup can be handed in directly.
    return object && object->GetKind() == kKindSmile ? static_cast<CSmile*>(object) : nullptr;
}

// Eyes entries: gazes in search order, nine moods each.
constexpr uint8_t kEyesGazes[9] = {0, 1, 4, 2, 8, 21, 38, 73, 138};
// Entry i belongs to gaze i of the table above, so both lists must keep the same order.
constexpr const char* kEyesSuffixes[9] = {"x", "l", "u", "r", "d", "ul", "ur", "dl", "dr"};

// Takes the sprite off its layer, then gives up the reference its creator got from new. Clearing
// the pointer makes a second call harmless.
template <class T>
void ReleaseChild(T*& child) {
    if (!child) return;
    child->removeFromParentAndCleanup(true);
    child->release();
    child = nullptr;
}

}  // namespace

// The entry is gaze index times 9 plus mood - 1: mood 5 with gaze 2, at index 3, gives 31. A raw
// mood can lie outside 1 to 9 and then has no entry.
uint8_t EyesEntry(int mood, uint8_t gaze) {
    if (mood < 1 || mood > 9) return kNoEyesEntry;
    for (int g = 0; g < 9; ++g)
        if (kEyesGazes[g] == gaze) return uint8_t(g * 9 + mood - 1);
    return kNoEyesEntry;
}

// The text sits in one static buffer that the next call overwrites, so it has to be used or copied
// at once.
const char* EyesSpriteName(uint8_t entry) {
    static char name[24];
    if (entry >= 81) return "";
    // Reverses EyesEntry: 31 gives gaze index 3 and mood 5, hence "spr_eyes_5r". The diagonals,
    // from index 5 on, have no underscore: 49 gives "spr_eyes5ul".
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

CBaseObj::~CBaseObj() {
    // CSmile clears m_logName in its own destructor, which runs first, so a smile is not logged
    // twice. Cells count from 0 but are logged from 1.
    if (m_logName) GameLog("Destroying %s at [%.2d, %.2d]...", m_logName, m_column + 1, m_row + 1);
}

void CBaseObj::SetSpriteName(const char* name) {
    const SpriteDescriptor* d = SPR_GetSprite(name, 0);
    // An unknown sprite name leaves the current picture in place.
    if (!d) return;
    scenegraph::CCTexture2D* texture = LoadAssetTexture(d->path);
    m_frame = *d;
    m_frame.path[0] = 0;
    // Descriptors that are not in pixels are converted with the texture's size, so without a
    // texture they stay as they are.
    if (!m_frame.pixelUnits && texture)
        m_frame = DescriptorInPixels(m_frame, float(texture->getPixelsWide()),
                                     float(texture->getPixelsHigh()));
    setTexture(texture);
    const scenegraph::CCRect rect(m_frame.x, m_frame.y, m_frame.width, m_frame.height);
    setTextureRect(rect, m_frame.rotated != 0, rect.size);
    setAnchorPoint(CentredAnchor(m_frame));
}

void CBaseObj::SetCellSize(float width, float height) {
    if (!m_level) return;
    const int kind = GetKind();
    // Smiles, eyes and stars are scaled against the level's map cell, so their size does not
    // depend on the single frame; other kinds use their own frame.
    const bool likeCell = kind == kKindSmile || kind == kKindEyes || kind == kKindStar;
    const float w = likeCell ? m_level->mapWidth : m_frame.width;
    const float h = likeCell ? m_level->mapHeight : m_frame.height;
    // Guards the divisions below.
    if (w <= 0 || h <= 0) return;
    // One scale serves both axes, and the larger ratio wins: ratios of 1.5 and 2 give 2, so the
    // object covers the asked size in both directions.
    const float scale = std::max(width * m_level->mapScaleX / w, height * m_level->mapScaleY / h);
    if (width >= 0 && height >= 0) setScale(scale);
}

void CBaseObj::SetCellPosition(const CCPoint& point) {
    setPosition(point);
}

void CBaseObj::AttachTo(scenegraph::CCNode* parent, int zOrder) {
    if (parent) parent->addChild(this, zOrder);
}

// The default for objects that do not react to touches: it logs and changes nothing.
void CBaseObj::OnTouch(uint8_t) {
    GameLog("TAP");
}

// ---------------------------------------------------------------- CSTime

CSTime::CSTime(int16_t column, int16_t row, CSmile* owner) : CBaseObj(column, row), m_owner(owner) {
    m_logName = "OBJ_STime";
}

void CSTime::SetSpriteName(const char* name) {
    CBaseObj::SetSpriteName(name);
    // The clock is drawn again after a change of sprite, in whichever of the two ways the level
    // uses.
    if (!Shows()) return;
    if (m_level->shaderEffects)
        UpdateShader();
    else
        UpdateTimer();
}

// This and UpdateShader each act in one mode only, so calling the one that does not apply has no
// effect.
void CSTime::UpdateTimer() {
    if (Shows() && !m_level->shaderEffects) UpdateTimerWipe(*this);
}

void CSTime::UpdateShader() {
    if (Shows() && m_level->shaderEffects) UpdateTimerClock(*this);
}

// ---------------------------------------------------------------- CSmile

CSmile::CSmile(int16_t column, int16_t row, int8_t baseMood, uint8_t gaze, bool canTurn,
               bool canTap)
    : CBaseObj(column, row),
      m_baseMood(baseMood),
      m_gaze(gaze),
      m_canTurn(canTurn),
      m_canTap(canTap) {
    m_logName = "OBJ_Smile";
}

CSmile::~CSmile() {
    if (m_logName) GameLog("Destroying %s at [%.2d, %.2d]...", m_logName, m_column + 1, m_row + 1);
    // Keeps the base destructor from logging the same smile again.
    m_logName = nullptr;
    ReleaseChild(m_eyes);
    ReleaseChild(m_mask);
    ReleaseChild(m_timer);
    ReleaseChild(m_chainMarker);
    FreeMemberships(m_memberships);
    m_memberships = nullptr;
}

int CSmile::Mood() const {
    return ClampMood(RawMood());
}

// The two axes are read separately, so a diagonal gaze has to carry both of its straight flags. Up
// means the row above, row - 1. A neighbour that is not a smile gives null, which callers treat as
// nobody to push.
CSmile* CSmile::LookedAt(uint8_t gaze) const {
    if (gaze == 0 || !m_level) return nullptr;
    const int dx = (gaze & kDirLeft) ? -1 : ((gaze & kDirRight) ? 1 : 0);
    const int dy = (gaze & kDirUp) ? -1 : ((gaze & kDirDown) ? 1 : 0);
    return AsSmile(m_level->At(m_column + dx, m_row + dy));
}

namespace {

// 150 is stored as 127 and -200 as -128.
int8_t SaturateToByte(int value) {
    return int8_t(std::clamp(value, int(INT8_MIN), int(INT8_MAX)));
}

}  // namespace

// The central step of the rules. With asBase the value is the new base mood, otherwise the new
// delta. Returns 0, with nothing changed, only when a base change is refused; a delta change is
// always carried out. It can re-enter itself through the smile looked at and through the chains,
// possibly back to this same smile.
int CSmile::SetMood(int value, bool asBase) {
    GameLevel* level = m_level;
    if (GameLogEnabled()) {
        int index = 0;
        for (ChainNode* c = level->chains; c; c = c->next, ++index) {
            GameLog("%%%% chain #%d: %d = D:%d XY{%d, %d} L|%d| U:%d", index, int(c->identity),
                    c->direction, c->startColumn, c->startRow, c->length, c->memberCount);
            // A node that links to itself would keep this walk going for ever.
            if (c->next == c) {
                GameLog("@@@@@@@@@@@@@   #######################");
                break;
            }
        }
    }
    const int oldBase = m_baseMood, oldDelta = m_moodDelta;
    int newBase = oldBase, newDelta = oldDelta;
    if (asBase) {
        if (value == oldBase) return 0;
        // A base change may not take the sum out of 1 to 9. With base 7 and delta 2 a tap asks for
        // 8, which would make 10, so it is refused and OnTouch charges nothing.
        if (value + oldDelta < 1 || value + oldDelta > 9) return 0;
        newBase = value;
    } else {
        // Moods are kept in bytes: a huge chain bonus saturates there. Wrapping round would
        // turn a lift into a drop, and the chains the smile leaves and rejoins would lift it
        // again for ever.
        newDelta = SaturateToByte(value);
        // A lift past 9 is paid for by the base: base 8 with delta 3 becomes base 6, raw mood 9.
        // When the delta later returns to 0 the mood is 6, not 8. There is no such correction at
        // the lower end, where Mood() clamps instead.
        if (oldBase + newDelta >= 10) newBase = 9 - newDelta;
    }
    // This call and the one with false below enclose the whole cascade. Nested calls of SetMood
    // bring their own pair, so no return belongs between the two.
    CleanupChains(level, true, false);
    const int8_t storedBase = int8_t(newBase), storedDelta = int8_t(newDelta);
    const int oldMood = ClampMood(oldBase + oldDelta);
    const int newMood = ClampMood(storedBase + storedDelta);
    m_moodStamp = level->turnCounter;
    // Stored before the cascade starts, because two smiles that look at each other lead back here
    // and have to find the new mood.
    m_baseMood = storedBase;
    m_moodDelta = storedDelta;
    ApplyGaze(m_gaze, m_gaze, oldMood, newMood);
    const int chainMood = level->chainMood;
    // Chains care only about crossing chainMood, not about each change. The local old and new
    // moods describe this step alone; nested steps report their own crossings.
    if (newMood >= chainMood && oldMood < chainMood) InvalidateChainInsert(this);
    if (oldMood >= chainMood && newMood < chainMood) InvalidateChainRemove(this);
    RefreshSprites(false);
    CleanupChains(level, false, false);

    // A smile at mood 1 loses the level at once, before victory is considered.
    if (newMood == 1) {
        level->happyCount = -1;
        DeclareLoss(level);
        return 1;
    }
    // A negative count marks a lost level. It keeps the outer steps of a cascade from counting on
    // and declaring a victory after the loss.
    if (level->happyCount < 0) return 1;
    // happyCount follows the smiles at mood 9 by their crossings, so each one is counted once
    // however often its mood is set.
    if (oldMood == 9 && newMood < 9) --level->happyCount;
    if (oldMood < 9 && newMood == 9) ++level->happyCount;
    if (level->happyCount >= level->happyTarget) DeclareVictory(level);
    return 1;
}

int CSmile::AddMoodDelta(int amount) {
    // This is where most pushes die out: a change that leaves the push of a gaze the same goes no
    // further.
    if (amount == 0) return 0;
    return SetMood(m_moodDelta + amount, false);
}

// The bonus depends on having any chain neighbours, not on how many: going from 0 to 1 grants it,
// 1 to 2 changes nothing, and 1 to 0 takes it back.
int CSmile::ChangeChainNeighbours(int step) {
    const int before = m_chainNeighbours;
    m_chainNeighbours = int8_t(before + step);
    const int after = m_chainNeighbours;
    const int bonus = m_level->chainBonus;
    int change;
    if (before == 0 && after != 0)
        change = bonus;
    else if (before != 0 && after == 0)
        change = -bonus;
    else
        return 0;
    // The new count is already stored here, since SetMood can come back to this smile through the
    // chains.
    if (bonus != 0) SetMood(m_moodDelta + change, false);
    return 1;
}

int CSmile::TurnTo(uint8_t gaze) {
    // A diagonal is tested by its high bit alone: 21 is reduced to 16, the bit ParseSwing sets for
    // "<^". Otherwise a level that allows only straight left would let it through. Direction 0
    // matches no bit and is refused.
    const uint8_t test = (gaze & 0xF0) ? uint8_t(gaze & 0xF0) : gaze;
    if (!(test & m_level->allowedGazes) || gaze == m_gaze) return 0;
    // The smile's own mood stays the same in a turn, so the same value serves as old and new.
    const int mood = RawMood();
    ApplyGaze(m_gaze, gaze, mood, mood);
    m_gaze = gaze;
    RefreshSprites(false);
    return 1;
}

int CSmile::ApplyGaze(uint8_t oldGaze, uint8_t newGaze, int oldMood, int newMood) {
    if (oldGaze == newGaze) {
        // With an unchanged gaze only the difference is pushed: from mood 4 to 6 the target gains
        // 2, from 7 to 8 nothing.
        if (CSmile* target = LookedAt(newGaze))
            target->AddMoodDelta(GazeEffect(newMood) - GazeEffect(oldMood));
        return 1;
    }
    // A turn first takes the old push back from the smile it leaves, then gives the new one to the
    // smile it finds.
    if (CSmile* target = LookedAt(oldGaze)) target->AddMoodDelta(-GazeEffect(oldMood));
    if (CSmile* target = LookedAt(newGaze)) target->AddMoodDelta(GazeEffect(newMood));
    return 1;
}

int CSmile::RefreshSprites(bool paused) {
    const uint8_t entry = EyesEntry(RawMood(), m_gaze);
    if (m_eyesEntry != kNoEyesEntry && m_eyesEntry == entry && paused == m_paused) return 0;
    // A raw mood outside 1 to 9 has no picture, so the last valid one stays.
    if (entry == kNoEyesEntry) return 0;
    m_paused = paused;
    ShowEntry(entry);
    m_eyesEntry = entry;
    return 1;
}

void CSmile::ShowEntry(uint8_t entry) {
    // SetupSmile creates the eyes, mask and timer together, so testing the eyes covers all three.
    if (!Shows() || !m_eyes) return;
    char name[24];
    const int mood = entry % 9 + 1;
    m_eyes->SetSpriteName(EyesSpriteName(entry));
    std::snprintf(name, sizeof name, "spr_smask_%d", mood);
    m_mask->SetSpriteName(name);
    m_timer->SetSpriteName(name);
    std::snprintf(name, sizeof name, "spr_smile_%d", mood);
    SetSpriteName(name);
}

void CSmile::SetupSmile() {
    const uint8_t entry = EyesEntry(RawMood(), m_gaze);
    if (!Shows()) {
        // Without a view the entry is still recorded, so RefreshSprites compares against the right
        // state.
        if (entry != kNoEyesEntry) m_eyesEntry = entry;
        return;
    }
    m_eyes = new CSEyes(m_column, m_row);
    m_chainMarker = new CChain(m_column, m_row);
    m_mask = new CSMask(m_column, m_row);
    m_timer = new CSTime(m_column, m_row, this);
    // The level has to be in place before any sprite is set, because the timer reads it in
    // SetSpriteName.
    for (CBaseObj* child : {static_cast<CBaseObj*>(m_eyes), static_cast<CBaseObj*>(m_chainMarker),
                            static_cast<CBaseObj*>(m_mask), static_cast<CBaseObj*>(m_timer)})
        child->SetLevel(m_level);
    m_chainMarker->SetSpriteName("spr_chain_m");
    PrepareChainMarker(*m_chainMarker, *m_level);
    // Without a valid entry the parts exist but are not attached to any layer.
    if (entry == kNoEyesEntry) return;
    ShowEntry(entry);
    // 0 can be turned and tapped, 1 only tapped, 2 only turned, 3 neither. The colour of the mask
    // shows which.
    const int state = m_canTurn ? (m_canTap ? 0 : 2) : (m_canTap ? 1 : 3);
    const RGBBytes& c = m_level->stateColours[state];
    m_mask->setColor(scenegraph::ccColor3B{c.r, c.g, c.b});
    m_timer->setOpacity(0);
    const BoardLayers& layers = *m_level->layers;
    // Each part goes to the layer of its own kind, so all masks, faces or eyes of the board are
    // stacked as one.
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
    for (CBaseObj* child : {static_cast<CBaseObj*>(m_eyes), static_cast<CBaseObj*>(m_mask),
                            static_cast<CBaseObj*>(m_timer), static_cast<CBaseObj*>(m_chainMarker)})
        child->SetCellSize(width, height);
    const float scale = getScale();
    // The scales the parts have just worked out are replaced by multiples of the face's scale,
    // which keeps them matched to it.
    m_mask->setScale(2 * scale);
    m_timer->setScale(2 * scale);
    m_eyes->setScale(scale);
    m_chainMarker->setScale(scale * m_level->chainScale);
}

void CSmile::SetCellPosition(const CCPoint& point) {
    CBaseObj::SetCellPosition(point);
    if (!m_eyes) return;
    // The parts are on separate layers and not children of the face, so each has to be moved by
    // itself.
    m_eyes->setPosition(point);
    m_mask->setPosition(point);
    m_timer->setPosition(point);
    m_chainMarker->setPosition(point);
}

void CSmile::OnTouch(uint8_t direction) {
    GameLevel* level = m_level;
    if (m_canTap && direction == 0) {
        GameLog("-------- ");
        // A refused tap costs nothing: no turn passes, no cell ticks and no sound plays.
        if (!SetMood(m_baseMood + 1, true)) return;
        level->tickAccumulator = 0;
        level->tickPending = true;
        ++level->tapsUsed;
        level->turnCounter = uint16_t(level->turnCounter + level->tapCost);
        // Taken after the counter has moved on, so the full decay period starts from the turn this
        // tap ends on.
        if (level->tapResetsDecay) m_decayStamp = level->turnCounter;
        // Decay and stars react to the turns just spent within the same touch.
        TickAllCells(level);
        PlayGameSound("sfx_objtaps");
        return;
    }
    // A tap on a smile that cannot be tapped also arrives here and fails, because TurnTo refuses
    // direction 0.
    if (!m_canTurn || !TurnTo(direction)) return;
    level->tickAccumulator = 0;
    level->tickPending = true;
    ++level->turnsUsed;
    level->turnCounter = uint16_t(level->turnCounter + level->turnCost);
    if (level->turnResetsDecay) m_decayStamp = level->turnCounter;
    TickAllCells(level);
    PlayGameSound("sfx_objturn");
}

void CSmile::OnTick() {
    if (m_timer) m_timer->OnTick();
    if (!m_canTap) return;
    GameLevel* level = m_level;
    // The counter wraps at 65536, and the cast keeps the distance right: counter 3 with stamp
    // 65530 gives 9.
    if (uint16_t(level->turnCounter - m_decayStamp) < level->decayPeriod) return;
    // One tick wears off one step at most; turns beyond the period are not carried over. The stamp
    // also moves on when the mood is kept below.
    m_decayStamp = level->turnCounter;
    // The clock was set from the old stamp above: start it again from this step.
    if (m_timer) m_timer->OnTick();
    // With block set, a smile at exactly 9 no longer decays.
    if (level->block && RawMood() == 9) return;
    GameLog("-------- ");
    SetMood(m_baseMood - 1, true);
}

void CSmile::UpdateTimer() {
    if (m_timer) m_timer->UpdateTimer();
}

// Visits the eight cells around this one. Each call may start a cascade of mood changes.
void CSmile::ChangeNeighbourChains(int step) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            if (CSmile* s = AsSmile(m_level->At(m_column + dx, m_row + dy)))
                s->ChangeChainNeighbours(step);
        }
}

// ---------------------------------------------------------------- COStar

COStar::COStar(int16_t column, int16_t row, uint8_t starMask, uint8_t* starSlots)
    : CBaseObj(column, row), m_shownStar(starMask), m_starMask(starMask) {
    m_logName = "OBJ_OStar";
    // Until setup the slots count how many holders could carry each star, so all holders have to
    // be constructed before the first SetupStar.
    for (int i = 0; i < 3; ++i)
        if (starMask & (1 << i)) ++starSlots[i];
}

// Settles which stars this holder carries. The candidates for a star are asked one after another,
// and each wins with a chance of one in those left: with three holders 1/3, then 1/2, then
// certainly. The slot is 0 afterwards, so later holders drop the star. Once all holders are set
// up, the slots are free for the values OnTouch stores.
void COStar::SetupStar() {
    uint8_t* slots = m_level->starSlots;
    bool taken = false;
    uint16_t lowestTaken = 0xFFFF;
    for (int i = 0; i < 3; ++i) {
        const uint8_t bit = uint8_t(1 << i);
        const int candidates = slots[i];
        if (candidates > 0 && (m_starMask & bit)) {
            const int r = int(platform::Random() / 32768.0 * candidates);
            if (r != 0) {
                slots[i] = uint8_t(candidates - 1);
                m_starMask &= uint8_t(~bit);
                m_thresholds[i] = 0xFFFF;
                continue;
            }
            slots[i] = 0;
            m_thresholds[i] = m_level->starThresholds[i];
            // The star with the lowest threshold among those won comes first.
            if (!taken || m_thresholds[i] < lowestTaken) m_nextStar = uint8_t(i);
            taken = true;
            lowestTaken = std::min(lowestTaken, m_thresholds[i]);
            // This holder keeps one star; it withdraws from later stars that other holders
            // can still carry.
            for (int f = i; f < 3; ++f) {
                if ((m_starMask & (1 << f)) && slots[f] > 1) {
                    --slots[f];
                    m_starMask &= uint8_t(~(1 << f));
                    m_thresholds[f] = 0xFFFF;
                }
            }
        } else {
            m_starMask &= uint8_t(~bit);
            m_thresholds[i] = 0xFFFF;
        }
    }
    if (Shows()) {
        SetSpriteName("spr_star_1x");
        AttachTo(m_level->layers->stars, 0);
        setVisible(false);
    }
    // Up to here the field held the mask of the token; from now on it names the star shown.
    m_shownStar = kNoStar;
    if (!(m_starMask & 7)) m_nextStar = kNoStar;
}

void COStar::SetCellSize(float width, float height) {
    CBaseObj::SetCellSize(width, height);
    m_cellScale = getScale();
}

void COStar::ShowStage() {
    if (Shows()) ShowStarStage(*this);
    // Reached only through an ageing star, so a collected star does not make this sound.
    if (m_stage < 0) PlayGameSound("sfx_bonusdr");
}

void COStar::OnTick() {
    const uint16_t now = m_level->turnCounter;
    if (m_shownStar != kNoStar) {
        // With a period of 10, a star shown at turn 40 drops to stage 1 at 50, to 0 at 60, and is
        // gone at 70.
        if (uint16_t(now - m_stageStamp) >= m_level->starStagePeriod) {
            --m_stage;
            m_stageStamp = now;
            if (m_stage < 0) m_shownStar = kNoStar;
            ShowStage();
        }
        // A holder shows one star at a time; the next one can appear on a later tick at the
        // earliest.
        return;
    }
    if (m_nextStar == kNoStar || m_thresholds[m_nextStar] > now) return;
    const uint16_t shownThreshold = m_thresholds[m_nextStar];
    m_shownStar = m_starIds[m_nextStar];
    uint8_t next = kNoStar;
    for (int j = 0; j < 3; ++j) {
        // Only stars with a strictly higher threshold come after this one. With thresholds 20, 50
        // and 35 the order is star 0, star 2, star 1; a star with the same threshold as the shown
        // one is passed over.
        if (!(m_starMask & (1 << j)) || m_thresholds[j] <= shownThreshold) continue;
        if (next == kNoStar || m_thresholds[j] < m_thresholds[next]) next = uint8_t(j);
    }
    m_nextStar = next;
    m_stage = 2;
    m_stageStamp = now;
    if (Shows()) ShowStarAppearance(*this);
    PlayGameSound("sfx_bonusap");
}

void COStar::OnTouch(uint8_t direction) {
    // Swipes do nothing on a star holder, nor do taps while no star is shown.
    if (direction != 0 || m_stage < 0) return;
    GameLevel* level = m_level;
    for (uint8_t& slot : level->starSlots) {
        if (slot == 0) {
            // The value goes into the first free slot, where 0 means free: 3 for a fresh star,
            // then 2, then 1.
            slot = uint8_t(m_stage + 1);
            break;
        }
    }
    // Cleared before TickAllCells, which also ticks this holder and would otherwise age the
    // collected star.
    m_shownStar = kNoStar;
    m_stage = -1;
    if (Shows()) ShowStarFlight(*this);
    level->tickAccumulator = 0;
    level->tickPending = true;
    ++level->tapsUsed;
    level->turnCounter = uint16_t(level->turnCounter + level->starTapCost);
    TickAllCells(level);
    PlayGameSound("sfx_bonusup");
}

// ---------------------------------------------------------------- the board

void TickAllCells(GameLevel* level) {
    const int count = level->CellCount();
    // Cells tick in row-major order and can change each other's moods, so later cells see what
    // earlier ones did. The order is part of the rules.
    for (int i = 0; i < count; ++i) level->cells[size_t(i)]->OnTick();
}

CCPoint CellCentre(const GameLevel* level, int column, int row) {
    // Half sizes are cut to whole numbers first: 32.7 counts as 32, which puts the centre of
    // column 2 at 5 * 32 = 160 from the left edge. Rows go downwards while y grows upwards.
    const float hw = float(int(level->halfCellWidth)), hh = float(int(level->halfCellHeight));
    return CCPoint(level->boardLeft + float(2 * column + 1) * hw,
                   level->boardTop - float(2 * row + 1) * hh);
}

void SetupBoard(GameLevel* level) {
    const int count = level->CellCount();
    // A negative target stands for every smile on the board.
    if (level->happyTarget < 0) {
        int smiles = 0;
        for (int i = 0; i < count; ++i) smiles += AsSmile(level->cells[size_t(i)]) ? 1 : 0;
        level->happyTarget = int16_t(smiles);
    }
    for (int i = 0; i < count; ++i) {
        CBaseObj* object = level->cells[size_t(i)];
        // Set up before being placed, since position and size reach the parts of a smile only once
        // they exist.
        if (CSmile* smile = AsSmile(object)) smile->SetupSmile();
        if (object->GetKind() == kKindStar) static_cast<COStar*>(object)->SetupStar();
        if (level->layers) {
            object->SetCellPosition(CellCentre(level, object->Column(), object->Row()));
            // 1.8 half cells are nine tenths of a cell, which leaves a narrow gap between
            // neighbours.
            object->SetCellSize(1.8f * level->halfCellWidth, 1.8f * level->halfCellHeight);
        }
    }
}

void StartBoardClock(GameLevel* level) {
    const int count = level->CellCount();
    level->started = 1;
    for (int i = 0; i < count; ++i) {
        CBaseObj* object = level->cells[size_t(i)];
        const int kind = object->GetKind();
        // The first tick sets the clocks and shows any star whose threshold has already been
        // reached.
        if (kind == kKindSmile || kind == kKindStar) object->OnTick();
    }
}

void StartBoard(GameLevel* level) {
    // Has to come first: before setup a star holder still keeps its mask in m_shownStar, and
    // OnTick would age it like a star on show.
    SetupBoard(level);
    StartBoardClock(level);
}
